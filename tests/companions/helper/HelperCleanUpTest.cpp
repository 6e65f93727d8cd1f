// The helper's start-up and clean-up, driven in process with the tools recorded.

#include "GeneratedAppLayout.h"
#include "TestEnvironment.h"

#include "companions/channel/HelperQuitMessage.h"
#include "companions/channel/Kessling.h"
#include "companions/helper/AppDelegate.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const HelperTiming Immediate{0ms, 0ms, 0ms, 0ms};
const ToolResult Silent{true, 0, {}, {}};

// Counts the helper's termination requests, which arrive queued on this thread.
class TerminationCounter
{
public:
    explicit TerminationCounter(AppDelegate& delegate)
    {
        QObject::connect(&delegate, &AppDelegate::terminationRequested, [this] { ++m_count; });
    }
    int settle()
    {
        TestEnvironment::processEventsUntil([this] { return m_count > 0; });
        QCoreApplication::processEvents();
        return m_count;
    }

private:
    int m_count = 0;
};

QStringList programs(const ToolRecorder& recorder)
{
    QStringList result;
    for (const ToolRunner::Call& call : recorder.calls())
        result << call.program;
    return result;
}

bool holdsNestletCopy(const GeneratedAppLayout& app)
{
    const QString slot = app.engineSlotPath();
    const QVariantMap info = Plist::readDictionary(slot + QStringLiteral("/Contents/Info.plist"));
    return !QFileInfo(slot).isSymLink() &&
           info.value(QStringLiteral("CFBundleIdentifier")) ==
               QStringLiteral("com.Quenzel.TessavineX.Nestlet") &&
           QFileInfo(slot + QStringLiteral("/Contents/MacOS/Nestlet")).isExecutable() &&
           TestEnvironment::readFile(slot + QStringLiteral("/Contents/Resources/icon.icns")) ==
               app.iconBytes();
}

// Makes the channel's message folder impossible to create.
void blockChannel()
{
    TestEnvironment::writeFile(
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/tessavinemessaginghost"), "not a folder");
}

class HelperCleanUpTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // A generated app "Docs" whose engine copy sits in its slot, with the Nestlet template.
    static GeneratedAppLayout makeApp(const QString& name = QStringLiteral("Docs"))
    {
        GeneratedAppLayout app(name);
        EXPECT_TRUE(app.installCompanion(QStringLiteral("Nestlet.app")));
        TestEnvironment::writeFile(app.engineSlotPath() + QStringLiteral("/Contents/MacOS/Google Chrome"),
                                   "engine");
        return app;
    }
    static QStringList arguments(const QString& name = QStringLiteral("Docs"))
    {
        return {QStringLiteral("TessavineHelper"), name, QStringLiteral("Google Chrome")};
    }
};

TEST_F(HelperCleanUpTest, RebuildsTheEngineSlotOrStopsWhereAStepFails)
{
    const QString Codesign = AppDelegate::CodesignTool;
    const QString Xattr = AppDelegate::XattrTool;
    const QString Touch = AppDelegate::TouchTool;
    const QString outside = TestEnvironment::home() + QStringLiteral("/Outside");
    struct Case
    {
        const char* name;
        std::function<void(const GeneratedAppLayout&, ToolRecorder&)> arrange;
        bool slotHoldsNestlet;
        bool temporaryLeft;
        QStringList tools;
    };
    const auto temporaryOf = [](const GeneratedAppLayout& app) -> QString {
        return app.resourcesPath() + QStringLiteral("/Docs-temp.app");
    };
    const std::vector<Case> cases = {
        {"normal run", [](auto&, auto&) {}, true, false, {Codesign, Xattr, Touch}},
        {"engine slot already empty",
         [](const GeneratedAppLayout& app, auto&) {
             ASSERT_TRUE(FileUtils::removeItem(app.engineSlotPath()));
         },
         true,
         false,
         {Codesign, Xattr, Touch}},
        {"engine slot is a link: the link goes, not its target",
         [&](const GeneratedAppLayout& app, auto&) {
             ASSERT_TRUE(FileUtils::removeItem(app.engineSlotPath()));
             TestEnvironment::writeFile(outside + QStringLiteral("/keep"), "keep");
             ASSERT_TRUE(FileUtils::createSymbolicLink(app.engineSlotPath(), outside));
         },
         true,
         false,
         {Codesign, Xattr, Touch}},
        {"signing notices on standard error only",
         [&](auto&, ToolRecorder& tools) {
             tools.fake(Codesign, {true, 1, {}, "replacing existing signature"});
         },
         true,
         false,
         {Codesign, Xattr, Touch}},
        {"quarantine tool cannot start",
         [&](auto&, ToolRecorder& tools) { tools.fake(Xattr, ToolResult{}); },
         true,
         false,
         {Codesign, Xattr, Touch}},
        {"signing writes to standard output",
         [&](auto&, ToolRecorder& tools) {
             tools.fake(Codesign, {true, 0, "invalid signature", {}});
         },
         false,
         true,
         {Codesign}},
        {"signing tool cannot start",
         [&](auto&, ToolRecorder& tools) { tools.fake(Codesign, ToolResult{}); },
         false,
         true,
         {Codesign}},
        {"touch tool cannot start",
         [&](auto&, ToolRecorder& tools) { tools.fake(Touch, ToolResult{}); },
         false,
         true,
         {Codesign, Xattr, Touch}},
        {"temporary copy left from an earlier run",
         [&](const GeneratedAppLayout& app, auto&) {
             TestEnvironment::writeFile(temporaryOf(app) + QStringLiteral("/left"), "left");
         },
         false,
         true,
         {}},
        {"app icon missing",
         [](const GeneratedAppLayout& app, auto&) {
             ASSERT_TRUE(QFile::remove(app.resourcesPath() + QStringLiteral("/icon.icns")));
         },
         false,
         true,
         {}},
        {"Nestlet template missing",
         [](const GeneratedAppLayout& app, auto&) {
             ASSERT_TRUE(FileUtils::removeItem(app.resourcesPath() + QStringLiteral("/Nestlet.app")));
         },
         false,
         false,
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestEnvironment::resetHome();
        const GeneratedAppLayout app = makeApp();
        ToolRecorder tools;
        test.arrange(app, tools);
        const bool leftBefore = QFileInfo::exists(temporaryOf(app) + QStringLiteral("/left"));

        AppDelegate delegate(arguments(), app.resourcesPath(), Immediate);
        TerminationCounter terminations(delegate);
        ASSERT_TRUE(delegate.startUp());
        delegate.cleanUp();

        EXPECT_EQ(terminations.settle(), 1);
        EXPECT_EQ(holdsNestletCopy(app), test.slotHoldsNestlet);
        EXPECT_FALSE(
            QFileInfo::exists(app.engineSlotPath() + QStringLiteral("/Contents/MacOS/Google Chrome")));
        EXPECT_EQ(QFileInfo::exists(temporaryOf(app)), test.temporaryLeft);
        EXPECT_EQ(programs(tools), test.tools);
        if (leftBefore) {
            EXPECT_EQ(TestEnvironment::readFile(temporaryOf(app) + QStringLiteral("/left")), "left");
        }
        EXPECT_EQ(TestEnvironment::readFile(outside + QStringLiteral("/keep")),
                  QFileInfo::exists(outside) ? QByteArray("keep") : QByteArray());
    }
}

TEST_F(HelperCleanUpTest, SignsClearsAndTouchesTheTemporaryCopy)
{
    const GeneratedAppLayout app = makeApp();
    ToolRecorder tools;
    AppDelegate delegate(arguments(), app.resourcesPath(), Immediate);
    ASSERT_TRUE(delegate.startUp());
    delegate.cleanUp();

    const QString temporary = app.resourcesPath() + QStringLiteral("/Docs-temp.app");
    const auto calls = tools.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].arguments, QStringList({QStringLiteral("--force"), QStringLiteral("--deep"),
                                               QStringLiteral("--sign"), QStringLiteral("-"), temporary}));
    EXPECT_EQ(calls[1].arguments,
              QStringList({QStringLiteral("-drs"), QStringLiteral("com.apple.quarantine"), temporary}));
    EXPECT_EQ(calls[2].arguments, QStringList({temporary}));
}

TEST_F(HelperCleanUpTest, ActsOncePerProcess)
{
    const GeneratedAppLayout app = makeApp();
    ToolRecorder tools;
    AppDelegate delegate(arguments(), app.resourcesPath(), Immediate);
    TerminationCounter terminations(delegate);
    ASSERT_TRUE(delegate.startUp());
    delegate.cleanUp();
    // The launcher's next engine copy arrives; a late second signal must not touch it.
    ASSERT_TRUE(FileUtils::removeItem(app.engineSlotPath()));
    TestEnvironment::writeFile(app.engineSlotPath() + QStringLiteral("/Contents/MacOS/Google Chrome"),
                               "next");
    delegate.cleanUpViaNotif();
    delegate.cleanUp();
    delegate.applicationWillTerminate();

    EXPECT_EQ(terminations.settle(), 1);
    EXPECT_EQ(tools.calls().size(), 3u);
    EXPECT_EQ(
        TestEnvironment::readFile(app.engineSlotPath() + QStringLiteral("/Contents/MacOS/Google Chrome")),
        "next");
}

TEST_F(HelperCleanUpTest, TellsTheHostOverTheChannelElseEndsItByItsPath)
{
    struct Case
    {
        const char* name;
        bool channel;
        bool hostFile;
        bool expectMessage;
        bool expectKill;
    };
    const Case cases[] = {
        {"with a channel", true, true, true, false},
        {"without a channel", false, true, false, true},
        {"without a channel or a host", false, false, false, false},
    };
    // Characters of regular expressions in the app's path must not widen the match.
    const QString name = QStringLiteral("Mail+ (Work).v2");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestEnvironment::resetHome();
        const GeneratedAppLayout app = makeApp(name);
        const QString host = app.resourcesPath() + QStringLiteral("/tessavinemessaginghost");
        if (test.hostFile)
            TestEnvironment::writeFile(host, "host");
        if (!test.channel)
            blockChannel();
        ToolRecorder tools;
        tools.fake(AppDelegate::PkillTool, {true, 1, {}, {}});

        AppDelegate delegate(arguments(name), app.resourcesPath(), Immediate);
        ASSERT_TRUE(delegate.startUp());
        EXPECT_EQ(delegate.hasChannel(), test.channel);
        delegate.cleanUp();

        EXPECT_TRUE(holdsNestletCopy(app));
        const QString archive = KesslingFileTransiting::sharedMessagesFolder() + QLatin1Char('/') +
                                HelperQuitMessage::Identifier + QStringLiteral(".archive");
        if (test.expectMessage) {
            Kessling reader(HelperQuitMessage::GroupIdentifier, QString());
            EXPECT_EQ(reader.messageWithIdentifier(HelperQuitMessage::Identifier),
                      HelperQuitMessage::text(app.engineSlotPath()));
        } else {
            EXPECT_FALSE(QFileInfo::exists(archive));
        }
        const auto calls = tools.calls();
        const bool killed = !calls.empty() && calls.front().program == AppDelegate::PkillTool;
        EXPECT_EQ(killed, test.expectKill);
        if (killed) {
            ASSERT_EQ(calls.front().arguments.size(), 2);
            EXPECT_EQ(calls.front().arguments.at(0), QStringLiteral("-f"));
            EXPECT_EQ(calls.front().arguments.at(1), AppDelegate::literalPattern(host));
        }
    }
}

TEST_F(HelperCleanUpTest, LiteralPatternsMatchExactlyTheirText)
{
    const struct
    {
        const char* text;
        const char* pattern;
    } cases[] = {
        {"/Apps/Docs.app/Contents/Resources/tessavinemessaginghost",
         "/Apps/Docs\\.app/Contents/Resources/tessavinemessaginghost"},
        {"Mail+ (Work)|v2", "Mail\\+ \\(Work\\)\\|v2"},
        {"[a]{2}*?^$\\", "\\[a\\]\\{2\\}\\*\\?\\^\\$\\\\"},
        {"plain name-1_2 é", "plain name-1_2 é"},
    };
    for (const auto& test : cases) {
        const QString text = QString::fromUtf8(test.text);
        const QString pattern = AppDelegate::literalPattern(text);
        EXPECT_EQ(pattern, QString::fromUtf8(test.pattern));
        const QRegularExpression expression(QStringLiteral("^(?:") + pattern + QStringLiteral(")$"));
        EXPECT_TRUE(expression.match(text).hasMatch()) << test.text;
    }
}

TEST_F(HelperCleanUpTest, RefusesAppNamesThatLeaveTheResourcesFolder)
{
    const GeneratedAppLayout app = makeApp();
    const QList<QStringList> refused = {
        {QStringLiteral("TessavineHelper")},
        {QStringLiteral("TessavineHelper"), QString()},
        {QStringLiteral("TessavineHelper"), QStringLiteral("."), QStringLiteral("Google Chrome")},
        {QStringLiteral("TessavineHelper"), QStringLiteral(".."), QStringLiteral("Google Chrome")},
        {QStringLiteral("TessavineHelper"), QStringLiteral("../../Docs"), QStringLiteral("Google Chrome")},
        {QStringLiteral("TessavineHelper"), QStringLiteral("/"), QStringLiteral("Google Chrome")},
    };
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(qPrintable(arguments.join(QLatin1Char('|'))));
        ToolRecorder tools;
        AppDelegate delegate(arguments, app.resourcesPath(), Immediate);
        TerminationCounter terminations(delegate);
        EXPECT_FALSE(delegate.startUp());
        EXPECT_FALSE(delegate.appNameBundlePath().has_value());
        delegate.cleanUp();
        EXPECT_EQ(terminations.settle(), 2) << "the start-up and the clean-up each end the helper";
        EXPECT_TRUE(tools.calls().empty());
    }
    EXPECT_TRUE(QFileInfo::exists(app.engineSlotPath() + QStringLiteral("/Contents/MacOS/Google Chrome")));
}

} // namespace
