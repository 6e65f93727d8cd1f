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

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

const HelperTiming Immediate{0ms, 0ms, 0ms, 0ms, 0ms};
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

// The slot holds an inner app that carries the app's icon, or none when the app has none.
bool holdsNestletCopy(const GeneratedAppLayout& app)
{
    const QString slot = app.engineSlotPath();
    const QVariantMap info = Plist::readDictionary(slot + u"/Contents/Info.plist"_s);
    const bool hasIcon = QFileInfo::exists(app.resourcesPath() + u"/icon.icns"_s);
    const QString icon = slot + u"/Contents/Resources/icon.icns"_s;
    return !QFileInfo(slot).isSymLink() &&
           info.value(u"CFBundleIdentifier"_s) == u"com.Quenzel.TessavineX.Nestlet"_s &&
           QFileInfo(slot + u"/Contents/MacOS/Nestlet"_s).isExecutable() &&
           QFileInfo::exists(icon) == hasIcon &&
           (!hasIcon || TestEnvironment::readFile(icon) == app.iconBytes());
}

// Makes the channel's message folder impossible to create.
void blockChannel()
{
    TestEnvironment::writeFile(qEnvironmentVariable("XDG_DATA_HOME") + u"/tessavinemessaginghost"_s,
                               "not a folder");
}

class HelperCleanUpTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // A generated app "Docs" whose engine copy sits in its slot, with the Nestlet template.
    static GeneratedAppLayout makeApp(const QString& name = u"Docs"_s)
    {
        GeneratedAppLayout app(name);
        EXPECT_TRUE(app.installCompanion(u"Nestlet.app"_s));
        TestEnvironment::writeFile(app.engineSlotPath() + u"/Contents/MacOS/Google Chrome"_s, "engine");
        return app;
    }
    static QStringList arguments(const QString& name = u"Docs"_s)
    {
        return {u"TessavineHelper"_s, name, u"Google Chrome"_s};
    }
};

TEST_F(HelperCleanUpTest, RebuildsTheEngineSlotOrStopsWhereAStepFails)
{
    const QString Codesign = AppDelegate::CodesignTool;
    const QString Xattr = AppDelegate::XattrTool;
    const QString Touch = AppDelegate::TouchTool;
    const QString outside = TestEnvironment::home() + u"/Outside"_s;
    struct Case
    {
        const char* name;
        std::function<void(const GeneratedAppLayout&, ToolRecorder&)> arrange;
        bool slotHoldsNestlet;
        QStringList tools;
    };
    const auto temporaryOf = [](const GeneratedAppLayout& app) -> QString {
        return app.resourcesPath() + u"/Docs-temp.app"_s;
    };
    const std::vector<Case> cases = {
        {"normal run", [](auto&, auto&) {}, true, {Codesign, Xattr, Touch}},
        {"engine slot already empty",
         [](const GeneratedAppLayout& app, auto&) {
             ASSERT_TRUE(FileUtils::removeItem(app.engineSlotPath()));
         },
         true,
         {Codesign, Xattr, Touch}},
        {"engine slot is a link: the link goes, not its target",
         [&](const GeneratedAppLayout& app, auto&) {
             ASSERT_TRUE(FileUtils::removeItem(app.engineSlotPath()));
             TestEnvironment::writeFile(outside + u"/keep"_s, "keep");
             ASSERT_TRUE(FileUtils::createSymbolicLink(app.engineSlotPath(), outside));
         },
         true,
         {Codesign, Xattr, Touch}},
        {"signing notices on standard error only",
         [&](auto&, ToolRecorder& tools) {
             tools.fake(Codesign, {true, 1, {}, "replacing existing signature"});
         },
         true,
         {Codesign, Xattr, Touch}},
        {"quarantine tool cannot start",
         [&](auto&, ToolRecorder& tools) { tools.fake(Xattr, ToolResult{}); },
         true,
         {Codesign, Xattr, Touch}},
        {"signing writes to standard output",
         [&](auto&, ToolRecorder& tools) {
             tools.fake(Codesign, {true, 0, "invalid signature", {}});
         },
         false,
         {Codesign}},
        {"signing tool cannot start",
         [&](auto&, ToolRecorder& tools) { tools.fake(Codesign, ToolResult{}); },
         false,
         {Codesign}},
        {"touch tool cannot start",
         [&](auto&, ToolRecorder& tools) { tools.fake(Touch, ToolResult{}); },
         false,
         {Codesign, Xattr, Touch}},
        // A clean-up that stopped half-way (reopening the app within a second of quitting)
        // leaves its copy; the next one removes it first instead of stopping for ever.
        {"temporary copy left from an earlier run",
         [&](const GeneratedAppLayout& app, auto&) {
             TestEnvironment::writeFile(temporaryOf(app) + u"/Contents/Resources/icon.icns"_s, "left");
         },
         true,
         {Codesign, Xattr, Touch}},
        {"temporary copy left as a link: the link goes, not its target",
         [&](const GeneratedAppLayout& app, auto&) {
             TestEnvironment::writeFile(outside + u"/keep"_s, "keep");
             ASSERT_TRUE(FileUtils::createSymbolicLink(temporaryOf(app), outside));
         },
         true,
         {Codesign, Xattr, Touch}},
        // An app made without an icon: its inner app goes without one.
        {"app icon missing",
         [](const GeneratedAppLayout& app, auto&) {
             ASSERT_TRUE(QFile::remove(app.resourcesPath() + u"/icon.icns"_s));
         },
         true,
         {Codesign, Xattr, Touch}},
        {"Nestlet template missing",
         [](const GeneratedAppLayout& app, auto&) {
             ASSERT_TRUE(FileUtils::removeItem(app.resourcesPath() + u"/Nestlet.app"_s));
         },
         false,
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestEnvironment::resetHome();
        const GeneratedAppLayout app = makeApp();
        ToolRecorder tools;
        test.arrange(app, tools);

        AppDelegate delegate(arguments(), app.resourcesPath(), Immediate);
        TerminationCounter terminations(delegate);
        ASSERT_TRUE(delegate.startUp());
        delegate.cleanUp();

        EXPECT_EQ(terminations.settle(), 1);
        EXPECT_EQ(holdsNestletCopy(app), test.slotHoldsNestlet);
        EXPECT_FALSE(QFileInfo::exists(app.engineSlotPath() + u"/Contents/MacOS/Google Chrome"_s));
        EXPECT_FALSE(QFileInfo::exists(temporaryOf(app))) << "a failed step takes the copy with it";
        EXPECT_EQ(programs(tools), test.tools);
        EXPECT_EQ(TestEnvironment::readFile(outside + u"/keep"_s),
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

    const QString temporary = app.resourcesPath() + u"/Docs-temp.app"_s;
    const auto calls = tools.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].arguments, QStringList({u"--force"_s, u"--deep"_s, u"--sign"_s, u"-"_s, temporary}));
    EXPECT_EQ(calls[1].arguments, QStringList({u"-drs"_s, u"com.apple.quarantine"_s, temporary}));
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
    TestEnvironment::writeFile(app.engineSlotPath() + u"/Contents/MacOS/Google Chrome"_s, "next");
    delegate.cleanUpViaNotif();
    delegate.cleanUp();
    delegate.applicationWillTerminate();

    EXPECT_EQ(terminations.settle(), 1);
    EXPECT_EQ(tools.calls().size(), 3u);
    EXPECT_EQ(TestEnvironment::readFile(app.engineSlotPath() + u"/Contents/MacOS/Google Chrome"_s), "next");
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
    const QString name = u"Mail+ (Work).v2"_s;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestEnvironment::resetHome();
        const GeneratedAppLayout app = makeApp(name);
        const QString host = app.resourcesPath() + u"/tessavinemessaginghost"_s;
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
                                HelperQuitMessage::Identifier + u".archive"_s;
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
            EXPECT_EQ(calls.front().arguments.at(0), u"-f"_s);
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
        const QRegularExpression expression(u"^(?:"_s + pattern + u")$"_s);
        EXPECT_TRUE(expression.match(text).hasMatch()) << test.text;
    }
}

TEST_F(HelperCleanUpTest, RefusesAppNamesThatLeaveTheResourcesFolder)
{
    const GeneratedAppLayout app = makeApp();
    const QList<QStringList> refused = {
        {u"TessavineHelper"_s},
        {u"TessavineHelper"_s, QString()},
        {u"TessavineHelper"_s, u"."_s, u"Google Chrome"_s},
        {u"TessavineHelper"_s, u".."_s, u"Google Chrome"_s},
        {u"TessavineHelper"_s, u"../../Docs"_s, u"Google Chrome"_s},
        {u"TessavineHelper"_s, u"/"_s, u"Google Chrome"_s},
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
    EXPECT_TRUE(QFileInfo::exists(app.engineSlotPath() + u"/Contents/MacOS/Google Chrome"_s));
}

} // namespace
