/*
 * Draws one app's row by hand in a single widget, with no child labels or layouts. The constructor
 * keeps its own copy of the app's data, fixes the height and sets the accessible name. Later
 * paints derive the status colour, badge and texts from that copy, so showing changed data takes a
 * new row. The height calculation and the painting share the same two font helpers and spacing
 * constant, which keeps the reserved space and the drawn text in step.
 */
#include "AppRowView.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int NameVersionSpacing = 2;
constexpr int BadgeSpacing = 4;
constexpr int BadgeHorizontalPadding = 8;
constexpr int BadgeVerticalPadding = 4;
constexpr qreal OutlineOpacity = 0.1;
constexpr qreal BadgeFillOpacity = 0.1;

QFont nameFont()
{
    return SystemFont::font(SystemFont::TextStyle::Headline);
}

QFont captionFont()
{
    return SystemFont::font(SystemFont::TextStyle::Caption);
}

} // namespace

AppRowView::AppRowView(const AppUpdateInfo& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setObjectName(u"appUpdateRow"_s);
    setFixedHeight(rowHeight());
    // The texts are painted, not held in labels, so this name is what gives a screen reader the
    // app, its version and its status.
    setAccessibleName(m_app.name + u", "_s + tr("Version %1").arg(m_app.version) + u", "_s +
                      statusText(m_app.needsUpdate));
}

// Static, so that a list can reserve space before a row exists. The taller of the symbol frame and
// the two text lines decides: with line heights of 16 and 13, the texts take 16 + 2 + 13 = 31, the
// frame of 32 wins and the row is 2 * 16 + 32 = 64 high.
int AppRowView::rowHeight()
{
    const int texts =
        QFontMetrics(nameFont()).height() + NameVersionSpacing + QFontMetrics(captionFont()).height();
    return 2 * Padding + qMax(SymbolFrame, texts);
}

QString AppRowView::statusText(bool needsUpdate)
{
    return needsUpdate ? tr("Needs Update") : tr("Up to Date");
}

QString AppRowView::statusSymbol(bool needsUpdate)
{
    return needsUpdate ? u"exclamationmark.triangle.fill"_s : u"checkmark.circle.fill"_s;
}

// Resolves against the current palette on each call, so a repaint after a palette change picks up
// the new shade.
QColor AppRowView::statusColor() const
{
    return SystemColors::resolve(m_app.needsUpdate ? SystemColors::Role::Orange : SystemColors::Role::Green,
                                 palette());
}

void AppRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPalette& pal = palette();
    const QColor status = statusColor();

    // The outline pen is 1 wide and centred on the path. The half-pixel inset keeps its outer half
    // inside the widget, where it would otherwise be cut off.
    const QPainterPath card =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(card, SystemColors::resolve(SystemColors::Role::ControlBackground, pal));
    QColor outline = SystemColors::resolve(SystemColors::Role::Label, pal);
    outline.setAlphaF(OutlineOpacity);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(card);

    // The app symbol in the title-2 size, centred in its frame.
    const int symbolSide = int(SystemFont::pixelSize(SystemFont::TextStyle::Title2));
    const QRectF symbolFrame(Padding, (height() - SymbolFrame) / 2.0, SymbolFrame, SymbolFrame);
    painter.drawPixmap(symbolFrame.center() - QPointF(symbolSide, symbolSide) / 2.0,
                       Symbols::pixmap(u"app.fill"_s, symbolSide, status, devicePixelRatioF()));

    // The badge, from the right edge.
    const QFont caption = captionFont();
    const QFontMetrics captionMetrics(caption);
    const QString badgeText = statusText(m_app.needsUpdate);
    const int badgeSymbol = captionMetrics.height() - 2;
    // The width follows the status text, so a longer translation widens the badge and narrows the
    // name column. With a symbol of 11 and a text of 70 it is 2 * 8 + 11 + 4 + 70 = 101.
    const int badgeWidth =
        2 * BadgeHorizontalPadding + badgeSymbol + BadgeSpacing + captionMetrics.horizontalAdvance(badgeText);
    const int badgeHeight = 2 * BadgeVerticalPadding + captionMetrics.height();
    const QRectF badge(width() - Padding - badgeWidth, (height() - badgeHeight) / 2.0, badgeWidth,
                       badgeHeight);
    QColor badgeFill = status;
    badgeFill.setAlphaF(BadgeFillOpacity);
    painter.fillPath(KitPainting::roundedRect(badge, BadgeCornerRadius), badgeFill);
    const qreal badgeLeft = badge.left() + BadgeHorizontalPadding;
    painter.drawPixmap(
        QPointF(badgeLeft, badge.center().y() - badgeSymbol / 2.0),
        Symbols::pixmap(statusSymbol(m_app.needsUpdate), badgeSymbol, status, devicePixelRatioF()));
    painter.setFont(caption);
    painter.setPen(status);
    // Drawing text at a point places its baseline there, hence the ascent added to the top edge.
    painter.drawText(QPointF(badgeLeft + badgeSymbol + BadgeSpacing,
                             badge.top() + BadgeVerticalPadding + captionMetrics.ascent()),
                     badgeText);

    // Name and version between the symbol and the badge.
    const qreal textLeft = symbolFrame.right() + Spacing;
    // In a row 500 wide with a badge of 101, the badge starts at 383 and the text at 64, which
    // leaves 383 - 16 - 64 = 303. The clamp keeps a very narrow row from passing a negative width
    // to the eliding.
    const int textWidth = qMax(0, int(badge.left() - Spacing - textLeft));
    const QFontMetrics nameMetrics(nameFont());
    // Name, gap and version are centred as one block, using the same sum as rowHeight().
    const qreal top =
        (height() - (nameMetrics.height() + NameVersionSpacing + captionMetrics.height())) / 2.0;
    painter.setFont(nameFont());
    painter.setPen(SystemColors::resolve(SystemColors::Role::Label, pal));
    painter.drawText(QPointF(textLeft, top + nameMetrics.ascent()),
                     nameMetrics.elidedText(m_app.name, Qt::ElideRight, textWidth));
    painter.setFont(caption);
    painter.setPen(SystemColors::resolve(SystemColors::Role::SecondaryLabel, pal));
    painter.drawText(
        QPointF(textLeft, top + nameMetrics.height() + NameVersionSpacing + captionMetrics.ascent()),
        captionMetrics.elidedText(tr("Version %1").arg(m_app.version), Qt::ElideRight, textWidth));
}
