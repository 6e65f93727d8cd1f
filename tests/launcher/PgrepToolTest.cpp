// The running-instance checks of generated launchers, run line by line under bash with the
// stand-in tools first on PATH, against the processes they look for and decoys that merely
// mention those processes' paths.
#include "EngineSlot.h"
#include "PrivatePids.h"
#include "ScopedProcess.h"
#include "TestEnvironment.h"

#include "PgrepTool.h"
#include "StandInTools.h"

#include "engine/VKAppScriptHelper.h"
#include "platform/core/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString AppID = u"5A1C2B3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s;

QString launcherBinary()
{
    return TestEnvironment::buildBundlePath() + u"/Contents/Resources/Launcher.app/Contents/MacOS/Launcher"_s;
}

// The lines of a launcher that define PWD_PATTERN and ask pgrep, in script order.
struct ScriptChecks
{
    QString patternLine;
    QStringList pgrepLines;
};

ScriptChecks checksOf(const QString& appName, const QString& browser = u"chrome"_s)
{
    const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
        appName, u"https://mail.example.com/"_s, browser, false, false, false, {}, AppID, {}, false);
    ScriptChecks checks;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (line.startsWith(u"PWD_PATTERN="_s))
            checks.patternLine = line;
        else if (line.contains(u"$(pgrep "_s))
            checks.pgrepLines << line;
    }
    return checks;
}

class PgrepToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_tools = TestEnvironment::home() + u"/Tools.app/Contents/Resources/LauncherTools"_s;
        ASSERT_TRUE(StandInTools::ensureToolFolder(m_tools, launcherBinary()));
    }

    // Runs the pattern line and one check line in the app's Resources, as the launcher
    // does, and returns what the check stored.
    QString runCheck(const QString& resources, const ScriptChecks& checks, const QString& line) const
    {
        const QString variable = line.trimmed().left(line.trimmed().indexOf(QLatin1Char('=')));
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PATH"_s, m_tools + u":/usr/bin:/bin"_s);
        environment.insert(u"PWD"_s, resources);
        bash.setProcessEnvironment(environment);
        bash.setWorkingDirectory(resources);
        bash.start(u"/bin/bash"_s, {u"-c"_s, checks.patternLine + QLatin1Char('\n') + line +
                                                 u"\nprintf '%s' \"$"_s + variable + QLatin1Char('"')});
        bash.closeWriteChannel();
        EXPECT_TRUE(bash.waitForFinished(TestEnvironment::PatienceMs));
        EXPECT_EQ(bash.readAllStandardError(), QByteArray());
        return QString::fromUtf8(bash.readAllStandardOutput());
    }

    QString m_tools;
};

// A program at path that runs until its input closes, started under that path.
std::unique_ptr<ScopedProcess> startAs(const QString& path)
{
    EXPECT_TRUE(FileUtils::ensureDirectory(QFileInfo(path).path()));
    EXPECT_TRUE(QFile::link(QStringLiteral(TESSAVINE_FAKE_PROCESS), path));
    auto process = std::make_unique<ScopedProcess>(path);
    EXPECT_TRUE(process->started());
    return process;
}

TEST_F(PgrepToolTest, ChecksFindTheirProgramAndNoProcessThatOnlyMentionsIt)
{
    // Names whose characters mean something in a pattern, and a plain one.
    const QStringList names{u"Mail Box"_s, u"pipe|d"_s, u"Mail (Work)"_s, u"dot.d"_s, u"back\\d"_s};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TestEnvironment::resetHome();
        ASSERT_TRUE(StandInTools::ensureToolFolder(m_tools, launcherBinary()));
        const QString resources =
            TestEnvironment::home() + u"/Applications/"_s + name + u".app/Contents/Resources"_s;
        const QString engine = resources + QLatin1Char('/') + name + u".app/Contents/MacOS/Google Chrome"_s;
        const QString helper = resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s;
        const ScriptChecks checks = checksOf(name);
        // The engine and helper checks, again in the wait for a helper without an engine,
        // and the helper check for a link.
        ASSERT_EQ(checks.pgrepLines.size(), 5) << checks.pgrepLines.join(u"\n"_s).toStdString();
        QList<QString> programs;
        for (const QString& line : checks.pgrepLines)
            programs << (line.contains(u"TessavineHelper"_s) ? helper : engine);
        ASSERT_EQ(programs.count(engine), 2);

        // Decoys: an editor and a terminal with the paths among their arguments, a program
        // whose path only starts like the engine's, another app's engine whose name differs
        // by a character that a pattern would accept.
        std::vector<std::unique_ptr<ScopedProcess>> decoys;
        const QString fake = QStringLiteral(TESSAVINE_FAKE_PROCESS);
        decoys.push_back(std::make_unique<ScopedProcess>(fake, QStringList{engine}));
        decoys.push_back(std::make_unique<ScopedProcess>(fake, QStringList{u"-e"_s, u"less "_s + helper}));
        decoys.push_back(std::make_unique<ScopedProcess>(fake, QStringList{helper}));
        decoys.push_back(startAs(engine + u" Beta"_s));
        decoys.push_back(
            startAs(resources + QLatin1Char('/') + name + u"Xapp/Contents/MacOS/Google Chrome"_s));
        for (const QString& line : checks.pgrepLines)
            EXPECT_EQ(runCheck(resources, checks, line), QString()) << line.toStdString();

        // The engine as the launcher starts it (its path as the first argument), the helper
        // as a script that the kernel starts through its interpreter.
        const auto running = startAs(engine);
        TestEnvironment::writeExecutable(helper, "#!/bin/sh\nread -r line\n");
        ScopedProcess helperProcess(helper);
        ASSERT_TRUE(helperProcess.started());
        for (qsizetype i = 0; i < checks.pgrepLines.size(); ++i) {
            const qint64 expected = programs.at(i) == engine ? running->pid() : helperProcess.pid();
            EXPECT_EQ(runCheck(resources, checks, checks.pgrepLines.at(i)), QString::number(expected))
                << checks.pgrepLines.at(i).toStdString();
        }
    }
}

// Hundreds of other processes, as on a desktop with a browser open: the list is read in
// parts on several threads, and every part's matches come back, scripts checked against
// their interpreter as before.
TEST_F(PgrepToolTest, AmongHundredsOfProcessesEveryPartsMatchesComeBack)
{
    std::vector<pid_t> fillers;
    for (int i = 0; i < 400; ++i) {
        char sleepProgram[] = "/bin/sleep";
        char seconds[] = "120";
        char* arguments[] = {sleepProgram, seconds, nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, sleepProgram, nullptr, nullptr, arguments, environ) == 0)
            fillers.push_back(pid);
    }
    ASSERT_EQ(fillers.size(), 400U);

    const QString resources = TestEnvironment::home() + u"/Applications/Mail.app/Contents/Resources"_s;
    const QString engine = resources + u"/Mail.app/Contents/MacOS/Google Chrome"_s;
    const QString helper = resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s;
    const auto first = startAs(engine);
    ScopedProcess decoy(QStringLiteral(TESSAVINE_FAKE_PROCESS), {engine});
    std::vector<std::unique_ptr<ScopedProcess>> later;
    for (int i = 0; i < 3; ++i)
        later.push_back(std::make_unique<ScopedProcess>(engine));
    TestEnvironment::writeExecutable(helper, "#!/bin/sh\nread -r line\n");
    ScopedProcess helperProcess(helper);
    ASSERT_TRUE(helperProcess.started());

    std::vector<pid_t> engines{pid_t(first->pid())};
    for (const auto& process : later)
        engines.push_back(pid_t(process->pid()));
    std::vector<pid_t> found = PgrepTool::processesStartedAs(engine.toStdString());
    std::sort(found.begin(), found.end());
    std::sort(engines.begin(), engines.end());
    EXPECT_EQ(found, engines);
    EXPECT_EQ(PgrepTool::processesStartedAs(helper.toStdString()),
              std::vector<pid_t>{pid_t(helperProcess.pid())});

    for (const pid_t pid : fillers) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// Once a session bus runs, Chromium-family browsers rewrite their command line into one text
// that begins with the installed program: the engine check still finds the app's engine by the
// profile, folder and window class it keeps, and no other app's.
TEST_F(PgrepToolTest, TheEngineCheckFindsAnEngineThatRewroteItsCommandLine)
{
    const EngineSlot mail = EngineSlot::make(TestEnvironment::home() + u"/Applications/Mail.app"_s, AppID);
    const EngineSlot other =
        EngineSlot::make(TestEnvironment::home() + u"/Applications/Other.app"_s, u"CD-34"_s);
    const ScriptChecks checks = checksOf(u"Mail"_s, u"chromium"_s);
    const QString check = checks.pgrepLines.first();
    ASSERT_TRUE(check.startsWith(u"pgrepResult=$(pgrep -f "_s)) << check.toStdString();

    const QStringList launched{u"https://mail.example/"_s, u"--args"_s, u"--user-data-dir=./../Profile"_s};
    const auto otherEngine =
        other.startRetitled(other.resources, launched + QStringList{u"--class=tessavine-CD-34"_s});
    EXPECT_EQ(runCheck(mail.resources, checks, check), QString());
    const auto engine =
        mail.startRetitled(mail.resources, launched + QStringList{u"--class=tessavine-"_s + AppID});
    EXPECT_EQ(runCheck(mail.resources, checks, check), QString::number(engine->pid()));
}

// The running-instance check raises the first id it gets: a process started later from the
// engine's program (a link's short-lived hand-off), with the lower id once ids have wrapped,
// comes after the engine.
TEST_F(PgrepToolTest, TheEarliestStartComesFirst)
{
    const EngineSlot mail = EngineSlot::make(TestEnvironment::home() + u"/Applications/Mail.app"_s, AppID);
    const std::string program = QFile::encodeName(mail.program).toStdString();
    const std::string folder = QFile::encodeName(mail.resources).toStdString();
    const std::optional<int> code = PrivatePids::runWithEngineThenHandOff(
        program, folder, [&](const PrivatePids::WrappedStarts& started) {
            const std::vector<pid_t> found = PgrepTool::processesStartedAs(program);
            if (found != std::vector<pid_t>{started.engine, started.handOff}) {
                for (const pid_t pid : found)
                    std::fprintf(stderr, "found %d\n", int(pid));
                return 5;
            }
            return 0;
        });
    if (!code)
        GTEST_SKIP() << "no private process-id namespace here";
    EXPECT_EQ(*code, 0);
}

TEST(PgrepToolLiteralTest, EscapesStandForTheirCharacter)
{
    const QList<std::pair<std::string, std::string>> cases{
        {"/a/b.app/C", "/a/b.app/C"},
        {R"(/a/pipe\|d\.app)", "/a/pipe|d.app"},
        {R"(/a/back\\d)", R"(/a/back\d)"},
        {R"(/a/\(W\) \[x\]\{2\}\*\+\?\^\$)", "/a/(W) [x]{2}*+?^$"},
        {"ends\\", "ends\\"},
    };
    for (const auto& [pattern, literal] : cases)
        EXPECT_EQ(PgrepTool::literalOf(pattern), literal) << pattern;
}

TEST_F(PgrepToolTest, OtherFormsRunTheSystemsPgrep)
{
    QProcess pgrep;
    pgrep.start(m_tools + u"/pgrep"_s, {u"-x"_s, u"no-such-process-name"_s});
    ASSERT_TRUE(pgrep.waitForFinished(TestEnvironment::PatienceMs));
    // The system's pgrep: nothing found is status 1, a usage error would be 2.
    EXPECT_EQ(pgrep.exitCode(), 1) << pgrep.readAllStandardError().toStdString();
}

} // namespace
