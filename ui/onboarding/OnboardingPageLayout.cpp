#include "OnboardingPageLayout.h"

#include "LineLimitedLabel.h"

#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace OnboardingPageLayout {

namespace {

TokenLabel* centredLabel(const QString& text, const QFont& font, SystemColors::Role role, QWidget* parent)
{
    auto* label = new TokenLabel(text, font, ColorToken::system(role), parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

QVBoxLayout* makeColumn(QWidget* page, int horizontalPadding, const QString& title, const QString& subtitle)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    // One gap below the header; the flexible spaces take the rest, so a page whose texts
    // run taller in this system's font is not squeezed by gaps around empty space.
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setSpacing(HeaderSpacing);
    TokenLabel* titleLabel =
        centredLabel(title, SystemFont::font(TitleSize, QFont::Bold), SystemColors::Role::Label, page);
    titleLabel->setObjectName(u"pageTitle"_s);
    TokenLabel* subtitleLabel =
        centredLabel(subtitle, SystemFont::font(SubtitleSize), SystemColors::Role::SecondaryLabel, page);
    subtitleLabel->setObjectName(u"pageSubtitle"_s);
    header->addWidget(titleLabel);
    header->addWidget(subtitleLabel);
    column->addLayout(header);
    column->addSpacing(ColumnSpacing);
    column->addStretch(1);
    column->addStretch(1);
    return column;
}

void insertBody(QVBoxLayout* column, QWidget* body)
{
    // Between the two flexible spaces, which come right after the header and its gap.
    column->insertWidget(3, body);
}

LineLimitedLabel* bodyText(const QString& text, qreal size, int maximumWidth, QWidget* parent)
{
    auto* label = new LineLimitedLabel(text, SystemFont::font(size),
                                       ColorToken::system(SystemColors::Role::SecondaryLabel),
                                       BodyTextMaximumLines, Qt::AlignHCenter, parent);
    // Wrapped at its full width, so its height is known before the layout places it.
    label->setFixedWidth(maximumWidth);
    label->setMinimumHeight(label->heightForWidth(maximumWidth));
    return label;
}

} // namespace OnboardingPageLayout
