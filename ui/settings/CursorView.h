#pragma once

#include <QPolygonF>
#include <QWidget>

/// The drawn mouse pointer: a white arrow with a black outline over a soft shadow, its tip
/// at the top left corner.
class CursorView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize FrameSize{8, 13};
    static constexpr qreal ClickingScale = 0.9;
    static constexpr qreal ShadowOpacity = 0.25;
    static constexpr qreal OutlineWidth = 0.75;

    explicit CursorView(QWidget* parent = nullptr);

    /// Kept for a pressed look; the tutorial shows its clicks by moving the pointer instead,
    /// so nothing sets it.
    bool isClicking() const { return m_isClicking; }

    static QPolygonF shadowPolygon();
    static QPolygonF pointerPolygon();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isClicking = false;
};
