// The launcher's own cost: from starting a generated app's executable to the engine's exec,
// against starting the (stub) engine directly in the same rounds. The stub engine and the
// stub helper exit at once, so the difference is what the launcher adds. As users meet it:
// the registry holds 1,000 apps, and other processes run beside it (500 unless
// TESSAVINE_BENCH_PROCESSES says otherwise; a desktop with a browser open has about that
// many), since every running-instance check looks at each of them.

#include "BenchFigures.h"
#include "BenchHome.h"
#include "StandInTools.h"

#include "engine/BrowserKind.h"
#include "engine/VKAppScriptHelper.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

extern char** environ;

namespace {

const QString AppID = u"5A1C2B3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s;

constexpr int RegisteredApps = 1000;
constexpr int DefaultExtraProcesses = 500;

// Idle processes that stand for the rest of a desktop while they live.
class ExtraProcesses final
{
public:
    explicit ExtraProcesses(int count)
    {
        for (int i = 0; i < count; ++i) {
            char program[] = "/bin/sleep";
            char seconds[] = "600";
            char* argv[] = {program, seconds, nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0)
                m_pids.push_back(pid);
        }
    }
    ~ExtraProcesses()
    {
        for (const pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : m_pids)
            ::waitpid(pid, nullptr, 0);
    }
    ExtraProcesses(const ExtraProcesses&) = delete;
    ExtraProcesses& operator=(const ExtraProcesses&) = delete;
    size_t count() const { return m_pids.size(); }

private:
    std::vector<pid_t> m_pids;
};

int extraProcessCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("TESSAVINE_BENCH_PROCESSES", &ok);
    return ok && count >= 0 ? count : DefaultExtraProcesses;
}

// Runs the program to its end; returns the processor time (user and system, in ms) that it
// and every process it waited for used, which does not depend on how busy the machine is.
double runAndWait(const QString& program)
{
    const QByteArray path = QFile::encodeName(program);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    // The script reports its progress on its output; keep it out of the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A generated app in app mode whose engine and helper are /bin/true, in a private home.
class BenchApp final
{
public:
    BenchApp()
    {
        const BrowserKindInfo& chrome = BrowserKinds::forToken(u"chrome"_s);
        BrowserBundles::present(BrowserKinds::browsersFolder(),
                                {chrome.displayName, chrome.bundleIdentifier, {"/bin/true"}});

        m_bundle = m_home.path() + u"/Applications/Mail.app"_s;
        const QString resources = m_bundle + u"/Contents/Resources"_s;
        const QString source = QStringLiteral(TESSAVINE_BUNDLE_PATH "/Contents/Resources/");
        QDir().mkpath(m_bundle + u"/Contents/MacOS"_s);
        QDir().mkpath(resources + u"/TessavineHelper.app/Contents/MacOS"_s);
        QDir().mkpath(m_bundle + u"/Contents/Profile/NativeMessagingHosts"_s);
        // The native-messaging manifest a creation writes, whose host path every start rewrites.
        FileUtils::writeAtomically(
            m_bundle + u"/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"_s,
            "{\n  \"name\": \"com.quenzel.tessavine.helper\",\n  \"description\": \"Tessavine\",\n"
            "  \"path\": \"/old/tessavinemessaginghost\",\n  \"type\": \"stdio\",\n"
            "  \"allowed_origins\": [\"chrome-extension://abcdefghijklmnopabcdefghijklmnop/\"]\n}\n");
        m_executable = m_bundle + u"/Contents/MacOS/Mail"_s;
        QFile::copy(source + u"Launcher.app/Contents/MacOS/Launcher"_s, m_executable);
        QFile::copy(source + u"createEngine.sh"_s, resources + u"/createEngine.sh"_s);
        QFile::copy(source + u"AppSettings.plist"_s, resources + u"/AppSettings.plist"_s);
        QFile::link(u"/bin/true"_s, resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s);
        m_helper = resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s;
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            u"Mail"_s, u"https://mail.example/"_s, u"chrome"_s, false, false, false, {}, AppID, {}, false);
        FileUtils::writeAtomically(resources + u"/script"_s, script.toUtf8(), nullptr,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString support = qEnvironmentVariable("XDG_DATA_HOME") + u"/Tessavine"_s;
        QDir().mkpath(support);
        QVariantMap registry{{AppID, QVariantMap{{u"appID"_s, AppID}}}};
        for (int i = 1; i < RegisteredApps; ++i) {
            const QString id = u"00000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QLatin1Char('0'));
            registry.insert(id, QVariantMap{{u"appID"_s, id},
                                            {u"appPath"_s, u"/home/user/Applications/App %1.app"_s.arg(i)},
                                            {u"lastActivity"_s, u"2026-01-02  3:04:05 PM"_s}});
        }
        Plist::writeXml(support + u"/tracker.plist"_s, registry);
        m_slot = resources + u"/Mail.app"_s;
        m_engine = m_slot + u"/Contents/MacOS/Google Chrome"_s;
    }

    // Before each start: no engine copy and no helper left from the last one, so every start
    // is a full start.
    void prepareFullStart() const
    {
        QDir(m_slot).removeRecursively();
        for (int i = 0; i < 1000; ++i) {
            QProcess pgrep;
            pgrep.start(u"pgrep"_s, {u"-f"_s, m_helper});
            pgrep.waitForFinished();
            if (pgrep.exitCode() != 0)
                break;
        }
    }

    bool engineWasBuilt() const { return QFileInfo(m_engine).isSymLink(); }
    void buildEngineOnce() const { QProcess::execute(m_executable, {}); }

    QString executable() const { return m_executable; }
    QString engine() const { return m_engine; }

private:
    BenchHome m_home;
    QString m_bundle;
    QString m_executable;
    QString m_helper;
    QString m_slot;
    QString m_engine;
};

BenchApp& app()
{
    static BenchApp instance;
    return instance;
}

double wallMsOf(const QString& program, double* processorMs)
{
    const double start = BenchFigures::nowMs();
    *processorMs = runAndWait(program);
    return BenchFigures::nowMs() - start;
}

// One more full start, traced: the programs the launch executes (successful execve calls) and
// the processes it makes (every process that forks, executes or exits), its own included. Nothing when strace
// is not installed.
std::optional<std::pair<int, int>> tracedStarts()
{
    const QString strace = u"/usr/bin/strace"_s;
    if (!QFileInfo(strace).isExecutable())
        return std::nullopt;
    app().prepareFullStart();
    const QString log =
        QDir::tempPath() + u"/tessavine-bench-execve-%1.txt"_s.arg(QCoreApplication::applicationPid());
    QProcess traced;
    traced.setStandardOutputFile(QProcess::nullDevice());
    traced.setStandardErrorFile(QProcess::nullDevice());
    traced.start(strace, {u"-f"_s, u"-qq"_s, u"-e"_s, u"trace=%process"_s, u"-o"_s, log, app().executable()});
    traced.waitForFinished(60000);
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    int execs = 0;
    QSet<QByteArray> processes;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        processes.insert(line.left(line.indexOf(' ')));
        // A call interrupted by another process's is written in two parts.
        if ((line.contains(" execve(") || line.contains("<... execve resumed>")) && line.endsWith("= 0"))
            ++execs;
    }
    file.remove();
    return std::pair{execs, int(processes.size())};
}

// Each round starts the stub engine directly, then the app from its executable, so both see
// the same load; the overhead is the difference of the medians.
void launchOverhead(benchmark::State& state)
{
    const ExtraProcesses others(extraProcessCount());
    app().prepareFullStart();
    app().buildEngineOnce();
    std::vector<double> direct;
    std::vector<double> launched;
    std::vector<double> processor;
    for (auto _ : state) {
        // The engine's slot is there from the last start (or the first build).
        double unused = 0;
        direct.push_back(wallMsOf(app().engine(), &unused));
        app().prepareFullStart();
        double processorMs = 0;
        const double wall = wallMsOf(app().executable(), &processorMs);
        state.SetIterationTime(wall / 1000.0);
        if (!app().engineWasBuilt()) {
            state.SkipWithError("the launcher did not reach the engine");
            break;
        }
        launched.push_back(wall);
        processor.push_back(processorMs);
    }
    BenchFigures::report(state, "engine_direct", direct);
    BenchFigures::report(state, "app_to_engine", launched);
    BenchFigures::report(state, "launcher_cpu", processor);
    state.counters["overhead_ms"] = BenchFigures::median(launched) - BenchFigures::median(direct);
    if (const auto starts = tracedStarts()) {
        state.counters["execs_per_launch"] = starts->first;
        state.counters["processes_per_launch"] = starts->second;
    }
    state.SetLabel(std::to_string(others.count()) + " other processes, " + std::to_string(RegisteredApps) +
                   " registered apps");
}
BENCHMARK(launchOverhead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

} // namespace
