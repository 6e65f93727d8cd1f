/*
 * Paints a flat push button and fixes its size from its label. The constructor sets the text and
 * then the size, while painting applies the stored opacity to the fill and label together. A new
 * opacity only schedules a repaint, so the layout never moves.
 */
#include "ui/suggestions/SuggestionInstallButton.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/SystemFont.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QFont titleFont()
{
    return SystemFont::font(12, QFont::Medium);
}

} // namespace

SuggestionInstallButton::SuggestionInstallButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(u"installButton"_s);
    setText(tr("Install"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Must follow setText(), because sizeHint() measures text(); the size is not recomputed if the
    // text changes later.
    setFixedSize(sizeHint());
}

void SuggestionInstallButton::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

QSize SuggestionInstallButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    return QSize(qCeil(metrics.horizontalAdvance(text()) + 2 * HorizontalPadding),
                 qCeil(metrics.height() + 2 * VerticalPadding));
}

void SuggestionInstallButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QPainterPath shape = KitPainting::roundedRect(QRectF(rect()), CornerRadius);
    painter.fillPath(shape, Tokens::Colors::brightBlue().resolve(palette()));
    painter.setFont(titleFont());
    painter.setPen(SystemColors::white());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        // The focus ring ignores the button's fading, so keyboard focus stays visible at low
        // opacity. The 2-pixel inset keeps the 1.5-wide stroke inside the widget.
        painter.setOpacity(1.0);
        painter.setPen(QPen(SystemColors::white(), 1.5));
        painter.drawPath(KitPainting::roundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), CornerRadius - 1));
    }
}
