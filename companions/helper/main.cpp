// TessavineHelper: started by a generated app's launcher with the app name and the browser's
// display name; ends by itself once the engine has quit and its slot is rebuilt, or at once
// when there is nothing to watch.

#include "AppDelegate.h"

#include "platform/core/MainBundle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>

int main(int argc, char** argv)
{
    // Whoever started the program may have gone, taking the reading end of its output along: a
    // diagnostic line must not end it half-way through its work.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    // <Resources>/TessavineHelper.app holds the program; the engine slot lies beside it.
    AppDelegate delegate(app.arguments(), QFileInfo(MainBundle::bundlePath()).path());
    QObject::connect(&delegate, &AppDelegate::terminationRequested, &app, &QCoreApplication::quit);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    const int status = app.exec();
    delegate.applicationWillTerminate();
    return status;
}
