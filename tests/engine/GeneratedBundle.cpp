/*
 * Builds .app bundles on disk for tests that read generated apps back: an AppSpec becomes launcher
 * text, which is then laid out as a bundle with an executable, the launcher and an Info.plist.
 */
#include "GeneratedBundle.h"

#include "TestEnvironment.h"

#include "engine/ApplicationManager.h"
#include "engine/VKAppScriptHelper.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace GeneratedBundle {

QString writeWithLauncher(const QString& folder, const QString& name, const QByteArray& launcher,
                          bool asExecutable)
{
    // With folder /t and name Mail the executable is /t/Mail.app/Contents/MacOS/Mail.
    const QString bundle = folder + QLatin1Char('/') + name + u".app"_s;
    const QString executable = bundle + u"/Contents/MacOS/"_s + name;
    // In the script layout the executable is a stub that exits with 0.
    TestEnvironment::writeFile(executable, asExecutable ? launcher : QByteArray("#!/bin/sh\nexit 0\n"));
    // The execute bit is added to the permissions already there.
    QFile::setPermissions(executable, QFile::permissions(executable) | QFileDevice::ExeOwner);
    if (!asExecutable)
        TestEnvironment::writeFile(bundle + u"/Contents/Resources/script"_s, launcher);
    ApplicationManager manager;
    manager.createPlistFileWithDestinationDirectory(bundle + u"/Contents"_s, name, false, nullptr);
    return bundle;
}

QString write(const QString& folder, const AppSpec& spec)
{
    VKTabList tabs;
    for (const QString& tab : spec.tabs)
        tabs << VKTabModel::initWithUrlString(tab);
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        spec.name, spec.url, spec.browser, spec.needTab, false, spec.incognito, tabs, spec.appID, QString(),
        spec.extension);
    return writeWithLauncher(folder, spec.name, script.toUtf8());
}

} // namespace GeneratedBundle
