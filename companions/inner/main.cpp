// Nestlet: takes no arguments; finds the generated app from where its own executable lies,
// reopens it and ends.

#include "AppDelegate.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

int main(int argc, char** argv)
{
    // Whoever started the program may have gone, taking the reading end of its output along: a
    // diagnostic line must not end it half-way through its work.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    AppDelegate delegate(QCoreApplication::applicationFilePath());
    QObject::connect(&delegate, &AppDelegate::terminationRequested, &app, &QCoreApplication::quit);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
