// The launcher program starts about ten times per app launch, so it links no Qt: a Qt-linked
// start cost several milliseconds before any work. The dynamic loader lists what it loads
// when asked to (LD_DEBUG), so the check sees libraries linked and loaded later alike.

#include "TestEnvironment.h"

#include "StandInTools.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LauncherLinkCheck, LoadsNoQtLibrary)
{
    TestEnvironment::resetHome();
    const QString launcher =
        TestEnvironment::buildBundlePath() + u"/Contents/Resources/Launcher.app/Contents/MacOS/Launcher"_s;
    const QString tools = TestEnvironment::home() + u"/A.app/Contents/Resources/LauncherTools"_s;
    ASSERT_TRUE(StandInTools::ensureToolFolder(tools, launcher));

    // osascript without a process id returns at once and runs no other program, so every
    // library the loader names is the launcher's own.
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LD_DEBUG"_s, u"files"_s);
    tool.setProcessEnvironment(environment);
    tool.start(tools + u"/osascript"_s, {u"-e"_s, u"end tell"_s});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);

    QStringList loaded;
    static const QRegularExpression file(u"file=(\\S+)"_s);
    for (auto match = file.globalMatch(QString::fromLocal8Bit(tool.readAllStandardError())); match.hasNext();)
        loaded << match.next().captured(1);
    loaded.removeDuplicates();
    // A loader that printed nothing would pass any program.
    ASSERT_TRUE(loaded.contains(u"libc.so.6"_s)) << loaded.join(u", "_s).toStdString();
    EXPECT_TRUE(loaded.filter(QRegularExpression(u"^libQt"_s)).isEmpty())
        << loaded.join(u", "_s).toStdString();
}

} // namespace
