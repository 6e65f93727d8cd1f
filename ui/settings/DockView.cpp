/*
 * Places five icon widgets by hand and paints the strip, its shadow and the separator behind them.
 * The pinned state decides the strip's width, the last icon's position and whether the separator
 * is drawn, so changing it lays everything out again. The launching state only goes on to the
 * target icon.
 */
#include "DockView.h"

#include "ui/kit/KitPainting.h"
#include "ui/settings/DockAppIcon.h"

#include "platform/gui/SystemColors.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Zero-based index into the constructor's rows; it must match the row marked as the app, or
// pinning and launching would act on another icon.
constexpr int TargetPosition = 3;
constexpr int IconCount = 5;
constexpr qreal ShadowOpacity = 0.2;
constexpr qreal ShadowRadius = 8;
constexpr QPointF ShadowOffset{0, 4};
// The ultra-thin material: the window colour, mostly see-through.
constexpr qreal UltraThinMaterialOpacity = 0.5;

} // namespace

DockView::DockView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    using Role = SystemColors::Role;
    struct IconRow
    {
        ColorToken color;
        const char16_t* symbol;
        bool tessavineApp;
    };
    const IconRow rows[IconCount] = {
        {ColorToken::system(Role::Blue), u"folder.fill", false},
        {ColorToken::system(Role::Cyan), u"safari.fill", false},
        {ColorToken::system(Role::Orange), u"mail.fill", false},
        {ColorToken::fixed(SystemColors::clear()), u"", true},
        {ColorToken::system(Role::Red), u"trash.fill", false},
    };
    for (const IconRow& row : rows) {
        m_icons.append(new DockAppIcon(row.color, QString::fromUtf16(row.symbol), row.tessavineApp,
                                       row.tessavineApp, this));
    }
    layoutIcons();
}

DockAppIcon* DockView::targetIcon() const
{
    return m_icons.at(TargetPosition);
}

// Five icons have four gaps, so the unpinned width is 2 * 12 + 4 * 6 = 48 plus five icon sides.
// Pinning adds 1 + 6 = 7 for the separator and its gap.
QSize DockView::stripSize(bool pinned)
{
    int width =
        2 * HorizontalPadding + IconCount * int(DockAppIcon::IconSide) + (IconCount - 1) * IconSpacing;
    if (pinned)
        width += int(SeparatorWidth) + IconSpacing;
    return {width, 2 * VerticalPadding + int(DockAppIcon::IconSide)};
}

QRectF DockView::stripRect() const
{
    return {QPointF(Margin, Margin), QSizeF(stripSize(m_appIsPinned))};
}

// The 4 counts the icons before the last one. The separator starts where the last icon stands
// while unpinned; layoutIcons() moves that icon 7 further, which leaves a gap of 6 on either side
// of the line.
QRectF DockView::separatorRect() const
{
    const QRectF strip = stripRect();
    const qreal x = strip.left() + HorizontalPadding + 4 * (DockAppIcon::IconSide + IconSpacing);
    return {x, strip.center().y() - SeparatorHeight / 2, SeparatorWidth, SeparatorHeight};
}

void DockView::setAppIsPinned(bool pinned)
{
    if (pinned == m_appIsPinned)
        return;
    // Must be set before layoutIcons(), which reads it for the size and the last icon's position.
    m_appIsPinned = pinned;
    targetIcon()->setPinned(pinned);
    layoutIcons();
}

// Unlike the pinned setter, this passes repeated values on to the icon.
void DockView::setAppIsLaunching(bool launching)
{
    m_appIsLaunching = launching;
    targetIcon()->setLaunching(launching);
}

void DockView::layoutIcons()
{
    const QSize strip = stripSize(m_appIsPinned);
    setFixedSize(strip + QSize(2 * Margin, 2 * Margin));
    qreal x = Margin + HorizontalPadding;
    const qreal y = Margin + VerticalPadding;
    for (int i = 0; i < m_icons.size(); ++i) {
        if (i == IconCount - 1 && m_appIsPinned)
            x += SeparatorWidth + IconSpacing;
        // Each icon widget has a margin of its own around the drawn icon; subtracting it puts the
        // icon itself, not the widget's corner, at x and y.
        m_icons[i]->move(int(x) - DockAppIcon::Margin, int(y) - DockAppIcon::Margin);
        x += DockAppIcon::IconSide + IconSpacing;
    }
    update();
}

void DockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath strip = KitPainting::roundedRect(stripRect(), CornerRadius);
    KitPainting::drawShadow(painter, strip, SystemColors::withOpacity(SystemColors::black(), ShadowOpacity),
                            ShadowRadius, ShadowOffset);
    painter.fillPath(strip, KitPainting::material(palette(), UltraThinMaterialOpacity));
    if (m_appIsPinned) {
        painter.fillRect(
            separatorRect(),
            SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::SecondaryLabel, palette()),
                                      SeparatorOpacity));
    }
}
