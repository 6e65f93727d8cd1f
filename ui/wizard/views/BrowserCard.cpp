/*
 * Draws a pressable card for one browser: its icon in a single colour, its name and a status row.
 * lookFor turns the selected, hovered and installed states into colours and texts without touching
 * the widget, and paintEvent asks it for two looks, with and without the pointer, and blends
 * between them as the hover animation runs. The setters only record a changed state and request a
 * repaint. The tinted icon is cached, since the animation repaints the card many times in the same
 * colour.
 */
#include "BrowserCard.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/ResourceImages.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QEnterEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int Spacing = 12;
constexpr int StatusHeight = 16;
constexpr int BadgeSize = 12;

QColor role(SystemColors::Role r, const QPalette& palette, qreal opacity = 1.0)
{
    return SystemColors::withOpacity(SystemColors::resolve(r, palette), opacity);
}

// Up to two centred lines of text, the second cut at its end when the name is longer.
void drawTwoLines(QPainter& painter, const QString& text, const QFont& font, const QRectF& box)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        // The first line keeps what fitted; the second takes all the remaining text, which
        // elidedText then shortens to the box width with an ellipsis. A name that fits on one line
        // ends the loop early, because createLine has nothing left to lay out.
        lines << text.mid(line.textStart(), i == 1 ? -1 : line.textLength()).trimmed();
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    qreal y = box.top();
    for (const QString& line : lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(line, Qt::ElideRight, box.width()));
        y += metrics.lineSpacing();
    }
}

} // namespace

// For fill and border, selected wins over hovered and hovered over installed; the content and the
// status ignore the pointer altogether. For example, a hovered card that is not installed gets the
// light accent fill, but keeps its faded content and the orange "Configure".
BrowserCard::Look BrowserCard::lookFor(bool selected, bool hovered, bool installed, const QPalette& palette)
{
    using R = SystemColors::Role;
    Look look;
    if (selected) {
        look.fill = role(R::Accent, palette);
        look.border = look.fill;
    } else if (hovered) {
        look.fill = role(R::ControlAccent, palette, 0.1);
        look.border = role(R::ControlAccent, palette, 0.5);
    } else if (installed) {
        look.fill = role(R::ControlBackground, palette);
        look.border = role(R::Separator, palette);
    } else {
        look.fill = role(R::ControlBackground, palette, 0.8);
        look.border = role(R::Orange, palette, 0.3);
    }
    look.borderWidth = selected ? 2 : 1;
    look.content = selected ? SystemColors::white() : role(installed ? R::Label : R::SecondaryLabel, palette);
    // Depends on installed alone, so a selected card that is not installed shows white content at
    // 0.6 under the status "Selected".
    look.contentOpacity = installed ? 1.0 : 0.6;
    if (selected) {
        look.statusSymbol = u"checkmark.circle.fill"_s;
        look.statusSymbolColor = SystemColors::white();
        look.statusText = BrowserCard::tr("Selected");
        look.statusTextColor = SystemColors::white();
        look.statusMedium = true;
    } else if (installed) {
        look.statusSymbol = u"checkmark.circle"_s;
        look.statusSymbolColor = role(R::Green, palette);
        look.statusText = BrowserCard::tr("Installed");
        look.statusTextColor = role(R::SecondaryLabel, palette);
        look.statusMedium = false;
    } else {
        look.statusSymbol = u"arrow.down.circle"_s;
        look.statusSymbolColor = role(R::Orange, palette);
        look.statusText = BrowserCard::tr("Configure");
        look.statusTextColor = look.statusSymbolColor;
        look.statusMedium = false;
    }
    return look;
}

QImage BrowserCard::pictureInColor(BrowserType browser, int side, const QColor& color, qreal ratio)
{
    return KitPainting::inColor(ResourceImages::named(browser.iconName()).largestRepresentation(),
                                QSizeF(side, side), ratio, color);
}

BrowserCard::BrowserCard(BrowserType browser, bool selected, bool installed, Action action, QWidget* parent)
    // The card leaves the room for its growth itself: the whole widget is pressable.
    : HoverButton(parent, HoverScale, 0), m_browser(browser), m_selected(selected), m_installed(installed)
{
    setAction(std::move(action));
    setObjectName(u"browserCard_"_s + browser.rawValue());
    setAccessibleName(browser.displayName());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Cards in a row share its width, while the height stays fixed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(Height);
}

void BrowserCard::setSelected(bool selected)
{
    // An unchanged value causes no repaint, so the owner can set the state of every card after
    // each change.
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void BrowserCard::setInstalled(bool installed)
{
    if (m_installed != installed) {
        m_installed = installed;
        update();
    }
}

QSize BrowserCard::sizeHint() const
{
    return {160, Height};
}

QSize BrowserCard::minimumSizeHint() const
{
    return {10 + 2 * Padding, Height};
}

// The cache key holds only the colour and the pixel ratio. The browser and the icon's side are
// left out, so they must stay the same for the life of the card. The returned reference belongs to
// the cache.
const QImage& BrowserCard::tintedPicture(const QColor& color, qreal ratio)
{
    // Tinting the picture costs more than the rest of the card, and the hover repaints it every
    // frame of its animation without changing the colour.
    return m_tinted.get({color, ratio}, [&] { return pictureInColor(m_browser, IconSide, color, ratio); });
}

// Works from back to front: fill, border and focus ring, then icon, badge, name and status row,
// with y moving down the stack after each part. The scale is set on the painter first, so
// everything below is laid out at rest size and grows together.
void BrowserCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    // The hover animates the colours between the look without and with the pointer.
    const qreal hover = hoverProgress();
    const Look rest = lookFor(m_selected, false, m_installed, pal);
    const Look over = lookFor(m_selected, true, m_installed, pal);
    // Only fill and border differ between the two looks, and those are blended above. Taking the
    // rest from either one at once therefore causes no jump. On a selected card both looks are
    // equal, so only the scale can change.
    const Look& look = isHovered() ? over : rest;
    const QColor fill = KitPainting::blend(rest.fill, over.fill, hover);
    const QColor border = KitPainting::blend(rest.border, over.border, hover);

    const qreal scale = currentScale();
    const QPointF centre = QRectF(rect()).center();
    KitPainting::scaleAbout(painter, centre, scale);

    // At rest the card leaves room for its hover growth, which would be cut off otherwise.
    const qreal growX = width() * (HoverScale - 1) / 2 + 1;
    const qreal growY = height() * (HoverScale - 1) / 2 + 1;
    // For example, with a width of 160 and a scale of 1.05 the inset is 160 * 0.05 / 2 + 1 = 5 on
    // each side: the card is 150 wide at rest and 157.5 when grown, which still fits.
    const QRectF card = QRectF(rect()).adjusted(growX, growY, -growX, -growY);
    const QPainterPath shape = KitPainting::roundedRect(card, CornerRadius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, look.borderWidth));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(
            SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::ControlAccent, pal), 0.8),
            2));
        // The ring lies 2 pixels inside the border, and its radius is smaller by the same amount
        // so that the corners run parallel.
        painter.drawPath(KitPainting::roundedRect(card.adjusted(2, 2, -2, -2), CornerRadius - 2));
    }

    const QFont nameFont = SystemFont::font(13, QFont::Medium);
    const QFont statusFont = SystemFont::font(10, look.statusMedium ? QFont::Medium : QFont::Normal);
    const QFontMetricsF nameMetrics(nameFont);
    // Room for two lines is kept even for a short name, so the status rows of neighbouring cards
    // stay level.
    const qreal nameHeight = nameMetrics.lineSpacing() * 2;
    const qreal stack = IconSide + Spacing + nameHeight + Spacing + StatusHeight;
    const QRectF inner = card.adjusted(Padding, Padding, -Padding, -Padding);
    // Centres the stack in the padded area. If the stack is taller than that area, it starts at
    // the top instead of moving up into the padding.
    qreal y = inner.top() + qMax<qreal>(0, (inner.height() - stack) / 2);

    const qreal ratio = devicePixelRatioF();
    const QRectF iconRect(inner.center().x() - IconSide / 2.0, y, IconSide, IconSide);
    painter.setOpacity(look.contentOpacity);
    painter.drawImage(iconRect, tintedPicture(look.content, ratio));
    // Back to full opacity before the badge, so that it stands out against the faded icon.
    painter.setOpacity(1.0);
    if (!m_installed) {
        const QRectF badge(iconRect.right() - BadgeSize, iconRect.bottom() - BadgeSize, BadgeSize, BadgeSize);
        painter.setPen(Qt::NoPen);
        // The white disc keeps the icon from showing through the symbol drawn over it.
        painter.setBrush(SystemColors::white());
        painter.drawEllipse(badge);
        painter.drawPixmap(badge.topLeft(), Symbols::pixmap(u"arrow.down.circle.fill"_s, BadgeSize,
                                                            role(SystemColors::Role::Orange, pal), ratio));
    }
    y += IconSide + Spacing;

    QColor nameColor = look.content;
    // The text is faded through its own alpha, multiplied so that a colour that is already
    // translucent stays so: an alpha of 0.5 at an opacity of 0.6 gives 0.3.
    nameColor.setAlphaF(nameColor.alphaF() * float(look.contentOpacity));
    painter.setPen(nameColor);
    drawTwoLines(painter, m_browser.displayName(), nameFont,
                 QRectF(inner.left(), y, inner.width(), nameHeight));
    y += nameHeight + Spacing;

    const QFontMetricsF statusMetrics(statusFont);
    const qreal symbolSide = 10;
    const qreal rowWidth = symbolSide + 4 + statusMetrics.horizontalAdvance(look.statusText);
    // Symbol, gap and text are centred as one unit: a text 40 wide makes a row of 10 + 4 + 40 =
    // 54, which starts 27 to the left of the centre.
    qreal x = inner.center().x() - rowWidth / 2;
    painter.drawPixmap(QPointF(x, y + (StatusHeight - symbolSide) / 2),
                       Symbols::pixmap(look.statusSymbol, int(symbolSide), look.statusSymbolColor, ratio));
    x += symbolSide + 4;
    painter.setFont(statusFont);
    painter.setPen(look.statusTextColor);
    painter.drawText(QRectF(x, y, rowWidth, StatusHeight), Qt::AlignLeft | Qt::AlignVCenter, look.statusText);
}
