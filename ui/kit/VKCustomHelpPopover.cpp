/*
 * Places and paints one shared help window beside an anchor. The showForView() overloads reduce a
 * button, a toolbar action or a whole widget to a view and a rectangle; the last one sizes the
 * window, gets a frame and a side from place(), and shows it. That side is kept in m_edge, which
 * paintEvent() reads to put the arrow on the matching side. The button overload also sets
 * m_showingFor, which closeIfShowingFor() checks before hiding.
 */
#include "VKCustomHelpPopover.h"

#include "KitPainting.h"
#include "VKCustomTooltipButton.h"

#include "platform/gui/SystemColors.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returns a reference so that sharedManager() can fill the pointer and the exit routine can clear
// it.
VKCustomHelpPopover*& sharedInstance()
{
    static VKCustomHelpPopover* instance = nullptr;
    return instance;
}

VKCustomHelpPopover::RectEdge opposite(VKCustomHelpPopover::RectEdge edge)
{
    using Edge = VKCustomHelpPopover::RectEdge;
    switch (edge) {
    case Edge::MinX:
        return Edge::MaxX;
    case Edge::MaxX:
        return Edge::MinX;
    case Edge::MinY:
        return Edge::MaxY;
    case Edge::MaxY:
        return Edge::MinY;
    }
    return edge;
}

// Gives the frame that touches the anchor on one side, centred along it. QRect::bottom() and
// right() name the last pixel inside, hence the + 1 there and none for top and left. For an anchor
// at (100, 100) sized 40 x 20 and a 60 x 30 popover, MinY gives (90, 120) and MaxY gives (90, 70).
QRect frameAt(const QRect& anchor, const QSize& size, VKCustomHelpPopover::RectEdge edge)
{
    using Edge = VKCustomHelpPopover::RectEdge;
    const QPoint c(anchor.left() + anchor.width() / 2, anchor.top() + anchor.height() / 2);
    switch (edge) {
    case Edge::MinY:
        return QRect(QPoint(c.x() - size.width() / 2, anchor.bottom() + 1), size);
    case Edge::MaxY:
        return QRect(QPoint(c.x() - size.width() / 2, anchor.top() - size.height()), size);
    case Edge::MinX:
        return QRect(QPoint(anchor.left() - size.width(), c.y() - size.height() / 2), size);
    case Edge::MaxX:
        return QRect(QPoint(anchor.right() + 1, c.y() - size.height() / 2), size);
    }
    return {};
}

} // namespace

VKCustomHelpPopover::Placement VKCustomHelpPopover::place(const QRect& anchor, const QSize& size,
                                                          const QRect& screen, RectEdge preferredEdge)
{
    // Tests only the direction in which the popover opens; overflow in the other direction is
    // cured by sliding, not by changing sides.
    const auto fitsAlongEdge = [&](RectEdge edge) {
        const QRect frame = frameAt(anchor, size, edge);
        const bool vertical = edge == RectEdge::MinY || edge == RectEdge::MaxY;
        return vertical ? frame.top() >= screen.top() && frame.bottom() <= screen.bottom()
                        : frame.left() >= screen.left() && frame.right() <= screen.right();
    };
    // The side flips only if the opposite one fits. When neither does, the preferred side stays
    // and the clamping below may push the frame over the anchor.
    RectEdge edge = preferredEdge;
    if (!fitsAlongEdge(edge) && fitsAlongEdge(opposite(edge)))
        edge = opposite(edge);
    QRect frame = frameAt(anchor, size, edge);
    // Slide along the edge to stay on the screen.
    if (frame.right() > screen.right())
        frame.moveRight(screen.right());
    // Left is corrected after right, and top after bottom, so a frame larger than the screen keeps
    // its top left corner visible. On a screen spanning x 0 to 999, a frame 60 wide at x 980 moves
    // to 940.
    if (frame.left() < screen.left())
        frame.moveLeft(screen.left());
    if (frame.bottom() > screen.bottom())
        frame.moveBottom(screen.bottom());
    if (frame.top() < screen.top())
        frame.moveTop(screen.top());
    return {frame, edge};
}

VKCustomHelpPopover* VKCustomHelpPopover::sharedManager()
{
    VKCustomHelpPopover*& instance = sharedInstance();
    if (!instance) {
        instance = new VKCustomHelpPopover;
        // The window has no parent to delete it, so this runs as the application object is
        // destroyed. The pointer is cleared before the delete, so sharedManagerIfMade() already
        // returns null while the window is going away.
        qAddPostRoutine([] { delete std::exchange(sharedInstance(), nullptr); });
    }
    return instance;
}

VKCustomHelpPopover* VKCustomHelpPopover::sharedManagerIfMade()
{
    return sharedInstance();
}

VKCustomHelpPopover::VKCustomHelpPopover()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_tooltipLabel(new QLabel(this))
{
    setObjectName(u"VKCustomHelpPopover"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tooltipLabel->setObjectName(u"tooltipLabel"_s);
    m_tooltipLabel->setTextFormat(Qt::PlainText);
    m_tooltipLabel->setWordWrap(true);
    m_tooltipLabel->setMaximumWidth(MaximumTextWidth);
    auto* layout = new QVBoxLayout(this);
    // Room for the arrow is kept on all four sides, 10 + 8 = 18 each, so the size does not depend
    // on the side chosen later.
    layout->setContentsMargins(Margin + ArrowSize, Margin + ArrowSize, Margin + ArrowSize,
                               Margin + ArrowSize);
    layout->addWidget(m_tooltipLabel);
}

// The text must be set before the call below, which measures it. A null button clears both the
// text and the remembered button, and nothing is shown.
void VKCustomHelpPopover::showForView(VKCustomTooltipButton* button)
{
    m_showingFor = button;
    m_tooltipLabel->setText(button ? button->customTooltip() : QString());
    showForView(static_cast<QWidget*>(button), RectEdge::MinY);
}

void VKCustomHelpPopover::showForView(QWidget* view, RectEdge preferredEdge)
{
    if (view)
        showForView(view, view->rect(), preferredEdge);
}

void VKCustomHelpPopover::showForView(QAction* toolbarItem, RectEdge preferredEdge)
{
    showForView(viewOfToolbarItem(toolbarItem), preferredEdge);
}

void VKCustomHelpPopover::showForView(QWidget* view, const QRect& rect, RectEdge preferredEdge)
{
    if (!view)
        return;
    // Polishing comes first so that the measuring below uses the final font, and aboutToShow()
    // comes before it so that a subclass can still change the text.
    ensurePolished();
    aboutToShow();
    // Short texts stay on one line; longer ones wrap at the maximum width.
    m_tooltipLabel->setMinimumWidth(std::min(
        m_tooltipLabel->fontMetrics().horizontalAdvance(m_tooltipLabel->text()), int(MaximumTextWidth)));
    // The window must have its new size here, as size() goes into place().
    adjustSize();
    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    const QScreen* screen = view->screen();
    const QRect available = screen ? screen->availableGeometry()
                                   : QRect(anchor.center() - QPoint(5000, 5000), QSize(10000, 10000));
    // The frame includes the arrow's room on every side; the arrow overlaps the anchor's edge.
    const Placement placement = place(anchor, size(), available, preferredEdge);
    QRect frame = placement.frame;
    // Moves the frame towards the anchor by the arrow's room, so the bubble itself touches the
    // anchor. With the anchor's last row at 119, a frame below it starts at 120 and moves to 112;
    // the bubble, 8 further in, starts at 120.
    switch (placement.edge) {
    case RectEdge::MinY:
        frame.translate(0, -ArrowSize);
        break;
    case RectEdge::MaxY:
        frame.translate(0, ArrowSize);
        break;
    case RectEdge::MinX:
        frame.translate(ArrowSize, 0);
        break;
    case RectEdge::MaxX:
        frame.translate(-ArrowSize, 0);
        break;
    }
    m_edge = placement.edge;
    m_anchorView = view;
    setGeometry(frame);
    show();
    // If the window is already visible with the same size, show() paints nothing, yet the arrow
    // may have changed sides.
    update();
}

// Only compares addresses, so a button can still pass itself from its destructor.
void VKCustomHelpPopover::closeIfShowingFor(QObject* sender)
{
    if (sender && sender == m_showingFor && isVisible())
        hide();
    m_showingFor = nullptr;
}

QWidget* VKCustomHelpPopover::viewOfToolbarItem(QAction* item)
{
    if (!item)
        return nullptr;
    // An action can sit in menus and several toolbars at once; the first toolbar that has a widget
    // for it wins.
    for (QObject* object : item->associatedObjects()) {
        if (auto* toolbar = qobject_cast<QToolBar*>(object)) {
            if (QWidget* widget = toolbar->widgetForAction(item))
                return widget;
        }
    }
    return nullptr;
}

QRect VKCustomHelpPopover::bubbleRect() const
{
    // Takes off the arrow's room but not Margin, which remains as padding between the bubble and
    // the text.
    return rect().adjusted(ArrowSize, ArrowSize, -ArrowSize, -ArrowSize);
}

void VKCustomHelpPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 wide outline on whole pixels, which keeps it sharp.
    const QRectF bubble = QRectF(bubbleRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path = KitPainting::roundedRect(bubble, 8);
    // The arrow points back at the anchor, from the side the popover opened on.
    QPolygonF arrow;
    const QPointF c = bubble.center();
    const qreal a = ArrowSize;
    // MinY means the popover opened below, so the arrow rises from the bubble's top; the other
    // sides follow the same rule. With the bubble's top at 8.5 the tip is at 0.5, just inside the
    // window.
    switch (m_edge) {
    case RectEdge::MinY:
        arrow << QPointF(c.x() - a, bubble.top()) << QPointF(c.x(), bubble.top() - a)
              << QPointF(c.x() + a, bubble.top());
        break;
    case RectEdge::MaxY:
        arrow << QPointF(c.x() - a, bubble.bottom()) << QPointF(c.x(), bubble.bottom() + a)
              << QPointF(c.x() + a, bubble.bottom());
        break;
    case RectEdge::MinX:
        arrow << QPointF(bubble.right(), c.y() - a) << QPointF(bubble.right() + a, c.y())
              << QPointF(bubble.right(), c.y() + a);
        break;
    case RectEdge::MaxX:
        arrow << QPointF(bubble.left(), c.y() - a) << QPointF(bubble.left() - a, c.y())
              << QPointF(bubble.left(), c.y() + a);
        break;
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    // Joining the shapes gives a single outline; stroked apart, a line would cross the arrow's
    // base.
    path = path.united(arrowPath);
    painter.fillPath(path, SystemColors::resolve(SystemColors::Role::ControlBackground, palette()));
    painter.strokePath(
        path,
        QPen(SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::Label, palette()), 0.2), 1));
}
