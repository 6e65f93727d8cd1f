/*
 * Lets the user pick a generated app in a folder panel and passes it on as a list item. The path
 * from the panel goes through generatedAppAtPath(), which looks it up in the registry; a null
 * result leads to an alert in place of the callback.
 */
#include "ClassicAppChooser.h"

#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"
#include "engine/VeskAlert.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/OpenPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

using namespace Qt::StringLiterals;

QString classicApplicationsFolder()
{
    const QString setting = UserDefaults::standard().string(u"applicationsPath"_s);
    return setting.isEmpty() ? Paths::defaultApplicationsFolder() : Paths::resolveApplicationsFolder(setting);
}

VKAppItemPtr generatedAppAtPath(const QString& bundlePath)
{
    // Cleaning drops a trailing slash and resolves "..", so /Apps/A.app/ is looked up as
    // /Apps/A.app.
    const QString path = QDir::cleanPath(bundlePath);
    const QStringList appIDs = VKAppTracker::appIDsForPath(path);
    if (appIDs.isEmpty())
        return nullptr;
    return VKRecentAppsManager::appItemForRecord(appIDs.constFirst(), path);
}

void chooseGeneratedApp(QWidget* parent, std::function<void(VKAppItemPtr)> chosen)
{
    OpenPanel panel;
    panel.title = QCoreApplication::translate("ClassicAppChooser", "Choose an App");
    panel.prompt = QCoreApplication::translate("ClassicAppChooser", "Choose");
    // App bundles are folders, so the panel has to accept directories.
    panel.canChooseDirectories = true;
    panel.directory = classicApplicationsFolder();
    panel.beginSheet(
        parent ? parent->window() : nullptr, [chosen = std::move(chosen)](std::optional<QString> path) {
            if (!path || path->isEmpty())
                return;
            VKAppItemPtr item = generatedAppAtPath(*path);
            if (!item) {
                VeskAlert::veskErrorAlertWithMessage(
                    QCoreApplication::translate("ClassicAppChooser",
                                                "The chosen folder is not an app made by Tessavine X."))
                    .runModal();
                return;
            }
            // Calling an empty std::function would throw, so the check lets a caller pass none.
            if (chosen)
                chosen(std::move(item));
        });
}
