/*
 * Fills a dialog with a title, a primary button and a divider above empty space. The button
 * accepts the dialog, whose finished signal lets WizardSheet clear its flag.
 */
#include "WizardPlaceholderViews.h"

#include "WizardLabels.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/TessavineButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

WizardPlaceholderSheet::WizardPlaceholderSheet(const QString& title, QSize minimumSize, QDialog* sheet,
                                               QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(minimumSize);
    // Set while the content is being made: WizardSheet::sync() looks at the title afterwards and
    // leaves one that is not empty.
    sheet->setWindowTitle(title);
    auto* header = new QHBoxLayout;
    auto* titleLabel = new TokenLabel(title, Tokens::Fonts::title2SemiboldFont().font(),
                                      Tokens::Colors::primaryText(), this);
    titleLabel->setObjectName(u"sheetTitle"_s);
    header->addWidget(titleLabel);
    header->addStretch(1);
    // The callback holds the bare pointer, so the dialog must outlive this button.
    auto* done = new TessavineButton(
        tr("Done"), TessavineButton::Style::primary, [sheet] { sheet->accept(); }, this);
    done->setObjectName(u"doneButton"_s);
    header->addWidget(done);

    auto* divider = new WizardDivider(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addLayout(header);
    layout->addWidget(divider);
    layout->addStretch(1);
}
