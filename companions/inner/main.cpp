// Nestlet: takes no arguments; finds the generated app from where its own executable lies,
// reopens it and ends.

#include "AppDelegate.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AppDelegate delegate(QCoreApplication::applicationFilePath());
    QObject::connect(&delegate, &AppDelegate::terminationRequested, &app, &QCoreApplication::quit);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
