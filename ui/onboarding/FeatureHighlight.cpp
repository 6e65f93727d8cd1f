/*
 * Stacks a symbol, a title and a short description in one narrow centred column. The constructor
 * does all the work: it keeps the icon's name and the two labels for the accessors, and the Qt
 * parent frees the children.
 */
#include "FeatureHighlight.h"

#include "LineLimitedLabel.h"

#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int Spacing = 8;
constexpr int TextSpacing = 3;
constexpr int SymbolSize = 24;
constexpr int SymbolFrameHeight = 28;
constexpr qreal TitleSize = 14;
constexpr qreal DescriptionSize = 11;

} // namespace

FeatureHighlight::FeatureHighlight(const QString& icon, const QString& title, const QString& description,
                                   QWidget* parent)
    : QWidget(parent), m_icon(icon)
{
    setMaximumWidth(MaximumWidth);
    // The two texts are joined into one name, so "Fast" and "Opens at once" become "Fast, Opens at
    // once".
    setAccessibleName(title + u", "_s + description);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Spacing);

    auto* symbol = new SymbolLabel(icon, SymbolSize, ColorToken::system(SystemColors::Role::Accent), this);
    symbol->setObjectName(u"featureSymbol"_s);
    // With the same height for every symbol, titles of highlights placed side by side start on one
    // line.
    symbol->setFixedHeight(SymbolFrameHeight);
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(TextSpacing);
    m_title = new TokenLabel(title, SystemFont::font(TitleSize, QFont::DemiBold),
                             ColorToken::system(SystemColors::Role::Label), this);
    m_title->setObjectName(u"featureTitle"_s);
    m_title->setAlignment(Qt::AlignHCenter);
    // A title wider than the column wraps with no limit on its lines, unlike the description.
    m_title->setWordWrap(true);
    m_description = new LineLimitedLabel(description, SystemFont::font(DescriptionSize),
                                         ColorToken::system(SystemColors::Role::SecondaryLabel),
                                         DescriptionLines, Qt::AlignHCenter, this);
    m_description->setObjectName(u"featureDescription"_s);
    m_description->setMaximumWidth(MaximumWidth);
    text->addWidget(m_title);
    text->addWidget(m_description);
    column->addLayout(text);
}
