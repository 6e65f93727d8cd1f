/*
 * Lays out a title over a description on the left and one button on the right, and hands the
 * caller's action on to that button.
 */
#include "WizardQuickSetupOption.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/TessavineButton.h"
#include "ui/wizard/views/WizardLabels.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Both texts are also kept as members, so title() and description() return them in full however
// much of them the labels cut off.
WizardQuickSetupOption::WizardQuickSetupOption(const QString& title, const QString& description,
                                               std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_title(title), m_description(description)
{
    setObjectName(u"WizardQuickSetupOption"_s);
    auto* titleLabel = new TokenLabel(title, Tokens::Fonts::headlineMediumFont().font(),
                                      Tokens::Colors::primaryText(), this);
    titleLabel->setObjectName(u"optionTitle"_s);
    auto* descriptionLabel = new TokenLabel(description, Tokens::Fonts::captionFont().font(),
                                            Tokens::Colors::secondaryText(), this);
    descriptionLabel->setObjectName(u"optionDescription"_s);
    // Saved setups are offered here by their own names and descriptions, of any length.
    titleLabel->setElideMode(Qt::ElideRight);
    descriptionLabel->setElideMode(Qt::ElideRight);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(titleLabel);
    text->addWidget(descriptionLabel);

    m_add = new TessavineButton(tr("Add"), TessavineButton::Style::bordered, std::move(action), this);
    m_add->setObjectName(u"addButton"_s);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the text column has a stretch factor, so it takes the spare width and the button stays
    // at the right edge.
    layout->addLayout(text, 1);
    layout->addWidget(m_add);
}
