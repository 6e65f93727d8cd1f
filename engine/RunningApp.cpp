/*
 * Looks for two processes of a bundle: the engine in the slot, under the display name its launcher
 * gives, and the helper. Either one counts as running. The refusal text is chosen only after that
 * test succeeds.
 */
#include "RunningApp.h"

#include "AppResourceNames.h"
#include "LauncherReader.h"

#include "platform/core/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool RunningApp::isRunning(const QString& bundlePath)
{
    // A trailing slash would leave fileName() empty and the slot wrong. Cleaned, "/Apps/Mail.app/"
    // gives the slot "/Apps/Mail.app/Contents/Resources/Mail.app".
    const QString bundle = QDir::cleanPath(bundlePath);
    const QString resources = bundle + u"/Contents/Resources/"_s;
    const QString engineName = LauncherReader::engineDisplayName(
        LauncherReader::launcherText(bundle, LauncherReader::executableName(bundle)));
    const QString slot = resources + QFileInfo(bundle).fileName();
    const QString helper = resources + AppResourceNames::Helper;
    // Without an engine name in the launcher, the helper alone decides.
    return (!engineName.isEmpty() && Workspace::findApplicationProcess(slot, engineName)) ||
           Workspace::findApplicationProcess(helper, QFileInfo(helper).completeBaseName());
}

std::optional<QString> RunningApp::refusal(const QString& bundlePath, Change change)
{
    if (!isRunning(bundlePath))
        return std::nullopt;
    // Only the last suffix is dropped: "My.Mail.app" is shown as "My.Mail".
    const QString name = QFileInfo(QDir::cleanPath(bundlePath)).completeBaseName();
    switch (change) {
    case Change::Rename:
        return QCoreApplication::translate("RunningApp", "\"%1\" is open. Quit it, then rename it.")
            .arg(name);
    case Change::Delete:
        return QCoreApplication::translate("RunningApp", "\"%1\" is open. Quit it, then delete it.")
            .arg(name);
    case Change::Replace:
        return QCoreApplication::translate("RunningApp", "\"%1\" is open. Quit it, then replace it.")
            .arg(name);
    }
    return std::nullopt;
}
