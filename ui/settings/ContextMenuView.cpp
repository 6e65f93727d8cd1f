/*
 * Draws a three-row context menu with an optional two-row submenu and animates their coming and
 * going. Each setter records the wanted state at once and then moves a separate drawn value from 0
 * to 1 or back, either through an animation or by a jump when the timing is zero. Painting reads
 * those drawn values for scale, opacity and highlight, while rows() and the state getters answer
 * from the wanted state. The rectangle methods build on one another, so the layout depends on the
 * same row and divider heights that paintEvent steps through.
 */
#include "ContextMenuView.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/SystemColors.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal MenuShadowOpacity = 0.25;
constexpr qreal MenuShadowRadius = 6;
constexpr QPointF MenuShadowOffset{2, 3};
constexpr qreal SubmenuShadowOpacity = 0.2;
constexpr qreal SubmenuShadowRadius = 3;
constexpr QPointF SubmenuShadowOffset{1, 1};
// Counted in the widget size, in menuRect() and in the paint loop. All three must use the same
// value, or the rows drift out of the menu's outline.
constexpr qreal DividerHeight = 1;
// The regular material: the window colour, nearly opaque.
constexpr qreal RegularMaterialOpacity = 0.95;

// Starts from the value drawn now, so a change in the middle of a fade continues without a jump.
// With a zero duration the value is set directly and no valueChanged follows, which is why callers
// request a repaint themselves.
void animateTo(QVariantAnimation* animation, qreal& drawn, qreal to, AnimationTiming timing)
{
    animation->stop();
    if (timing.duration.count() <= 0) {
        drawn = to;
        return;
    }
    animation->setStartValue(drawn);
    animation->setEndValue(to);
    animation->setDuration(int(timing.duration.count()));
    animation->setEasingCurve(timing.easingCurve());
    animation->start();
}

} // namespace

ContextMenuView::ContextMenuView(QWidget* parent)
    : QWidget(parent), m_presence(new QVariantAnimation(this)), m_highlight(new QVariantAnimation(this)),
      m_submenu(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A drawing: the pointer reaches the Dock icons beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const qreal height = 3 * ContextMenuItem::height() + 2 * DividerHeight;
    // The width covers the submenu, which reaches further right than the menu: 90 for the offset
    // plus 90 for the submenu plus two margins of 12 gives 204.
    setFixedSize(qCeil(SubmenuOffset.x() + ContextMenuItem::SubmenuWidth) + 2 * Margin,
                 qCeil(height) + 2 * Margin);
    hide();
    // Ties an animation to the member it drives. The member is captured by pointer, so one lambda
    // serves all three pairs.
    const auto follow = [this](QVariantAnimation* animation, qreal* drawn) {
        connect(animation, &QVariantAnimation::valueChanged, this, [this, drawn](const QVariant& value) {
            *drawn = value.toReal();
            update();
        });
    };
    follow(m_presence, &m_drawnPresence);
    follow(m_highlight, &m_drawnHighlight);
    follow(m_submenu, &m_drawnSubmenu);
    // Runs at the end of fades in both directions, so the flag decides: a finished fade-in leaves
    // the widget visible. Stopping an animation midway does not emit finished.
    connect(m_presence, &QVariantAnimation::finished, this, [this] {
        if (!m_presented)
            hide();
    });
}

// The labels are those of the tutorial's steps: the docks and taskbars of this desktop keep an
// app with an item named "Pin …" or "Add to Favorites" ("Favorites" is what fits the submenu).
QList<ContextMenuItem> ContextMenuView::menuRows(bool highlight)
{
    return {
        {u"Hide"_s, u"eye.slash"_s, false, false, false},
        {u"Pin"_s, u"pin.fill"_s, true, highlight, false},
        {u"Quit"_s, u"power"_s, false, false, false},
    };
}

QList<ContextMenuItem> ContextMenuView::submenuRows()
{
    return {
        {u"Pin to Dash"_s, u"pin.fill"_s, false, true, true},
        {u"Favorites"_s, u"star"_s, false, false, true},
    };
}

// Follows the flag and not the fade, so the list changes as soon as the highlight is set.
// Highlighted, it reads Hide, Pin, Pin to Dash, Favorites, Quit; otherwise the two submenu rows
// are absent.
QList<ContextMenuItem> ContextMenuView::rows() const
{
    QList<ContextMenuItem> rows = menuRows(m_highlightKeepInDock);
    if (m_highlightKeepInDock) {
        const QList<ContextMenuItem> submenu = submenuRows();
        rows.insert(2, submenu.at(0));
        rows.insert(3, submenu.at(1));
    }
    return rows;
}

void ContextMenuView::setHighlightKeepInDock(bool highlight, AnimationTiming timing)
{
    m_highlightKeepInDock = highlight;
    // The row's highlight has its own fixed 200 ms, however long the submenu takes: a timing of
    // 600 ms fades the submenu over 600 ms and the row over 200 ms. A zero timing makes both jump.
    const AnimationTiming rowTiming =
        timing.duration.count() > 0 ? AnimationTiming::easeInOut(HighlightDuration) : AnimationTiming{};
    animateTo(m_highlight, m_drawnHighlight, highlight ? 1 : 0, rowTiming);
    animateTo(m_submenu, m_drawnSubmenu, highlight ? 1 : 0, timing);
    update();
}

void ContextMenuView::setPresented(bool presented, AnimationTiming timing)
{
    m_presented = presented;
    m_presentationTiming = timing;
    if (presented)
        show();
    animateTo(m_presence, m_drawnPresence, presented ? 1 : 0, timing);
    // A running fade-out hides the widget from the finished handler. With a zero timing nothing
    // runs and finished never comes, so the widget has to be hidden here.
    if (!presented && m_presence->state() != QAbstractAnimation::Running)
        hide();
    update();
}

void ContextMenuView::finishAnimations()
{
    for (QVariantAnimation* animation : {m_presence, m_highlight, m_submenu})
        animation->stop();
    // The stopped animations leave their values part-way, and finished does not arrive to hide the
    // widget, so both the values and the visibility are set from the wanted state.
    m_drawnPresence = m_presented ? 1 : 0;
    m_drawnHighlight = m_highlightKeepInDock ? 1 : 0;
    m_drawnSubmenu = m_drawnHighlight;
    setVisible(m_presented);
    update();
}

QRectF ContextMenuView::menuRect() const
{
    return {Margin, Margin, MenuWidth, 3 * ContextMenuItem::height() + 2 * DividerHeight};
}

QRectF ContextMenuView::optionsRowRect() const
{
    const QRectF menu = menuRect();
    // The second row lies one row and one divider below the menu's top.
    return {menu.left(), menu.top() + ContextMenuItem::height() + DividerHeight, menu.width(),
            ContextMenuItem::height()};
}

QRectF ContextMenuView::submenuRect() const
{
    // The offset of 90 from a menu 85 wide leaves a gap of 5, and the -8 lifts the submenu above
    // the row that opens it. Its two rows have no divider between them.
    const QPointF topLeft = optionsRowRect().topLeft() + SubmenuOffset;
    return {topLeft, QSizeF(ContextMenuItem::SubmenuWidth, 2 * ContextMenuItem::height())};
}

void ContextMenuView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF menu = menuRect();
    // The transition: scaled about the menu's centre and faded together.
    const qreal presence = std::clamp<qreal>(m_drawnPresence, 0, 1);
    // Runs from 0.8 when hidden to 1 when present; at a presence of 0.5 it is 0.8 + 0.2 * 0.5 =
    // 0.9. The two translations around the scaling keep the menu's centre fixed.
    const qreal scale = HiddenScale + (1 - HiddenScale) * presence;
    painter.setOpacity(presence);
    painter.translate(menu.center());
    painter.scale(scale, scale);
    painter.translate(-menu.center());

    const QColor material = KitPainting::material(palette(), RegularMaterialOpacity);
    const QPainterPath outline = KitPainting::roundedRect(menu, MenuCornerRadius);
    KitPainting::drawShadow(painter, outline,
                            SystemColors::withOpacity(SystemColors::black(), MenuShadowOpacity),
                            MenuShadowRadius, MenuShadowOffset);
    painter.fillPath(outline, material);

    const QList<ContextMenuItem> rows = menuRows(m_highlightKeepInDock);
    const qreal rowHeight = ContextMenuItem::height();
    const QColor divider = SystemColors::resolve(SystemColors::Role::Separator, palette());
    qreal y = menu.top();
    for (int i = 0; i < rows.size(); ++i) {
        const ContextMenuItem& row = rows.at(i);
        // The row with a submenu takes the animated progress instead of its own flag, so its
        // highlight can still fade out after the flag has gone false.
        const qreal highlight = row.hasSubmenu ? m_drawnHighlight : 0;
        row.paint(painter, QRectF(menu.left(), y, menu.width(), rowHeight), palette(), highlight);
        y += rowHeight;
        // Dividers go between rows only, so three rows get two, as menuRect() assumes.
        if (i + 1 < rows.size()) {
            painter.fillRect(QRectF(menu.left(), y, menu.width(), DividerHeight), divider);
            y += DividerHeight;
        }
    }

    // Tests the drawn value and not the flag, so a closing submenu stays on screen until its fade
    // ends.
    if (m_drawnSubmenu <= 0)
        return;
    // setOpacity replaces the earlier opacity, so the menu's presence must be multiplied in again:
    // half present and half open gives 0.25. The scaling about the menu's centre still applies
    // here.
    painter.setOpacity(presence * std::clamp<qreal>(m_drawnSubmenu, 0, 1));
    const QRectF submenu = submenuRect();
    const QPainterPath submenuOutline = KitPainting::roundedRect(submenu, SubmenuCornerRadius);
    KitPainting::drawShadow(painter, submenuOutline,
                            SystemColors::withOpacity(SystemColors::black(), SubmenuShadowOpacity),
                            SubmenuShadowRadius, SubmenuShadowOffset);
    painter.fillPath(submenuOutline, material);
    qreal submenuY = submenu.top();
    for (const ContextMenuItem& row : submenuRows()) {
        row.paint(painter, QRectF(submenu.left(), submenuY, submenu.width(), rowHeight), palette(),
                  row.isHighlighted ? 1 : 0);
        submenuY += rowHeight;
    }
}
