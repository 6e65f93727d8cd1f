#pragma once

#include <QRect>
#include <QWidget>

/// A see-through cover that takes every click and pointer crossing over it, so the controls
/// under it cannot be used.
class VKDisabledView : public QWidget
{
    Q_OBJECT

public:
    /// The tracking options of the area: entered and exited, always active.
    static constexpr int TrackingOptions = 129;

    explicit VKDisabledView(QWidget* parent = nullptr);

    void awakeFromNib();
    /// Follows the bounds again; done at loading and on every resize.
    void updateTrackingAreas();
    QRect trackingArea() const { return m_trackingArea; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect m_trackingArea;
};
