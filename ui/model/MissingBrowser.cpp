/*
 * Words the messages about an app whose browser is missing, and checks for that case before an app
 * is started.
 */
#include "MissingBrowser.h"

#include "engine/LauncherReader.h"
#include "engine/VeskAlert.h"

#include <QCoreApplication>

QString MissingBrowser::message(const QString& appName, BrowserType browser)
{
    // Both values go into one arg() call, so an app name that itself contains "%2" is left as it
    // is.
    return QCoreApplication::translate("MissingBrowser",
                                       "%1 can't start: %2 is not installed. Install %2, or edit the app to "
                                       "choose an installed browser.")
        .arg(appName, browser.displayName());
}

QString MissingBrowser::editNote(const QString& browserName)
{
    return QCoreApplication::translate("MissingBrowser",
                                       "%1 is not installed, so this app can't start. Choose "
                                       "an installed browser, or install %1.")
        .arg(browserName);
}

bool MissingBrowser::alertIfMissing(const QString& appPath, const QString& appName, BrowserType browser)
{
    // The bundle at the path decides; the name and browser passed in serve the message alone.
    if (!LauncherReader::browserIsMissing(appPath))
        return false;
    VeskAlert::veskErrorAlertWithMessage(message(appName, browser)).runModal();
    return true;
}
