#pragma once

#include <QWidget>

/// The blue, see-through highlight laid over an app item being edited.
class VKEditAppItemOverlayView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal CornerRadius = 20;
    static QColor fillColor() { return QColor::fromRgbF(15 / 255.0f, 135 / 255.0f, 240 / 255.0f, 0.6f); }

    explicit VKEditAppItemOverlayView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
