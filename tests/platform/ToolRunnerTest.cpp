#include "TestEnvironment.h"

#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/xattr.h>

namespace {

class ToolRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(ToolRunnerTest, RunsWithoutAShellAndCapturesOutput)
{
    const ToolResult result = ToolRunner::run(QStringLiteral("/bin/echo"), {QStringLiteral("$HOME;"), QStringLiteral("x")});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("$HOME; x\n"));

    const ToolResult failing = ToolRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo e >&2; exit 3")});
    EXPECT_EQ(failing.exitCode, 3);
    EXPECT_EQ(failing.standardError, QByteArray("e\n"));

    EXPECT_FALSE(ToolRunner::run(QStringLiteral("/nonexistent/tool"), {}).started);
}

TEST_F(ToolRunnerTest, MissingCodesignIsSkippedWithOneLogLine)
{
    if (QFile::exists(QStringLiteral("/usr/bin/codesign")))
        GTEST_SKIP() << "this machine has a codesign";
    LogCapture capture;
    const ToolResult result = ToolRunner::run(QStringLiteral("/usr/bin/codesign"),
                                              {QStringLiteral("--force"), QStringLiteral("--sign"), QStringLiteral("-"), QStringLiteral("/x.app")});
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_EQ(capture.lines().size(), 1);
}

TEST_F(ToolRunnerTest, XattrIsCarriedOutInProcess)
{
    if (QFile::exists(QStringLiteral("/usr/bin/xattr")))
        GTEST_SKIP() << "this machine has an xattr tool";
    const QString file = TestEnvironment::home() + QStringLiteral("/bundle/inner/file");
    TestEnvironment::writeFile(file, "x");
    const QByteArray encoded = QFile::encodeName(file);
    if (setxattr(encoded.constData(), "user.test", "1", 1, 0) != 0)
        GTEST_SKIP() << "the file system here has no user attributes";

    const ToolResult result = ToolRunner::run(QStringLiteral("/usr/bin/xattr"),
                                              {QStringLiteral("-cr"), TestEnvironment::home() + QStringLiteral("/bundle")});
    EXPECT_TRUE(result.succeeded());
    char value[8];
    EXPECT_LT(getxattr(encoded.constData(), "user.test", value, sizeof value), 0);
}

TEST_F(ToolRunnerTest, ADetachedProgramGetsNoneOfOurStreams)
{
    const QString report = TestEnvironment::home() + QStringLiteral("/streams");
    ASSERT_TRUE(ToolRunner::startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("shell=$$; (readlink /proc/$shell/fd/0 /proc/$shell/fd/1 /proc/$shell/fd/2) > \"$0.part\"; "
                        "mv \"$0.part\" \"$0\""),
         report}));
    QDeadlineTimer deadline(10'000);
    while (!QFileInfo::exists(report) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(TestEnvironment::readFile(report), QByteArray("/dev/null\n/dev/null\n/dev/null\n"));
}

TEST_F(ToolRunnerTest, RecorderSeesAndFakesCalls)
{
    ToolRecorder recorder;
    recorder.fake(QStringLiteral("/usr/bin/fake"), {true, 0, "out", {}});
    EXPECT_EQ(ToolRunner::run(QStringLiteral("/usr/bin/fake"), {QStringLiteral("a")}).standardOutput, QByteArray("out"));
    EXPECT_TRUE(ToolRunner::startDetached(QStringLiteral("/usr/bin/fake"), {QStringLiteral("b")}));
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(calls[1].detached);
}

} // namespace
