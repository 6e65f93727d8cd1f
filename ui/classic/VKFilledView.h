#pragma once

#include <QColor>
#include <QWidget>

/// A panel filled with `backgroundColor` and rounded by `cornerRadius`, both taken when it
/// is loaded (awakeFromNib).
class VKFilledView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    explicit VKFilledView(QWidget* parent = nullptr);

    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float radius) { m_cornerRadius = radius; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

    void awakeFromNib();
    /// What the panel shows since it was loaded: no fill (invalid) or a colour, and a radius.
    QColor layerBackgroundColor() const { return m_layerColor; }
    qreal layerCornerRadius() const { return m_layerRadius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_cornerRadius = 0;
    QColor m_backgroundColor;
    QColor m_layerColor;
    qreal m_layerRadius = 0;
};
