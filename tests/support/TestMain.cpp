// Shared entry point of every test program: a private temporary home, the offscreen
// platform, an application object, then GoogleTest.

#include "TestEnvironment.h"

#include "platform/core/MainBundle.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(TESSAVINE_TEST_GUI)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(TESSAVINE_TEST_GUI_NO_WIDGETS)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home(QDir::tempPath() + u"/tessavine-test-XXXXXX"_s);
    if (!home.isValid())
        return 2;
    const QByteArray homePath = QFile::encodeName(home.path());
    qputenv("HOME", homePath);
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    qputenv("XDG_CACHE_HOME", homePath + "/.cache");
    // Machine-wide notifications of the user live in the runtime folder; a private one keeps
    // test programs that run at the same time from waking each other. Static, so that it is
    // removed only after the centre that watches it has stopped.
    static QTemporaryDir runtime(QDir::tempPath() + u"/tessavine-runtime-XXXXXX"_s);
    if (!runtime.isValid())
        return 2;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QDir().mkpath(home.path() + u"/.local/share"_s);
    QDir().mkpath(home.path() + u"/.config"_s);

    TestApplication app(argc, argv);
    MainBundle::setBundlePathOverride(TestEnvironment::buildBundlePath());
    return RUN_ALL_TESTS();
}
