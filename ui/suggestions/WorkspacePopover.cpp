/*
 * Sizes, places and paints a floating bubble around its content, and closes it on outside input.
 * Showing it fits the content first, then picks the side of the anchor, and the arrow side chosen
 * there steers both the layout margins and the painting. An application-wide event filter,
 * installed for the object's whole life, watches for Escape and outside clicks.
 */
#include "ui/suggestions/WorkspacePopover.h"

#include "ui/suggestions/WorkspacePopoverView.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/VKCustomHelpPopover.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// It has no parent widget, so no parent deletes it; its creator must.
WorkspacePopover::WorkspacePopover(const AppSuggestion& suggestion, std::function<void()> closedFromOutside)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint),
      m_content(new WorkspacePopoverView(suggestion, this)), m_closedFromOutside(std::move(closedFromOutside))
{
    setObjectName(u"WorkspacePopover"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, ArrowSize, 0, 0);
    layout->addWidget(m_content);
    // A tool-tip window gets no keys or outside clicks of its own: watch the application's.
    qApp->installEventFilter(this);
}

WorkspacePopover::~WorkspacePopover()
{
    qApp->removeEventFilter(this);
}

void WorkspacePopover::fitContent()
{
    // The description wraps: the height follows the fixed width.
    const int contentHeight = m_content->heightForWidth(WorkspacePopoverView::Width);
    // heightForWidth() gives -1 when the content has no width-dependent height, hence the fallback
    // to the size hint.
    m_content->setFixedHeight(contentHeight > 0 ? contentHeight : m_content->sizeHint().height());
    setFixedSize(WorkspacePopoverView::Width, m_content->height() + ArrowSize);
}

void WorkspacePopover::showFor(QWidget* anchor)
{
    fitContent();
    const QRect anchorRect(anchor->mapToGlobal(QPoint()), anchor->size());
    const QScreen* screen = anchor->screen();
    const QRect available =
        screen ? screen->availableGeometry() : QRect(anchorRect.topLeft(), QSize(4096, 4096));
    const auto placement =
        VKCustomHelpPopover::place(anchorRect, size(), available, VKCustomHelpPopover::RectEdge::MinY);
    const bool onTop = placement.edge == VKCustomHelpPopover::RectEdge::MinY;
    if (onTop != m_arrowOnTop) {
        m_arrowOnTop = onTop;
        // The margin moves to the arrow's side. The total stays one ArrowSize, so the size fixed
        // by fitContent() still holds.
        layout()->setContentsMargins(0, onTop ? ArrowSize : 0, 0, onTop ? 0 : ArrowSize);
    }
    move(placement.frame.topLeft());
    show();
}

void WorkspacePopover::closeFromOutside()
{
    // Hidden before the callback runs, so a further delivery of the same press stops at the
    // filter's visibility check.
    hide();
    if (m_closedFromOutside)
        m_closedFromOutside();
}

bool WorkspacePopover::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeFromOutside();
        // Escape is consumed here, so nothing else reacts to it; an outside click is passed on and
        // still reaches its target.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!geometry().contains(mouse->globalPosition().toPoint()))
            closeFromOutside();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspacePopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The half-pixel inset keeps the 1-wide outline inside the window; the arrow's side gives up 8
    // pixels instead.
    const QRectF body =
        QRectF(rect()).adjusted(0.5, m_arrowOnTop ? ArrowSize : 0.5, -0.5, m_arrowOnTop ? -0.5 : -ArrowSize);
    QPainterPath shape = KitPainting::roundedRect(body, CornerRadius);
    const qreal midX = width() / 2.0;
    QPainterPath arrow;
    if (m_arrowOnTop) {
        // The arrow's base reaches one pixel into the body, so united() merges both into one
        // outline without a line between them.
        arrow.moveTo(midX - ArrowSize, body.top() + 1);
        arrow.lineTo(midX, 0.5);
        arrow.lineTo(midX + ArrowSize, body.top() + 1);
    } else {
        arrow.moveTo(midX - ArrowSize, body.bottom() - 1);
        arrow.lineTo(midX, height() - 0.5);
        arrow.lineTo(midX + ArrowSize, body.bottom() - 1);
    }
    arrow.closeSubpath();
    shape = shape.united(arrow);
    painter.fillPath(shape, Tokens::Colors::windowBackground().resolve(pal));
    painter.setPen(QPen(Tokens::Colors::separator().resolve(pal), 1));
    painter.drawPath(shape);
}
