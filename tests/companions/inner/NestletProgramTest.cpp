// The real Nestlet program, run from a copy in a generated app and from elsewhere.

#include "GeneratedAppLayout.h"
#include "ScopedProcess.h"
#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// These tests judge the program from outside, by its exit, its output and the files it leaves.
class NestletProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(NestletProgramTest, FromTheEngineSlotItTouchesItselfAndReopensTheGeneratedApp)
{
    const GeneratedAppLayout app(u"Docs"_s);
    ASSERT_TRUE(app.installCompanion(u"Nestlet.app"_s, u"Docs.app"_s));
    const QByteArray slot = QFile::encodeName(app.engineSlotPath());
    // An old access and modification time, so that the strict comparison at the end of the test
    // holds only if the slot was touched during the run.
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, slot.constData(), longAgo, 0), 0);

    ScopedProcess nestlet(app.engineSlotPath() + u"/Contents/MacOS/Nestlet"_s);
    ASSERT_TRUE(nestlet.started());
    ASSERT_TRUE(nestlet.waitForFinished()) << "Nestlet did not end by itself";
    EXPECT_EQ(nestlet.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nestlet.process().exitCode(), 0);
    EXPECT_EQ(nestlet.process().readAllStandardOutput(), QByteArray());

    // The generated app runs as a separate process and may write its marker after Nestlet has
    // ended, so the marker is polled for.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] {
        return !TestEnvironment::readFile(app.ranMarkerPath()).isEmpty();
    })) << "the generated app was not started";
    EXPECT_EQ(TestEnvironment::readFile(app.ranMarkerPath()).trimmed(),
              QFile::encodeName(app.bundlePath() + u"/Contents/MacOS/Docs"_s));
    EXPECT_GT(QFileInfo(app.engineSlotPath()).lastModified().toSecsSinceEpoch(), 1000000000);
}

// The executable is at x/y/Nestlet.app/Contents/MacOS/Nestlet below the home; dropping those six
// parts one by one leaves the home itself.
TEST_F(NestletProgramTest, OutsideAGeneratedAppItPrintsAnErrorAndEnds)
{
    // Six levels above the executable lies the test's home, which is no application.
    const QString copy = TestEnvironment::home() + u"/x/y/Nestlet.app"_s;
    ASSERT_TRUE(FileUtils::ensureDirectory(QFileInfo(copy).path()));
    ASSERT_TRUE(
        FileUtils::copyItem(TestEnvironment::buildBundlePath() + u"/Contents/Resources/Nestlet.app"_s, copy));

    ScopedProcess nestlet(copy + u"/Contents/MacOS/Nestlet"_s);
    ASSERT_TRUE(nestlet.started());
    ASSERT_TRUE(nestlet.waitForFinished()) << "Nestlet did not end by itself";
    const QString output = QString::fromUtf8(nestlet.process().readAllStandardOutput());
    EXPECT_TRUE(output.startsWith(u"error: "_s)) << qPrintable(output);
    // The message has to name the folder that was taken for the application, which shows that the
    // climb ended at the home. The exit code is left unchecked.
    EXPECT_TRUE(output.contains(TestEnvironment::home())) << qPrintable(output);
}

} // namespace
