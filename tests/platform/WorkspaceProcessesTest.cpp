/*
 * Checks how a running app is found from its bundle folder and how its end is noticed, using real
 * processes. Most tests put a small fake program into an apps folder under the test home, start
 * it, and compare the process found with the one started. Others imitate an engine that rewrote
 * its command line, reused process ids, a process of another user and a zombie. Starting a program
 * takes effect with a delay, so tests that fork by hand poll until the new process can be seen
 * before they judge the result.
 */
#include "EngineSlot.h"
#include "PrivatePids.h"
#include "ScopedProcess.h"
#include "TestEnvironment.h"

#include "platform/base/ProcessFiles.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The build passes in the path of the helper program, which runs until its standard input is
// closed.
const QString FakeProcess = QStringLiteral(TESSAVINE_FAKE_PROCESS);

QString appsFolder()
{
    return TestEnvironment::home() + u"/Apps"_s;
}

// Decides which evidence ties a process to the bundle. With Copy the executable itself lies
// inside. With Link the system resolves the executable to its target outside, so just the first
// argument still names the bundle. Outside gives neither.
enum class Placement
{
    Copy,
    Link,
    Outside
};

// Puts the fake process at path inside the apps folder, as a copy or as a link to it.
QString place(Placement placement, const QString& relativePath)
{
    // The relative path is ignored here, so rows with this placement leave it empty.
    if (placement == Placement::Outside)
        return FakeProcess;
    const QString path = appsFolder() + QLatin1Char('/') + relativePath;
    // Two starts in one case may share a path. The second uses the file that is already there,
    // which the first process may be running and which could then not be overwritten.
    if (!QFileInfo::exists(path)) {
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_TRUE(FileUtils::ensureDirectory(QFileInfo(path).path()));
        const bool placed = placement == Placement::Copy ? FileUtils::copyItem(FakeProcess, path)
                                                         : FileUtils::createSymbolicLink(path, FakeProcess);
        EXPECT_TRUE(placed) << qPrintable(path);
    }
    return path;
}

class WorkspaceProcessesTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

struct Start
{
    Placement placement;
    const char* path;
    QStringList arguments;
};

// One search: the processes to start, in order, then the bundle asked for, relative to the apps
// folder. An empty executableName accepts any main program of the bundle; a given one must match.
struct FindCase
{
    const char* name;
    std::vector<Start> starts;
    const char* query;
    int expected; // index into starts, or -1 for none
    QString executableName = {};
};

TEST_F(WorkspaceProcessesTest, FindsTheMainProcessStartedFromTheBundle)
{
    const char* engine = "Docs.app/Contents/MacOS/Engine";
    const std::vector<FindCase> cases = {
        {"executable inside", {{Placement::Copy, engine, {}}}, "Docs.app", 0},
        {"first argument inside, binary elsewhere", {{Placement::Link, engine, {}}}, "Docs.app", 0},
        {"query with a trailing slash", {{Placement::Copy, engine, {}}}, "Docs.app/", 0},
        {"query through a linked folder", {{Placement::Copy, engine, {}}}, "Linked/Docs.app", 0},
        {"browser helpers are passed over",
         {{Placement::Copy, engine, {u"--type=renderer"_s}},
          {Placement::Copy, engine, {u"--no-first-run"_s}}},
         "Docs.app",
         1},
        {"only browser helpers run", {{Placement::Copy, engine, {u"--type=gpu-process"_s}}}, "Docs.app", -1},
        {"a sibling whose name starts alike",
         {{Placement::Copy, "Docs.app2/Contents/MacOS/Engine", {}}},
         "Docs.app",
         -1},
        {"a process outside the bundle", {{Placement::Outside, "", {}}}, "Docs.app", -1},
        {"the named program, not another one of the bundle",
         {{Placement::Copy, "Docs.app/Contents/MacOS/Inner", {}}, {Placement::Link, engine, {}}},
         "Docs.app",
         1,
         u"Engine"_s},
        {"the named program as a copy", {{Placement::Copy, engine, {}}}, "Docs.app", 0, u"Engine"_s},
        // A blank inside an argument as started is no switch's start: this is the app itself.
        {"a bundle whose name holds a helper's switch",
         {{Placement::Copy,
           "Notes --type=work.app/Contents/MacOS/Engine",
           {u"--user-data-dir=./../Profile"_s}}},
         "Notes --type=work.app",
         0,
         u"Engine"_s},
        {"only another program of the bundle runs",
         {{Placement::Copy, "Docs.app/Contents/MacOS/Inner", {}}},
         "Docs.app",
         -1,
         u"Engine"_s},
    };
    for (const FindCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each row gets a fresh home, so programs and links placed for the previous row cannot be
        // found again.
        TestEnvironment::resetHome();
        ASSERT_TRUE(FileUtils::ensureDirectory(appsFolder()));
        // The link points back at the folder that contains it, so "Linked/Docs.app" and "Docs.app"
        // are the same bundle under two paths.
        ASSERT_TRUE(FileUtils::createSymbolicLink(TestEnvironment::home() + u"/Apps/Linked"_s, appsFolder()));
        std::vector<std::unique_ptr<ScopedProcess>> processes;
        for (const Start& start : test.starts) {
            // Started in the order of the row, so positions here match the expected index. In the
            // row with browser helpers, 0 is the renderer and 1 the main process, and 1 is
            // expected.
            processes.push_back(std::make_unique<ScopedProcess>(
                place(start.placement, QString::fromUtf8(start.path)), start.arguments));
            ASSERT_TRUE(processes.back()->started());
        }

        const auto found = Workspace::findApplicationProcess(
            appsFolder() + QLatin1Char('/') + QString::fromUtf8(test.query), test.executableName);
        // Handled before the lookup below, because -1 converted to size_t would be an index far
        // out of range.
        if (test.expected < 0) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->pid, processes.at(size_t(test.expected))->pid());
        EXPECT_TRUE(Workspace::isRunning(*found));
    }
}

TEST_F(WorkspaceProcessesTest, AnEngineThatRewroteItsCommandLineIsFoundByWhatItKeeps)
{
    ASSERT_TRUE(FileUtils::ensureDirectory(appsFolder()));
    const EngineSlot mail = EngineSlot::make(appsFolder() + u"/Mail.app"_s, u"AB-12"_s);
    const EngineSlot other = EngineSlot::make(appsFolder() + u"/Other.app"_s, u"CD-34"_s);
    // These arguments are the same for all three processes; what tells them apart is the --class
    // value, which carries the slot's id, and the --type switch of the renderer.
    const QStringList launched{u"https://mail.example/"_s, u"--args"_s, u"--user-data-dir=./../Profile"_s};
    // Another app's engine, and this app's renderer, rewritten the same way.
    const auto otherEngine =
        other.startRetitled(other.resources, launched + QStringList{u"--class=tessavine-CD-34"_s});
    const auto renderer = mail.startRetitled(
        mail.resources, launched + QStringList{u"--type=renderer"_s, u"--class=tessavine-AB-12"_s});
    // Asked before the right engine exists, so a false match cannot hide behind the true one. The
    // other engine carries CD-34 instead of AB-12; the renderer carries AB-12 but is a helper.
    EXPECT_FALSE(Workspace::findApplicationProcess(mail.slot, u"Chromium"_s).has_value());

    const auto engine =
        mail.startRetitled(mail.resources, launched + QStringList{u"--class=tessavine-AB-12"_s});
    const auto found = Workspace::findApplicationProcess(mail.slot, u"Chromium"_s);
    ASSERT_TRUE(found.has_value()) << "the engine of one text was not found";
    EXPECT_EQ(found->pid, engine->pid());
    // Shows that the other engine can be found through its own slot, so it was passed over above
    // because it belongs elsewhere, not because it was unreadable.
    const auto otherFound = Workspace::findApplicationProcess(other.slot, u"Chromium"_s);
    ASSERT_TRUE(otherFound.has_value());
    EXPECT_EQ(otherFound->pid, otherEngine->pid());
}

// Once ids have wrapped, a process started later from the engine's program (the short-lived
// hand-off of a link to the running engine) may have the lower id: the earlier start is the
// engine.
TEST_F(WorkspaceProcessesTest, OfTwoProcessesOfTheProgramTheEarlierStartIsFound)
{
    ASSERT_TRUE(FileUtils::ensureDirectory(appsFolder()));
    const EngineSlot mail = EngineSlot::make(appsFolder() + u"/Mail.app"_s, u"AB-12"_s);
    const std::string program = QFile::encodeName(mail.program).toStdString();
    const std::string folder = QFile::encodeName(mail.resources).toStdString();
    // The callback reports through its return code and stderr, not through test assertions: 5
    // means nothing was found, 6 the wrong process, 0 success. No code at all means the scenario
    // could not be set up, and the test is skipped.
    const std::optional<int> code = PrivatePids::runWithEngineThenHandOff(
        program, folder, [&](const PrivatePids::WrappedStarts& started) {
            const auto found = Workspace::findApplicationProcess(mail.slot, u"Chromium"_s);
            if (!found) {
                std::fprintf(stderr, "nothing found\n");
                return 5;
            }
            if (found->pid != started.engine) {
                std::fprintf(stderr, "found %lld, the later start, not the engine %d\n", found->pid,
                             int(started.engine));
                return 6;
            }
            return 0;
        });
    if (!code)
        GTEST_SKIP() << "no private process-id namespace here";
    EXPECT_EQ(*code, 0);
}

TEST_F(WorkspaceProcessesTest, WatchCallsBackOnceWhenTheProcessEnds)
{
    // Both ways of watching must behave alike. The second pass starts the copy that the first one
    // left in place.
    for (const auto method : {Workspace::ExitWatch::Automatic, Workspace::ExitWatch::Polling}) {
        SCOPED_TRACE(int(method));
        ScopedProcess engine(place(Placement::Copy, u"Docs.app/Contents/MacOS/Engine"_s));
        ASSERT_TRUE(engine.started());
        const auto found = Workspace::findApplicationProcess(appsFolder() + u"/Docs.app"_s);
        ASSERT_TRUE(found.has_value());

        QObject context;
        int calls = 0;
        Workspace::watchProcessExit(
            *found, &context, [&calls] { ++calls; }, method);
        // Gives a wrongly early callback the chance to arrive while the process is still alive.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 0) << "the process still runs";

        engine.closeInput();
        EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return calls > 0; }));
        EXPECT_FALSE(Workspace::isRunning(*found));
        // One more round of events after the first call would bring out a second one.
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(WorkspaceProcessesTest, WatchOfAProcessThatHasEndedCallsBackLater)
{
    ScopedProcess engine(place(Placement::Copy, u"Docs.app/Contents/MacOS/Engine"_s));
    const auto found = Workspace::findApplicationProcess(appsFolder() + u"/Docs.app"_s);
    ASSERT_TRUE(found.has_value());
    engine.closeInput();
    ASSERT_TRUE(engine.waitForFinished());

    // Ended, and a running process whose id is the same but whose start time differs: the
    // watched process is gone either way.
    const RunningProcess reused{QCoreApplication::applicationPid(), found->startTime + 1};
    // The second entry pairs this test's own id, which is certainly running, with a start time
    // later than its own. A watch that compared ids alone would wait for the test itself to end
    // and never call back.
    for (const RunningProcess& gone : {*found, reused}) {
        for (const auto method : {Workspace::ExitWatch::Automatic, Workspace::ExitWatch::Polling}) {
            QObject context;
            int calls = 0;
            Workspace::watchProcessExit(
                gone, &context, [&calls] { ++calls; }, method);
            // Even for a process already gone, the callback has to come from the event loop, so a
            // caller can finish its own setup first.
            EXPECT_EQ(calls, 0) << "never called before the caller has returned";
            EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return calls == 1; }));
        }
    }
}

// Only this user's processes are this user's apps: another user may run a program of the same
// path (a folder of apps shared by several users).
TEST_F(WorkspaceProcessesTest, AnotherUsersProcessOfTheBundleIsNotTheApp)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "starting a process as another user needs root";
    ASSERT_TRUE(FileUtils::ensureDirectory(appsFolder()));
    // Encoded before the fork, so the child needs nothing but the finished bytes.
    const QByteArray shown = QFile::encodeName(appsFolder() + u"/Docs.app/Contents/MacOS/Engine"_s);
    // Started as the first argument shows it, whoever runs it.
    const auto startAs = [&](uid_t user) {
        const pid_t child = ::fork();
        // The child makes system calls only and leaves through _exit, so it never runs the test
        // program's cleanup. The group is changed before the user, because after giving up root it
        // could no longer be changed. The program run is sleep; just its first argument points
        // into the bundle.
        if (child == 0) {
            if (::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0)
                ::_exit(126);
            ::execl("/bin/sleep", shown.constData(), "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    };
    const auto stop = [](pid_t child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    };
    const QString bundle = appsFolder() + u"/Docs.app"_s;
    const uid_t nobody = 65534;
    // The foreign process is started first, so a search that ignored owners and preferred the
    // earlier start would return this one.
    const pid_t other = startAs(nobody);
    ASSERT_GT(other, 0);
    const pid_t own = startAs(::getuid());
    ASSERT_GT(own, 0);
    // Right after fork a child still shows the test's own user and command line, so both are
    // polled until the new ones appear. The result is asserted after both children are stopped, as
    // a failed ASSERT would return and leave them running.
    const bool both = TestEnvironment::processEventsUntil([&] {
        return ProcessFiles::owner(other) == nobody &&
               ProcessFiles::commandLine(other, 4096).starts_with(shown.toStdString()) &&
               ProcessFiles::commandLine(own, 4096).starts_with(shown.toStdString());
    });
    const auto found = Workspace::findApplicationProcess(bundle);
    stop(own);
    // With the own process killed and reaped, the foreign one is the sole candidate left, and the
    // answer must be none.
    const auto foundAlone = Workspace::findApplicationProcess(bundle);
    stop(other);
    ASSERT_TRUE(both) << "both processes started";
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pid, own);
    EXPECT_FALSE(foundAlone.has_value()) << "another user's process was taken for the app";
}

TEST_F(WorkspaceProcessesTest, AnEndedProcessThatIsNotYetReapedDoesNotRun)
{
    const QString program = place(Placement::Copy, u"Docs.app/Contents/MacOS/Engine"_s);
    int input[2];
    // With O_CLOEXEC the child loses both original pipe ends at exec and keeps just the duplicate
    // on its standard input. If it kept the writing end, it would never see its input close and
    // would not end.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    const QByteArray path = QFile::encodeName(program);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::execl(path.constData(), path.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    // Until exec has happened the child is still running the test program, so the search is
    // repeated until the bundle's process appears.
    const auto found = TestEnvironment::processEventsUntil(
        [&] { return Workspace::findApplicationProcess(appsFolder() + u"/Docs.app"_s).has_value(); });
    // Searched again to keep the process itself. The pipe is closed before the assertion, so the
    // child ends even if that fails.
    const auto process = Workspace::findApplicationProcess(appsFolder() + u"/Docs.app"_s);
    ::close(input[1]);
    ASSERT_TRUE(found && process.has_value());
    EXPECT_EQ(process->pid, child);

    // Nobody has waited for the child: it stays a zombie until the waitpid below.
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return !Workspace::isRunning(*process); }));
    // WNOWAIT looks at the ended child without reaping it, and WNOHANG keeps the call from
    // blocking. Getting its id back proves that it was still a zombie when isRunning() said no, so
    // the answer did not come from the id having disappeared.
    siginfo_t info{};
    EXPECT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(info.si_pid, child) << "the child was still unreaped";
    ::waitpid(child, nullptr, 0);
}

} // namespace
