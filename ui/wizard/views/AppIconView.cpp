/*
 * Paints a fixed-size card that shows an image or, without one, a dashed symbol; while loading,
 * the card stays empty under a child spinner. The setters store the new state and ask for a
 * repaint, and paintEvent chooses what to draw from that state.
 */
#include "AppIconView.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A small indeterminate indicator at four fifths of its size.
constexpr int SpinnerSide = 13;

} // namespace

AppIconView::AppIconView(const Image& image, bool isLoading, QWidget* parent)
    : QWidget(parent), m_image(image), m_loading(isLoading), m_spinner(new ActivitySpinner(SpinnerSide, this))
{
    setObjectName(u"appIconView"_s);
    // The size must be fixed before the spinner is placed, because the move reads width() and
    // height(): 64 + 2 * 4 gives 72, so the spinner goes to (72 - 13) / 2 = 29.
    setFixedSize(sizeHint());
    m_spinner->move((width() - SpinnerSide) / 2, (height() - SpinnerSide) / 2);
    m_spinner->setVisible(m_loading);
}

void AppIconView::setImage(const Image& image)
{
    m_image = image;
    update();
}

void AppIconView::setLoading(bool isLoading)
{
    m_loading = isLoading;
    m_spinner->setVisible(isLoading);
    update();
}

QSize AppIconView::sizeHint() const
{
    return {Side + 2 * Outset, Side + 2 * Outset};
}

QRectF AppIconView::cardRect() const
{
    return QRectF(Outset, Outset, Side, Side);
}

void AppIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPalette& pal = palette();
    const QPainterPath shape = KitPainting::roundedRect(cardRect(), CornerRadius);
    KitPainting::drawShadow(painter, shape, Tokens::Shadows::smallShadow(), pal);
    painter.fillPath(shape, Tokens::Colors::cardBackground().resolve(pal));

    painter.save();
    // The clip cuts the picture's corners to the card's rounding. The restore below lifts it
    // before the outline goes over the picture's edge.
    painter.setClipPath(shape);
    if (!m_loading) {
        const QImage picture = m_image.largestRepresentation();
        if (!picture.isNull()) {
            painter.drawImage(KitPainting::fittedCentred(picture.size(), cardRect()), picture);
        } else {
            // The card's centre is at 4 + 32 = 36, so the symbol runs from 20 to 52 both ways.
            const QRectF symbol(cardRect().center() - QPointF(PlaceholderSize / 2.0, PlaceholderSize / 2.0),
                                QSizeF(PlaceholderSize, PlaceholderSize));
            painter.drawPixmap(symbol.topLeft(),
                               Symbols::pixmap(u"app.dashed"_s, PlaceholderSize,
                                               SystemColors::resolve(SystemColors::Role::SecondaryLabel, pal),
                                               devicePixelRatioF()));
        }
    }
    painter.restore();
    painter.setPen(QPen(SystemColors::resolve(SystemColors::Role::Separator, pal), 1));
    // Half a pixel inwards, the one-pixel line fills the card's outermost pixel row instead of
    // straddling its edge.
    painter.drawPath(KitPainting::roundedRect(cardRect().adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius));
}
