/*
 * Draws a button that shows one browser's picture and display name above a fixed hint, with a
 * chevron at the right edge. setBrowser puts the name into the inherited button text, which
 * sizeHint measures and paintEvent draws. Those two methods work out the same layout separately,
 * from shared fonts and constants, so a change of spacing in one needs the same change in the
 * other. Click handling is left to QAbstractButton.
 */
#include "BrowserEngineButton.h"

#include "ui/wizard/views/BrowserCard.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QFont nameFont()
{
    return SystemFont::font(SystemFont::TextStyle::Headline, QFont::Medium);
}

QFont hintFont()
{
    return SystemFont::font(SystemFont::TextStyle::Caption);
}

} // namespace

BrowserEngineButton::BrowserEngineButton(BrowserType browser, QWidget* parent)
    : QAbstractButton(parent), m_browser(browser)
{
    setObjectName(u"browserEngineButton"_s);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The initializer only stores the value; this call also fills in the text and the accessible
    // name and description.
    setBrowser(browser);
}

QString BrowserEngineButton::hint()
{
    return tr("Click to change browser engine");
}

void BrowserEngineButton::setBrowser(BrowserType browser)
{
    m_browser = browser;
    // The display name is the browser's own name and is shown as it is.
    setText(browser.displayName());
    setAccessibleName(browser.displayName());
    setAccessibleDescription(hint());
    // setText does nothing when the string is unchanged, so this repaints even if two browsers
    // share a name but differ in picture.
    update();
}

QSize BrowserEngineButton::sizeHint() const
{
    const QFontMetrics name(nameFont());
    const QFontMetrics caption(hintFont());
    const int textWidth = qMax(name.horizontalAdvance(text()), caption.horizontalAdvance(hint()));
    const int textHeight = name.height() + 4 + caption.height();
    // The last 14 is the chevron's width and must match ChevronSize in paintEvent, or the text is
    // elided at the preferred size.
    return {Padding * 2 + PictureSide + Spacing + textWidth + Spacing + 14,
            Padding * 2 + qMax(PictureSide, textHeight)};
}

void BrowserEngineButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The half-pixel inset keeps the 1-wide border inside the widget: at width 200 the path runs
    // from 0.5 to 199.5 and the stroke covers 0 to 200.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = KitPainting::roundedRect(box, CornerRadius);
    painter.fillPath(shape, Tokens::Colors::cardBackground().resolve(pal));
    // The pressed tint is translucent, so it goes over the card fill and under the border.
    if (isDown())
        painter.fillPath(
            shape, SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::Label, pal), 0.05));
    painter.setPen(QPen(SystemColors::resolve(SystemColors::Role::Separator, pal), 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(
            SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::ControlAccent, pal), 0.8),
            2));
        // Insetting by 2 and reducing the radius by 2 keeps the ring's corners concentric with the
        // border.
        painter.drawPath(KitPainting::roundedRect(box.adjusted(2, 2, -2, -2), CornerRadius - 2));
    }

    const QColor primary = SystemColors::resolve(SystemColors::Role::Label, pal);
    const QColor secondary = SystemColors::resolve(SystemColors::Role::SecondaryLabel, pal);
    const qreal ratio = devicePixelRatioF();
    const QRectF inner = QRectF(rect()).adjusted(Padding, Padding, -Padding, -Padding);
    const QRectF picture(inner.left(), inner.center().y() - PictureSide / 2.0, PictureSide, PictureSide);
    painter.drawImage(picture, BrowserCard::pictureInColor(m_browser, PictureSide, primary, ratio));

    constexpr int ChevronSize = 14;
    const QRectF chevron(inner.right() - ChevronSize, inner.center().y() - ChevronSize / 2.0, ChevronSize,
                         ChevronSize);
    painter.drawPixmap(chevron.topLeft(), Symbols::pixmap(u"chevron.right"_s, ChevronSize, secondary, ratio));

    const QFontMetricsF name(nameFont());
    const QFontMetricsF caption(hintFont());
    const qreal textLeft = picture.right() + Spacing;
    // The text gets what picture and chevron leave over; below the preferred width both lines are
    // elided.
    const qreal textWidth = chevron.left() - Spacing - textLeft;
    const qreal textHeight = name.height() + 4 + caption.height();
    // Centres both lines as one block: with heights 20 and 14 the block is 38 high, starts 19
    // above the centre, and the hint begins 24 below that start.
    qreal y = inner.center().y() - textHeight / 2;
    painter.setFont(nameFont());
    painter.setPen(primary);
    painter.drawText(QRectF(textLeft, y, textWidth, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     name.elidedText(text(), Qt::ElideRight, textWidth));
    y += name.height() + 4;
    painter.setFont(hintFont());
    painter.setPen(secondary);
    painter.drawText(QRectF(textLeft, y, textWidth, caption.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     caption.elidedText(hint(), Qt::ElideRight, textWidth));
}
