/*
 * Builds the two icon buttons and the search spinner, adds them to the page's column and returns
 * pointers to them. The page is passed as parent, so the returned struct owns nothing.
 */
#include "ClassicIconButtons.h"

#include "ClassicPageButton.h"

#include "ui/kit/ActivitySpinner.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ClassicIconButtons ClassicIconButtons::addTo(QVBoxLayout* column, QWidget* page, const QString& faviconName,
                                             const QString& faviconTitle)
{
    ClassicIconButtons buttons;
    buttons.chooseIcon = classicPageButton(
        u"browseForIconButton"_s, QCoreApplication::translate("ClassicIconButtons", "Choose Icon…"), page);
    column->addWidget(buttons.chooseIcon);
    auto* faviconRow = new QHBoxLayout;
    buttons.favicon = classicPageButton(faviconName, faviconTitle, page);
    buttons.indicator = new ActivitySpinner(16, page);
    buttons.indicator->setObjectName(u"faviconIndicator"_s);
    buttons.indicator->hide();
    // The stretch gives the button the width the spinner leaves; while the spinner is hidden it
    // takes no room and the button fills the row.
    faviconRow->addWidget(buttons.favicon, 1);
    faviconRow->addWidget(buttons.indicator);
    column->addLayout(faviconRow);
    return buttons;
}
