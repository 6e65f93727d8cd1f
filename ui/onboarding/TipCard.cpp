/*
 * Builds a tip's card and paints the surface under it. The constructor puts a symbol column beside
 * a stacked title and description, with the card as parent of all three labels, and the paint
 * handler draws the rounded fill and outline below them. Colours are resolved from the palette at
 * each paint, so the surface follows a palette change with the next repaint.
 */
#include "TipCard.h"

#include "LineLimitedLabel.h"

#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Role = SystemColors::Role;

namespace {

constexpr int Spacing = 12;
constexpr int TextSpacing = 2;
constexpr int SymbolSize = 18;
// The symbol is centred in a fixed 24-point column, so the text of each card starts at the same x,
// 12 + 24 + 12 = 48, however wide the glyph is.
constexpr int SymbolFrameWidth = 24;
constexpr qreal TitleSize = 13;
constexpr qreal DescriptionSize = 11;
constexpr qreal CornerRadius = 8;

} // namespace

TipCard::TipCard(const TipItem& tip, QWidget* parent) : QWidget(parent), m_tip(tip)
{
    setObjectName(u"tipCard"_s);
    setAccessibleName(tip.title + u", "_s + tip.description);
    // Less the padding of 12 above and below, 36 points remain for the title, the gap of 2 and the
    // description.
    setMaximumHeight(MaximumHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Padding, Padding, Padding, Padding);
    row->setSpacing(Spacing);

    auto* symbol = new SymbolLabel(tip.icon, SymbolSize, ColorToken::system(Role::Accent), this);
    symbol->setFixedWidth(SymbolFrameWidth);
    symbol->setAlignment(Qt::AlignCenter);
    row->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(TextSpacing);
    m_title = new TokenLabel(tip.title, SystemFont::font(TitleSize, QFont::DemiBold),
                             ColorToken::system(Role::Label), this);
    m_title->setObjectName(u"tipTitle"_s);
    m_description =
        new LineLimitedLabel(tip.description, SystemFont::font(DescriptionSize),
                             ColorToken::system(Role::SecondaryLabel), DescriptionLines, Qt::AlignLeft, this);
    m_description->setObjectName(u"tipDescription"_s);
    text->addWidget(m_title);
    text->addWidget(m_description);
    row->addLayout(text, 1);
}

void TipCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline's pen is 1 wide and centred on the path; the inset of half a point keeps the
    // whole stroke inside the widget instead of clipping its outer half.
    const QPainterPath shape =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(shape, SystemColors::resolve(Role::ControlBackground, palette()));
    painter.setPen(QPen(SystemColors::withOpacity(SystemColors::resolve(Role::Label, palette()), 0.1), 1));
    painter.drawPath(shape);
}
