/*
 * Draws a menu button as a small chip and works out its size from the same constants and font, so
 * painting and sizing have to change together. setContent() stores the symbol and text, then asks
 * for a new layout and a repaint. paintEvent() draws the shape first and then moves from left to
 * right through symbol, text and chevron. The two symbol pictures come from refreshPixmaps(),
 * which keeps them between paints.
 */
#include "ui/home/LibraryChip.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QMenu>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int VerticalPadding = 4;
constexpr int Spacing = 4;
constexpr int SymbolSize = 11;
constexpr int ChevronSize = 8;
constexpr int TextSize = 11;
constexpr qreal CornerRadius = 4;
constexpr qreal OutlineOpacity = 0.1;

QFont chipFont()
{
    return SystemFont::font(TextSize, QFont::Medium);
}

} // namespace

LibraryChip::LibraryChip(int horizontalPadding, QWidget* parent)
    : QToolButton(parent), m_horizontalPadding(horizontalPadding)
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void LibraryChip::setContent(const QString& symbol, const QString& text)
{
    m_symbol = symbol;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize LibraryChip::sizeHint() const
{
    // With a padding of 8 and a text 40 wide, the width is 16 + 11 + 4 + 8 = 39, plus 40 + 4, so
    // 83. paintEvent() then puts the symbol at 8, the text at 23 and the chevron at 67, which ends
    // at 75 and leaves 8 on the right.
    const QFontMetrics metrics(chipFont());
    int width = 2 * m_horizontalPadding + SymbolSize + Spacing + ChevronSize;
    if (!m_text.isEmpty())
        width += metrics.horizontalAdvance(m_text) + Spacing;
    return {width, qMax(metrics.height(), SymbolSize) + 2 * VerticalPadding};
}

void LibraryChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the 1-point outline inside the widget; on the bare rect its outer
    // half would be cut off.
    const QPainterPath shape =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(shape, SystemColors::resolve(SystemColors::Role::ControlBackground, palette()));
    const QColor outline = SystemColors::resolve(SystemColors::Role::Label, palette());
    painter.setPen(QPen(SystemColors::withOpacity(outline, OutlineOpacity), 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(Tokens::Colors::systemAccent().resolve(palette()), 1.5));
        painter.drawPath(shape);
    }

    const QColor color = Tokens::Colors::secondaryText().resolve(palette());
    refreshPixmaps(color, devicePixelRatioF());
    int x = m_horizontalPadding;
    const int middle = height() / 2;
    painter.drawPixmap(x, middle - SymbolSize / 2, m_symbolPixmap);
    x += SymbolSize + Spacing;
    if (!m_text.isEmpty()) {
        painter.setFont(chipFont());
        painter.setPen(color);
        const int advance = QFontMetrics(chipFont()).horizontalAdvance(m_text);
        painter.drawText(QRect(x, 0, advance, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
        x += advance + Spacing;
    }
    painter.drawPixmap(x, middle - ChevronSize / 2, m_chevronPixmap);
}

void LibraryChip::refreshPixmaps(const QColor& color, qreal ratio)
{
    // The separators keep this from being empty even without a symbol, so it differs from the
    // initial m_pixmapKey and the first paint draws both pictures.
    const QString key =
        m_symbol + QLatin1Char(' ') + color.name(QColor::HexArgb) + QLatin1Char(' ') + QString::number(ratio);
    if (key == m_pixmapKey)
        return;
    m_pixmapKey = key;
    m_symbolPixmap = Symbols::pixmap(m_symbol, SymbolSize, color, ratio);
    m_chevronPixmap = Symbols::pixmap(u"chevron.down"_s, ChevronSize, color, ratio);
}
