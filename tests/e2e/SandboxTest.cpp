// A made app's browser keeps its sandbox, for real with Debian's Chromium: started by a
// normal user, no process of the app's engine runs with --no-sandbox and its renderers are
// confined by seccomp; as root, where the browser refuses to start with its sandbox, the app
// starts too.

#include "BrowserRun.h"
#include "E2e.h"
#include "LocalSites.h"
#include "ProcessTable.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include "engine/BrowserKind.h"
#include "engine/VKBulkApp.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString AppName = u"Guarded Site"_s;
const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;
const QString Setpriv = u"/usr/bin/setpriv"_s;
// A user nobody is: the test gives it the home and nothing else.
constexpr uid_t ThrowawayUser = 61532;

struct SandboxCase
{
    const char* name;
    bool asRoot;
};

void PrintTo(const SandboxCase& value, std::ostream* out)
{
    *out << value.name;
}

// The seccomp mode the process runs in ("2" is a filter), from /proc/<pid>/status.
QString seccompMode(pid_t pid)
{
    const QByteArray status = TestEnvironment::readFile(u"/proc/%1/status"_s.arg(pid));
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("Seccomp:"))
            return QString::fromLatin1(line.mid(8).trimmed());
    return {};
}

// The browser's own processes write their switches into one string of their command line.
QStringList switchesOf(const ProcessInfo& process)
{
    return process.arguments.join(u' ').split(u' ', Qt::SkipEmptyParts);
}

bool isRenderer(const ProcessInfo& process)
{
    return switchesOf(process).contains(u"--type=renderer"_s);
}

class SandboxTest : public ::testing::TestWithParam<SandboxCase>
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        ProcessTable::killEverythingInside(TestEnvironment::home());
        if (m_user)
            ProcessTable::killEverythingInside(TestEnvironment::home(), *m_user);
    }

    std::optional<uid_t> m_user;
};

TEST_P(SandboxTest, TheEngineKeepsItsSandboxUnlessRoot)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    const bool root = ::geteuid() == 0;
    if (GetParam().asRoot && !root)
        GTEST_SKIP() << "only root can start the app as root";
    // As root the normal user is a throwaway one; otherwise it is whoever runs the test.
    if (!GetParam().asRoot && root) {
        TESSAVINE_E2E_REQUIRE(E2e::missingProgram(Setpriv, u"util-linux"_s));
        m_user = ThrowawayUser;
    }

    const XvfbDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "the virtual display did not start";
    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    sites.setPage(E2e::FirstSite, u"/guarded"_s, E2e::PlainPage);
    ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());

    const QString applications = TestEnvironment::home() + u"/Applications"_s;
    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(AppName);
    record->setAppURL(sites.address(E2e::FirstSite, u"/guarded"_s));
    record->setCreationPath(applications);
    ASSERT_NO_FATAL_FAILURE(E2e::createChromiumApp(record));
    const QString bundle = applications + QLatin1Char('/') + AppName + u".app"_s;
    const QString executable = bundle + u"/Contents/MacOS/"_s + AppName;
    const QString slotEngine = bundle + u"/Contents/Resources/"_s + AppName + u".app/Contents/MacOS/"_s +
                               BrowserKinds::forKind(ApplicationTypeChromium).displayName;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display.name());
    QString program = executable;
    QStringList arguments;
    if (m_user) {
        // The user owns the home with everything in it, its runtime folder included.
        const QString runtime = TestEnvironment::home() + u"/runtime"_s;
        ASSERT_TRUE(QDir().mkpath(runtime));
        const QString owner = u"%1:%1"_s.arg(*m_user);
        ASSERT_EQ(QProcess::execute(u"/bin/chown"_s, {u"-R"_s, owner, TestEnvironment::home()}), 0);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        program = Setpriv;
        arguments = {u"--reuid=%1"_s.arg(*m_user), u"--regid=%1"_s.arg(*m_user), u"--clear-groups"_s, u"--"_s,
                     executable};
    }
    BrowserRun app;
    ASSERT_TRUE(app.start(program, arguments, environment, TestEnvironment::home()));

    const uid_t user = m_user.value_or(::geteuid());
    QList<ProcessInfo> engines;
    ASSERT_TRUE(E2e::waitFor([&] {
        return !(engines = ProcessTable::browserStartedAs(slotEngine, EngineBinary, user)).isEmpty();
    })) << "the engine never started:\n"
        << app.outputTail().constData();
    ASSERT_TRUE(E2e::waitFor([&] { return sites.requests().contains(E2e::FirstSite + u"/guarded"_s); }))
        << "the app never showed its site:\n"
        << app.outputTail().constData();
    const ProcessInfo engine = engines.first();

    if (GetParam().asRoot) {
        EXPECT_TRUE(engine.arguments.contains(u"--no-sandbox"_s));
        return;
    }
    EXPECT_FALSE(engine.arguments.contains(u"--no-sandbox"_s)) << engine.arguments.join(u' ').toStdString();
    // The page has loaded: its renderer runs.
    QList<ProcessInfo> family;
    ASSERT_TRUE(E2e::waitFor([&] {
        family = ProcessTable::descendantsOf(engine.pid);
        return std::any_of(family.cbegin(), family.cend(), isRenderer);
    })) << "the engine started no renderer";
    for (const ProcessInfo& process : std::as_const(family)) {
        EXPECT_FALSE(switchesOf(process).contains(u"--no-sandbox"_s))
            << process.arguments.join(u' ').toStdString();
        if (isRenderer(process)) {
            EXPECT_EQ(seccompMode(process.pid), u"2"_s) << "a renderer without its seccomp filter";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RootAndNormalUser, SandboxTest,
                         ::testing::Values(SandboxCase{"NormalUser", false}, SandboxCase{"Root", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
