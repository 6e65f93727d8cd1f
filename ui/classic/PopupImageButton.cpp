/*
 * Draws a flat push button entirely by itself: a hover or press tint, the icon at the right, the
 * title at the left and a focus ring on top. sizeHint adds up the same pieces, so that paintEvent
 * has room for them.
 */
#include "PopupImageButton.h"

#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicFonts.h"

#include <QFontMetricsF>
#include <QPainter>

PopupImageButton::PopupImageButton(const QString& title, QWidget* parent) : QPushButton(title, parent)
{
    setFont(ClassicFonts::medium(TitleFontSize));
    setFlat(true);
}

QColor PopupImageButton::titleColor() const
{
    return ClassicColors::popoverButton(palette());
}

QSize PopupImageButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const int picture = icon().isNull() ? 0 : iconSize().width() + 6;
    return QSize(qCeil(TitleIndent + metrics.horizontalAdvance(text()) + 8 + picture),
                 qMax(20, qCeil(metrics.height()) + 6));
}

void PopupImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QColor hover = titleColor();
        hover.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    // At a width of 120 with an icon 16 wide, the icon starts at 100 and the title has to end by
    // 96.
    qreal right = width() - 4;
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect target(int(right) - size.width(), (height() - size.height()) / 2, size.width(),
                           size.height());
        icon().paint(&painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        right = target.left() - 4;
    }
    QColor title = titleColor();
    if (!isEnabled())
        title.setAlphaF(0.5f);
    painter.setPen(title);
    painter.setFont(font());
    // A button too narrow for the indent gives the title a zero width rather than a negative one.
    painter.drawText(QRectF(TitleIndent, 0, qMax<qreal>(0, right - TitleIndent), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        // The tint above may have left its brush set, which would fill the ring and cover the
        // title.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ClassicColors::accentColor(palette()), 1.5));
        // Insetting by half of the 1.5 pen keeps the whole stroke inside the button.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
}
