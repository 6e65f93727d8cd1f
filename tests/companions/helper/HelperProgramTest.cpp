// The real helper program beside fake engines and hosts in a generated app of the test's home.

#include "EngineSlot.h"
#include "GeneratedAppLayout.h"
#include "ProcessHandles.h"
#include "ScopedProcess.h"
#include "TestEnvironment.h"

#include "companions/channel/HelperQuitMessage.h"
#include "companions/channel/Kessling.h"

#include "platform/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString FakeProcess = QStringLiteral(TESSAVINE_FAKE_PROCESS);
const QString EngineExecutable = u"Contents/MacOS/Google Chrome"_s;

class HelperProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // A generated app with the companions and an engine copy (the fake process) in its slot.
    static GeneratedAppLayout makeApp(const QString& name)
    {
        GeneratedAppLayout app(name);
        EXPECT_TRUE(app.installCompanion(u"TessavineHelper.app"_s));
        EXPECT_TRUE(app.installCompanion(u"Nestlet.app"_s));
        EXPECT_TRUE(
            app.installProgram(FakeProcess, u"Contents/Resources/"_s + name + u".app/"_s + EngineExecutable));
        return app;
    }
    static QString helperProgram(const GeneratedAppLayout& app)
    {
        return app.resourcesPath() + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s;
    }
    static QString engineProgram(const GeneratedAppLayout& app)
    {
        return app.engineSlotPath() + QLatin1Char('/') + EngineExecutable;
    }
    static bool holdsNestletCopy(const GeneratedAppLayout& app)
    {
        const QString slot = app.engineSlotPath();
        return Plist::readDictionary(slot + u"/Contents/Info.plist"_s).value(u"CFBundleIdentifier"_s) ==
                   u"com.Quenzel.TessavineX.Nestlet"_s &&
               TestEnvironment::readFile(slot + u"/Contents/Resources/icon.icns"_s) == app.iconBytes() &&
               !QFileInfo::exists(slot + QLatin1Char('/') + EngineExecutable) &&
               !QFileInfo::exists(slot.chopped(4) + u"-temp.app"_s);
    }
    // Ends the engine the helper watches and waits for the helper to finish its work.
    static void quitEngineAndWait(ScopedProcess& engine, ScopedProcess& helper)
    {
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return holdsProcessHandle(helper.pid()); }))
            << "the helper never found the engine";
        engine.closeInput();
        ASSERT_TRUE(engine.waitForFinished());
        ASSERT_TRUE(helper.waitForFinished()) << "the helper did not end by itself";
        EXPECT_EQ(helper.process().exitStatus(), QProcess::NormalExit);
    }
};

TEST_F(HelperProgramTest, TellsTheHostAndRebuildsTheSlotOnceTheEngineQuits)
{
    const GeneratedAppLayout app = makeApp(u"Docs"_s);
    QStringList messages;
    Kessling listener(HelperQuitMessage::GroupIdentifier, QString());
    listener.listenForMessageWithIdentifier(
        HelperQuitMessage::Identifier,
        [&](const KesslingMessage& message) { messages << message.value_or(u"(none)"_s); });

    ScopedProcess engine(engineProgram(app));
    // The launcher that started the helper is gone long before the engine quits: nobody reads
    // what the helper prints.
    ScopedProcess helper(helperProgram(app), {u"Docs"_s, u"Google Chrome"_s}, [] {
        int unread[2];
        if (::pipe(unread) == 0) {
            ::dup2(unread[1], STDOUT_FILENO);
            ::close(unread[0]);
            ::close(unread[1]);
        }
        ::signal(SIGPIPE, SIG_DFL);
    });
    ASSERT_TRUE(engine.started() && helper.started());
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return holdsProcessHandle(helper.pid()); }));
    // While the engine runs, the helper only waits.
    EXPECT_TRUE(QFileInfo::exists(engineProgram(app)));
    EXPECT_TRUE(helper.isRunning());
    EXPECT_TRUE(messages.isEmpty());

    quitEngineAndWait(engine, helper);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !messages.isEmpty(); }));
    const QString slot = QFileInfo(app.resourcesPath()).canonicalFilePath() + u"/Docs.app"_s;
    EXPECT_EQ(messages, QStringList{u"TessavineHelperQuit;"_s + slot});
    EXPECT_TRUE(holdsNestletCopy(app));
}

TEST_F(HelperProgramTest, WithoutAChannelEndsTheHostStartedFromItsExactPath)
{
    // Characters of regular expressions in the path: unescaped, the pattern would also match
    // the decoy's path.
    const GeneratedAppLayout app = makeApp(u"Mail+ (Work)"_s);
    ASSERT_TRUE(app.installProgram(FakeProcess, u"Contents/Resources/tessavinemessaginghost"_s));
    const GeneratedAppLayout decoy(u"Maill Work_"_s);
    ASSERT_TRUE(decoy.installProgram(FakeProcess, u"Contents/Resources/tessavinemessaginghost"_s));
    // The channel's message folder cannot be made.
    TestEnvironment::writeFile(qEnvironmentVariable("XDG_DATA_HOME") + u"/tessavinemessaginghost"_s,
                               "not a folder");

    ScopedProcess host(app.resourcesPath() + u"/tessavinemessaginghost"_s);
    ScopedProcess decoyHost(decoy.resourcesPath() + u"/tessavinemessaginghost"_s);
    ScopedProcess engine(engineProgram(app));
    ScopedProcess helper(helperProgram(app), {u"Mail+ (Work)"_s, u"Google Chrome"_s});
    ASSERT_TRUE(host.started() && decoyHost.started() && engine.started() && helper.started());

    quitEngineAndWait(engine, helper);
    EXPECT_TRUE(host.waitForFinished()) << "the host was not ended";
    EXPECT_TRUE(decoyHost.isRunning()) << "another app's host was ended";
    EXPECT_TRUE(holdsNestletCopy(app));
}

// Once a session bus runs, Chromium-family browsers rewrite their command line into one text
// that begins with the installed program: the helper finds the engine by the profile, folder
// and window class it keeps, watches it, and rebuilds the slot when it quits.
TEST_F(HelperProgramTest, WatchesAnEngineThatRewroteItsCommandLine)
{
    GeneratedAppLayout app(u"Docs"_s);
    ASSERT_TRUE(app.installCompanion(u"TessavineHelper.app"_s));
    ASSERT_TRUE(app.installCompanion(u"Nestlet.app"_s));
    const EngineSlot slot = EngineSlot::make(app.bundlePath(), u"AB-12"_s);
    const auto engine = slot.startRetitled(
        slot.resources, {u"--args"_s, u"--user-data-dir=./../Profile"_s, u"--class=tessavine-AB-12"_s});

    ScopedProcess helper(helperProgram(app), {u"Docs"_s, u"Chromium"_s});
    ASSERT_TRUE(helper.started());
    quitEngineAndWait(*engine, helper);
    EXPECT_TRUE(holdsNestletCopy(app));
}

TEST_F(HelperProgramTest, EndsAtOnceWithoutUsableArgumentsAndChangesNothing)
{
    const GeneratedAppLayout app = makeApp(u"Docs"_s);
    ScopedProcess engine(engineProgram(app));
    ASSERT_TRUE(engine.started());
    const QList<QStringList> cases = {
        {},
        {u"Docs"_s},
        {u"Docs"_s, QString()},
        {u"../Resources/Docs"_s, u"Google Chrome"_s},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(qPrintable(arguments.join(QLatin1Char('|'))));
        ScopedProcess helper(helperProgram(app), arguments);
        ASSERT_TRUE(helper.started());
        EXPECT_TRUE(helper.waitForFinished());
        EXPECT_EQ(helper.process().exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(QFileInfo::exists(engineProgram(app)));
    }
    EXPECT_TRUE(engine.isRunning());
}

TEST_F(HelperProgramTest, EndsAfterTheSearchWindowWhenNoEngineRuns)
{
    const GeneratedAppLayout app = makeApp(u"Docs"_s);
    // The same program runs, but from another app: it is not this app's engine.
    const GeneratedAppLayout other(u"Other"_s);
    ASSERT_TRUE(other.installProgram(FakeProcess, u"Contents/Resources/Docs.app/"_s + EngineExecutable));
    ScopedProcess otherEngine(other.engineSlotPath() + QLatin1Char('/') + EngineExecutable);

    ScopedProcess helper(helperProgram(app), {u"Docs"_s, u"Google Chrome"_s});
    ASSERT_TRUE(helper.started());
    // The window is 5 s after a first wait of 0.1 s.
    EXPECT_TRUE(helper.waitForFinished(15000));
    EXPECT_TRUE(QFileInfo::exists(engineProgram(app)));
    EXPECT_FALSE(QFileInfo::exists(app.resourcesPath() + u"/Docs-temp.app"_s));
}

} // namespace
