#include "TestEnvironment.h"

#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/xattr.h>

using namespace Qt::StringLiterals;

namespace {

class ToolRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(ToolRunnerTest, RunsWithoutAShellAndCapturesOutput)
{
    const ToolResult result = ToolRunner::run(u"/bin/echo"_s, {u"$HOME;"_s, u"x"_s});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("$HOME; x\n"));

    const ToolResult failing = ToolRunner::run(u"/bin/sh"_s, {u"-c"_s, u"echo e >&2; exit 3"_s});
    EXPECT_EQ(failing.exitCode, 3);
    EXPECT_EQ(failing.standardError, QByteArray("e\n"));

    EXPECT_FALSE(ToolRunner::run(u"/nonexistent/tool"_s, {}).started);
}

TEST_F(ToolRunnerTest, MissingCodesignIsSkippedWithOneLogLine)
{
    if (QFile::exists(u"/usr/bin/codesign"_s))
        GTEST_SKIP() << "this machine has a codesign";
    LogCapture capture;
    const ToolResult result =
        ToolRunner::run(u"/usr/bin/codesign"_s, {u"--force"_s, u"--sign"_s, u"-"_s, u"/x.app"_s});
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_EQ(capture.lines().size(), 1);
}

TEST_F(ToolRunnerTest, XattrIsCarriedOutInProcess)
{
    if (QFile::exists(u"/usr/bin/xattr"_s))
        GTEST_SKIP() << "this machine has an xattr tool";
    const QString file = TestEnvironment::home() + u"/bundle/inner/file"_s;
    TestEnvironment::writeFile(file, "x");
    const QByteArray encoded = QFile::encodeName(file);
    if (setxattr(encoded.constData(), "user.test", "1", 1, 0) != 0)
        GTEST_SKIP() << "the file system here has no user attributes";

    const ToolResult result =
        ToolRunner::run(u"/usr/bin/xattr"_s, {u"-cr"_s, TestEnvironment::home() + u"/bundle"_s});
    EXPECT_TRUE(result.succeeded());
    char value[8];
    EXPECT_LT(getxattr(encoded.constData(), "user.test", value, sizeof value), 0);
}

TEST_F(ToolRunnerTest, ADetachedProgramGetsNoneOfOurStreams)
{
    const QString report = TestEnvironment::home() + u"/streams"_s;
    ASSERT_TRUE(ToolRunner::startDetached(
        u"/bin/sh"_s,
        {u"-c"_s,
         u"shell=$$; (readlink /proc/$shell/fd/0 /proc/$shell/fd/1 /proc/$shell/fd/2) > \"$0.part\"; "
         "mv \"$0.part\" \"$0\""_s,
         report}));
    TestEnvironment::processEventsUntil([&] { return QFileInfo::exists(report); });
    EXPECT_EQ(TestEnvironment::readFile(report), QByteArray("/dev/null\n/dev/null\n/dev/null\n"));
}

TEST_F(ToolRunnerTest, RecorderSeesAndFakesCalls)
{
    ToolRecorder recorder;
    recorder.fake(u"/usr/bin/fake"_s, {true, 0, "out", {}});
    EXPECT_EQ(ToolRunner::run(u"/usr/bin/fake"_s, {u"a"_s}).standardOutput, QByteArray("out"));
    EXPECT_TRUE(ToolRunner::startDetached(u"/usr/bin/fake"_s, {u"b"_s}));
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, QStringList{u"a"_s});
    EXPECT_TRUE(calls[1].detached);
}

} // namespace
