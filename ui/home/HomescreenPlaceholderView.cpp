#include "ui/home/HomescreenPlaceholderView.h"

#include "shell/ShellEntryPoints.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/PrimaryButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HomescreenPlaceholderView::HomescreenPlaceholderView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"HomescreenView"_s);
    setAutoFillBackground(true);
    auto* title = new QLabel(tr("Tessavine X"), this);
    title->setFont(Tokens::Fonts::titleSemiboldFont().font());
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(tr("Turn any website into an app."), this);
    subtitle->setFont(Tokens::Fonts::subheadlineFont().font());
    subtitle->setAlignment(Qt::AlignCenter);

    auto* create = new PrimaryButton(tr("Create New App"), u"plus"_s, [] {
        ShellEntryPoints::open(ShellEntryPoints::shared().showWizard, u"The creation wizard"_s);
    });
    create->setObjectName(u"createNewAppButton"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(12);
    // The button takes its full width, in the middle.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(create, 2);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    layout->addStretch(1);
}
