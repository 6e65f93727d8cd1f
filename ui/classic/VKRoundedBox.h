#pragma once

#include <QColor>
#include <QWidget>

/// A box with corners rounded by 6, filled with `backgroundColor` (none when unset) as it
/// stood when the box was loaded (awakeFromNib).
class VKRoundedBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    static constexpr qreal CornerRadius = 6;

    explicit VKRoundedBox(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

    void awakeFromNib();
    QColor layerBackgroundColor() const { return m_layerColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
    QColor m_layerColor;
};
