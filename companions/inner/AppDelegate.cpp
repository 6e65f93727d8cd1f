/*
 * Finds the generated app around the running executable, has it verified and opens it. The
 * constructor does the checking and leaves its result in m_appOkayToLaunch and m_outerAppURL,
 * which launchOuterApp reads once the event loop runs. A failed check and launchOuterApp both end
 * in requestTermination, so the process needs a running loop to end.
 */
#include "AppDelegate.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/Workspace.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

AppDelegate::AppDelegate(const QString& executablePath, QObject* parent) : QObject(parent)
{
    verifyOuterApp(executablePath);
}

void AppDelegate::verifyOuterApp(const QString& executablePath)
{
    m_appOkayToLaunch = false;
    m_outerAppURL.reset();
    if (executablePath.isEmpty()) {
        requestTermination();
        return;
    }
    // Six levels take /a/Mail.app/Contents/Resources/X.app/Contents/MacOS/X to /a/Mail.app; the
    // three used for the own bundle stop at X.app.
    const QString outerApp = removingLastComponents(executablePath, OuterAppLevels);
    m_outerAppURL = outerApp;

    // A fresh date on the bundle lets the desktop notice the copy that replaced the engine.
    const QString ownBundle = removingLastComponents(executablePath, OwnBundleLevels);
    if (!ToolRunner::run(TouchTool, {ownBundle}).started)
        Log::print(u"Could not start %1"_s.arg(TouchTool));

    const ToolResult verification = ToolRunner::run(VerifyTool, {u"--verify"_s, outerApp});
    if (!verification.started) {
        Log::print(u"Could not start %1"_s.arg(VerifyTool));
        requestTermination();
        return;
    }
    // Only the standard output decides: the tool's notices on standard error and its exit
    // status do not stop the app from opening.
    if (!verification.standardOutput.isEmpty()) {
        requestTermination();
        return;
    }
    m_appOkayToLaunch = true;
}

void AppDelegate::applicationDidFinishLaunching()
{
    launchOuterApp();
}

void AppDelegate::launchOuterApp()
{
    if (!m_appOkayToLaunch || !m_outerAppURL) {
        requestTermination();
        return;
    }
    Error error;
    if (!Workspace::openApplication(*m_outerAppURL, &error))
        Log::print(u"error: "_s + error.localizedDescription);
    requestTermination();
}

void AppDelegate::terminateApp()
{
    Q_EMIT terminationRequested();
}

void AppDelegate::requestTermination()
{
    // Queued because the constructor can get here before main has connected terminationRequested;
    // a signal emitted at once would reach nobody.
    QMetaObject::invokeMethod(this, &AppDelegate::terminateApp, Qt::QueuedConnection);
}

QString AppDelegate::removingLastComponents(const QString& path, int count)
{
    // Cleaning drops a trailing slash, which would otherwise use up one of the count levels.
    QString result = QDir::cleanPath(path);
    for (int i = 0; i < count; ++i)
        result = QFileInfo(result).path();
    return result;
}
