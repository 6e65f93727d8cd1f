/*
 * Shows a content widget in a frameless tool window with an arrow drawn on one side. The chosen
 * edge is the shared state: it sets the layout margin that makes room for the arrow, and painting
 * uses the same margin to find the body and the arrow's tip, so margins must be set again whenever
 * the edge changes. Showing picks the edge, sizes and places the window, and takes the focus. An
 * application-wide event filter then watches for presses that should close it.
 */
#include "ClassicPopover.h"

#include "ui/classic/ClassicColors.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ClassicPopover::ClassicPopover(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_content(content)
{
    setObjectName(u"ClassicPopover"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(arrowMargins());
    layout->addWidget(content);
    // Clicks elsewhere in the owner's window go to that window, not here: watch them all.
    qApp->installEventFilter(this);
}

ClassicPopover::~ClassicPopover()
{
    qApp->removeEventFilter(this);
}

// The arrow's room is on the side facing the anchor: top for MinY, bottom for MaxY, right for MinX
// and left for MaxX.
QMargins ClassicPopover::arrowMargins() const
{
    switch (m_edge) {
    case RectEdge::MinY:
        return QMargins(0, ArrowSize, 0, 0);
    case RectEdge::MaxY:
        return QMargins(0, 0, 0, ArrowSize);
    case RectEdge::MinX:
        return QMargins(0, 0, ArrowSize, 0);
    case RectEdge::MaxX:
        return QMargins(ArrowSize, 0, 0, 0);
    }
    return {};
}

void ClassicPopover::showRelativeToRect(const QRect& rect, QWidget* view, RectEdge preferredEdge)
{
    m_ownerWindow = view->window();
    // Passing the flags keeps the popover a window of its own; setParent without them would embed
    // it in the owner. The owner window then also destroys it with itself.
    if (parentWidget() != m_ownerWindow)
        setParent(m_ownerWindow, windowFlags());
    m_edge = preferredEdge;
    // The margins come before the size is computed, because they are part of it: content of
    // 200x100 with the arrow on top needs 200x108.
    layout()->setContentsMargins(arrowMargins());
    adjustSize();
    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    const QScreen* screen = view->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(4096, 4096));
    const auto placement = VKCustomHelpPopover::place(anchor, size(), available, preferredEdge);
    // Placement may choose another side than the preferred one, and the arrow's room has to move
    // there. From MinY to MaxY the 8 pixels go from top to bottom and the total size stays the
    // same.
    if (placement.edge != m_edge) {
        m_edge = placement.edge;
        layout()->setContentsMargins(arrowMargins());
    }
    move(placement.frame.topLeft());
    show();
    raise();
    activateWindow();
    m_content->setFocus(Qt::PopupFocusReason);
}

// A press on the visible toggle must not close the popover, or the click that follows would find
// it closed and could open it again. A toggle that is hidden or destroyed does not count.
bool ClassicPopover::isInsideToggle(const QPoint& globalPos) const
{
    return m_toggle && m_toggle->isVisible() &&
           QRect(m_toggle->mapToGlobal(QPoint(0, 0)), m_toggle->size()).contains(globalPos);
}

bool ClassicPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible() && m_ownerWindow) {
        // Only presses in the owner's window close the popover: work in another window,
        // such as the colour panel, leaves it open.
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        // The filter sees events for objects that are not widgets too, hence the null check. The
        // press is not consumed after closing, so it still reaches the control under the mouse.
        if (widget && widget->window() == m_ownerWindow && !geometry().contains(global) &&
            !isInsideToggle(global))
            close();
    }
    return QWidget::eventFilter(watched, event);
}

void ClassicPopover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClassicPopover::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Deletion on close is deferred, so listeners run while the popover and its content still
    // exist.
    Q_EMIT closed();
}

void ClassicPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QMarginsF margins(arrowMargins());
    // The half-pixel inset puts the one-pixel outline on pixel centres and inside the window. For
    // a 200x108 window with the arrow on top, the body runs from y = 8.5 to 107.5.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5).marginsRemoved(margins);
    QPainterPath shape = KitPainting::roundedRect(body, CornerRadius);
    QPainterPath arrow;
    const QPointF mid = body.center();
    switch (m_edge) {
    case RectEdge::MinY:
        // The arrow's base reaches one pixel into the body so that the two shapes unite without a
        // seam. In the 200x108 case it goes from (92, 9.5) to the tip at (100, 0.5) and back to
        // (108, 9.5). The arrow stays at the middle of the side, wherever the anchor is.
        arrow.moveTo(mid.x() - ArrowSize, body.top() + 1);
        arrow.lineTo(mid.x(), 0.5);
        arrow.lineTo(mid.x() + ArrowSize, body.top() + 1);
        break;
    case RectEdge::MaxY:
        arrow.moveTo(mid.x() - ArrowSize, body.bottom() - 1);
        arrow.lineTo(mid.x(), height() - 0.5);
        arrow.lineTo(mid.x() + ArrowSize, body.bottom() - 1);
        break;
    case RectEdge::MinX:
        arrow.moveTo(body.right() - 1, mid.y() - ArrowSize);
        arrow.lineTo(width() - 0.5, mid.y());
        arrow.lineTo(body.right() - 1, mid.y() + ArrowSize);
        break;
    case RectEdge::MaxX:
        arrow.moveTo(body.left() + 1, mid.y() - ArrowSize);
        arrow.lineTo(0.5, mid.y());
        arrow.lineTo(body.left() + 1, mid.y() + ArrowSize);
        break;
    }
    arrow.closeSubpath();
    shape = shape.united(arrow);
    painter.fillPath(shape, ClassicColors::popoverColor(palette()));
    painter.setPen(QPen(Tokens::Colors::separator().resolve(palette()), 1));
    painter.drawPath(shape);
}
