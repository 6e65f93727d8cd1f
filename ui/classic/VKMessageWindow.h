#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

/// A frameless, see-through window for short messages. It wraps the view it is given in a
/// rounded, dark, half-transparent panel with a soft shadow; it can be moved by dragging
/// anywhere on it and can take the keyboard focus.
class VKMessageWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal ShadowOpacity = 0.9;
    static constexpr qreal ShadowRadius = 15;
    static QPointF shadowOffset() { return QPointF(0, 0); }
    static constexpr qreal PanelCornerRadius = 8;
    static QColor panelColor() { return QColor::fromRgbF(0, 0, 0, 0.5f); }
    static QColor panelBorderColor();
    static constexpr qreal PanelBorderWidth = 0.5;

    /// Whatever flags are asked for, the window has no frame.
    explicit VKMessageWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    bool canBecomeKeyWindow() const { return true; }
    bool canBecomeMainWindow() const { return true; }

    /// Wraps the view in the window's own container, which becomes the window's content.
    void setContentView(QWidget* view);
    /// The container made by the last setContentView; null before.
    QWidget* contentView() const { return m_container; }
    /// The view given to the last setContentView.
    QWidget* wrappedView() const { return m_wrapped; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_wrapped;
    std::optional<QPoint> m_dragOffset;
};
