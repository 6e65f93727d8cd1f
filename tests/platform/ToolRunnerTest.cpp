/*
 * Covers the ways ToolRunner handles a command: starting a real process, answering for a tool the
 * machine lacks, doing the work in-process, starting a detached program, and returning a faked
 * result. Tests that depend on the machine look at its tools or file system first and skip
 * themselves when the case cannot arise. ToolRecorder and LogCapture observe while they exist, so
 * they are created before the call they are meant to see. Files are made under a home that is
 * reset before each test.
 */
#include "TestEnvironment.h"

#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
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
    // A shell would expand $HOME and end the command at the semicolon; here both reach echo
    // untouched.
    const ToolResult result = ToolRunner::run(u"/bin/echo"_s, {u"$HOME;"_s, u"x"_s});
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("$HOME; x\n"));

    // A non-zero exit is still an ordinary result with its code and error output, whereas a
    // program that cannot be found is reported through started.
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
    // The absent tool counts as success, so callers carry on; the single log line is the trace it
    // leaves.
    EXPECT_TRUE(result.succeeded());
    EXPECT_TRUE(result.standardOutput.isEmpty());
    EXPECT_EQ(capture.lines().size(), 1);
}

TEST_F(ToolRunnerTest, XattrIsCarriedOutInProcess)
{
    if (QFile::exists(u"/usr/bin/xattr"_s))
        GTEST_SKIP() << "this machine has an xattr tool";
    // Two levels below the folder passed to the call, so clearing the attribute requires the
    // recursion.
    const QString file = TestEnvironment::home() + u"/bundle/inner/file"_s;
    TestEnvironment::writeFile(file, "x");
    const QByteArray encoded = QFile::encodeName(file);
    if (setxattr(encoded.constData(), "user.test", "1", 1, 0) != 0)
        GTEST_SKIP() << "the file system here has no user attributes";

    const ToolResult result =
        ToolRunner::run(u"/usr/bin/xattr"_s, {u"-cr"_s, TestEnvironment::home() + u"/bundle"_s});
    EXPECT_TRUE(result.succeeded());
    char value[8];
    // A negative result means the attribute can no longer be read.
    EXPECT_LT(getxattr(encoded.constData(), "user.test", value, sizeof value), 0);
}

// Modes of every item below root, links as links, as "path mode" lines.
QStringList modesBelow(const QString& root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status
        {
        };
        ::lstat(QFile::encodeName(path).constData(), &status);
        // Paths are cut relative to root so that two trees can be compared. The octal mode
        // includes the file type: a regular file with 755 shows as 100755 and a symbolic link
        // typically as 120777.
        lines << path.mid(root.size()) + u" "_s + QString::number(status.st_mode, 8);
    }
    // The iterator promises no order.
    lines.sort();
    return lines;
}

TEST_F(ToolRunnerTest, RecursiveChmodInProcessDoesWhatTheToolDoes)
{
    // The same tree twice: the tool changes one, the in-process form the other.
    const QString outside = TestEnvironment::home() + u"/outside"_s;
    TestEnvironment::writeFile(outside, "x");
    ::chmod(QFile::encodeName(outside).constData(), 0600);
    // Locked loses its permissions only after the inner file is written, as an ordinary user could
    // not create it afterwards. A recursive chmod must therefore change a directory's mode before
    // it lists the contents. The link tests that its target is not touched.
    auto makeTree = [&](const QString& root) {
        TestEnvironment::writeFile(root + u"/Contents/MacOS/run"_s, "#!/bin/sh\n");
        TestEnvironment::writeFile(root + u"/Contents/Resources/.hidden"_s, "h");
        TestEnvironment::writeFile(root + u"/Contents/Locked/inner"_s, "i");
        ::chmod(QFile::encodeName(root + u"/Contents/Resources/.hidden"_s).constData(), 0600);
        ::chmod(QFile::encodeName(root + u"/Contents/Locked"_s).constData(), 0);
        EXPECT_TRUE(QFile::link(outside, root + u"/Contents/Link"_s));
    };
    const QString byTool = TestEnvironment::home() + u"/tool.app"_s;
    const QString inProcess = TestEnvironment::home() + u"/process.app"_s;
    makeTree(byTool);
    makeTree(inProcess);

    // The reference tree is changed by the real program directly and before the recorder exists,
    // so it does not count among the recorded calls.
    ASSERT_TRUE(QProcess::execute(u"/bin/chmod"_s, {u"-R"_s, u"755"_s, byTool}) == 0);
    ToolRecorder recorder;
    const ToolResult result = ToolRunner::run(u"/bin/chmod"_s, {u"-R"_s, u"755"_s, inProcess});
    EXPECT_TRUE(result.succeeded()) << result.standardError.toStdString();
    // Tests still see the call, and the link's target outside the tree is left alone.
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls().front().arguments, (QStringList{u"-R"_s, u"755"_s, inProcess}));
    EXPECT_EQ(modesBelow(inProcess), modesBelow(byTool));
    // The file started as 0600. Following the link would have made it 0755 and set the owner's
    // execute bit.
    EXPECT_EQ(QFileInfo(outside).permissions() & QFileDevice::ExeOwner, QFileDevice::Permissions());

    const ToolResult missing = ToolRunner::run(u"/bin/chmod"_s, {u"-R"_s, u"755"_s, outside + u"-gone"_s});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.standardError.isEmpty());
}

TEST_F(ToolRunnerTest, ADetachedProgramGetsNoneOfOurStreams)
{
    const QString report = TestEnvironment::home() + u"/streams"_s;
    // The path after the script becomes $0. The links are read through the shell's own process id,
    // because the output of readlink itself is redirected into the file. Writing to a .part file
    // and renaming it means that once the report exists, it is complete.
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
    // From here on a call to this path gets the prepared result instead of a process. Plain and
    // detached calls are both recorded, in the order they were made.
    recorder.fake(u"/usr/bin/fake"_s, {true, 0, "out", {}});
    EXPECT_EQ(ToolRunner::run(u"/usr/bin/fake"_s, {u"a"_s}).standardOutput, QByteArray("out"));
    EXPECT_TRUE(ToolRunner::startDetached(u"/usr/bin/fake"_s, {u"b"_s}));
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, QStringList{u"a"_s});
    EXPECT_TRUE(calls[1].detached);
}

} // namespace
