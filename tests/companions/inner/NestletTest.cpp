// Nestlet's verification and opening, driven in process with the tools recorded.

#include "GeneratedAppLayout.h"
#include "TestEnvironment.h"

#include "companions/inner/AppDelegate.h"

#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A tool that started, exited with 0 and wrote nothing to standard output or standard error.
const ToolResult Silent{true, 0, {}, {}};

class NestletTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

// Returns how often the delegate asks to terminate during the action or in the event pass after
// it, so a request queued by the action counts too. The connection is cut before returning because
// the lambda refers to the local count.
int countTerminations(AppDelegate& delegate, const std::function<void()>& action)
{
    int count = 0;
    const QMetaObject::Connection connection =
        QObject::connect(&delegate, &AppDelegate::terminationRequested, [&count] { ++count; });
    action();
    QCoreApplication::processEvents();
    QObject::disconnect(connection);
    return count;
}

// Dropping Nestlet, MacOS, Contents, the inner Example.app, Resources and Contents leaves
// /Applications/Example.app. The touched bundle is only three levels up. Both tools are faked, so
// the paths need not exist.
TEST_F(NestletTest, FindsTheGeneratedAppSixLevelsAboveItsExecutable)
{
    ToolRecorder tools;
    tools.fake(AppDelegate::TouchTool, Silent);
    tools.fake(AppDelegate::VerifyTool, Silent);
    AppDelegate delegate(
        u"/Applications/Example.app/Contents/Resources/Example.app/Contents/MacOS/Nestlet"_s);

    EXPECT_TRUE(delegate.appOkayToLaunch());
    EXPECT_EQ(delegate.outerAppURL(), u"/Applications/Example.app"_s);
    const auto calls = tools.calls();
    // The size is asserted before indexing, and the indexes fix the order: touch first, then the
    // verification.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].program, u"/usr/bin/touch"_s);
    EXPECT_EQ(calls[0].arguments, QStringList{u"/Applications/Example.app/Contents/Resources/Example.app"_s});
    EXPECT_EQ(calls[1].program, u"/usr/bin/codesign"_s);
    EXPECT_EQ(calls[1].arguments, QStringList({u"--verify"_s, u"/Applications/Example.app"_s}));
}

// Standard output alone decides about the verification: exit code 3 with a complaint on standard
// error still opens the app, while exit code 0 with "not signed" does not. A default ToolResult
// stands for a tool that could not start; that blocks the opening for the verification but not for
// touch.
TEST_F(NestletTest, OpensTheGeneratedAppOnlyWhenVerificationPrintsNothing)
{
    struct Case
    {
        const char* name;
        // Runs after the app is installed and its executable faked, so a case can replace a tool's
        // result or damage the bundle.
        std::function<void(const GeneratedAppLayout&, ToolRecorder&)> arrange;
        bool opened;
        const char* printed; // the start of the one printed line, or nullptr for none
    };
    const std::vector<Case> cases = {
        {"verification silent", [](auto&, auto&) {}, true, nullptr},
        {"verification complains on standard error and fails",
         [](auto&, ToolRecorder& tools) {
             tools.fake(AppDelegate::VerifyTool, {true, 3, {}, "a sealed resource is missing"});
         },
         true, nullptr},
        {"verification writes to standard output",
         [](auto&, ToolRecorder& tools) {
             tools.fake(AppDelegate::VerifyTool, {true, 0, "not signed", {}});
         },
         false, nullptr},
        {"verification tool cannot start",
         [](auto&, ToolRecorder& tools) { tools.fake(AppDelegate::VerifyTool, ToolResult{}); }, false,
         "Could not start /usr/bin/codesign"},
        {"touch tool cannot start",
         [](auto&, ToolRecorder& tools) { tools.fake(AppDelegate::TouchTool, ToolResult{}); }, true,
         "Could not start /usr/bin/touch"},
        {"generated app without a runnable executable",
         [](const GeneratedAppLayout& app, auto&) {
             // A failed assertion here leaves only the lambda, and the case would go on.
             ASSERT_TRUE(QFile::remove(app.bundlePath() + u"/Contents/Info.plist"_s));
         },
         false, "error: The application \""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // SetUp runs once for the whole test, so each case has to clear the home left by the one
        // before.
        TestEnvironment::resetHome();
        const GeneratedAppLayout app(u"Docs"_s);
        ASSERT_TRUE(app.installCompanion(u"Nestlet.app"_s, u"Docs.app"_s));
        const QString outerExecutable = app.bundlePath() + u"/Contents/MacOS/Docs"_s;
        ToolRecorder tools;
        // Lets the opening show up as a recorded call, which is looked for below.
        tools.fake(outerExecutable, Silent);
        test.arrange(app, tools);
        LogCapture log;

        AppDelegate delegate(app.engineSlotPath() + u"/Contents/MacOS/Nestlet"_s);
        const int terminations =
            countTerminations(delegate, [&] { delegate.applicationDidFinishLaunching(); });

        bool opened = false;
        // Only a detached call counts as opening, since the app has to outlive Nestlet.
        for (const ToolRunner::Call& call : tools.calls())
            opened |= call.program == outerExecutable && call.detached;
        EXPECT_EQ(opened, test.opened);
        // Nestlet must ask to end in every case, whether or not the app was opened.
        EXPECT_GE(terminations, 1);
        const QStringList printed = log.printLines();
        if (test.printed) {
            // Asserted, not expected, because first() needs a line to return.
            ASSERT_EQ(printed.size(), 1) << qPrintable(printed.join(QLatin1Char('\n')));
            EXPECT_TRUE(printed.first().startsWith(QString::fromUtf8(test.printed)))
                << qPrintable(printed.first());
        } else {
            EXPECT_TRUE(printed.isEmpty()) << qPrintable(printed.join(QLatin1Char('\n')));
        }
    }
}

// With a null path, launchOuterApp must still request termination, and neither call may reach a
// tool.
TEST_F(NestletTest, WithoutItsOwnPathItOnlyEnds)
{
    ToolRecorder tools;
    AppDelegate delegate{QString()};
    EXPECT_GE(countTerminations(delegate, [&] { delegate.launchOuterApp(); }), 1);
    EXPECT_FALSE(delegate.appOkayToLaunch());
    EXPECT_TRUE(tools.calls().empty());
}

} // namespace
