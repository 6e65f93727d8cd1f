#include "TestEnvironment.h"

#include "engine/ApplicationManager.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

/// A generator whose later creation steps succeed (or fail, or throw) on request and
/// record that they ran, so the flow can be checked on its own.
class ScriptedManager final : public ApplicationManager
{
public:
    QStringList steps;
    QString failStep;
    QString throwForApp;

    bool convertImagesWithSourceImage(const Image&, const QString&, Error* error) override
    {
        return step(QStringLiteral("icon"), error);
    }
    bool createPlistFileWithDestinationDirectory(const QString&, const QString&, bool, Error* error) override
    {
        return step(QStringLiteral("plist"), error);
    }
    std::optional<Error> copyExctentions() override
    {
        steps << QStringLiteral("extensions");
        return std::nullopt;
    }
    bool createExecutableWithDestinationDirectory(const QString&, const QString&, const QString&,
                                                  Error* error) override
    {
        if (appName() == throwForApp)
            throw std::runtime_error("disk on fire");
        return step(QStringLiteral("executable"), error);
    }
    void createProfiles() override { steps << QStringLiteral("profiles"); }

private:
    bool step(const QString& name, Error* error)
    {
        steps << name;
        if (name == failStep) {
            setError(error, {QStringLiteral("com.vesk"), 9, QStringLiteral("%1 failed").arg(name)});
            return false;
        }
        return true;
    }
};

VKBulkAppPtr makeApp(const QString& name, const QString& folder)
{
    auto app = std::make_shared<VKBulkApp>();
    app->setAppName(name);
    app->setAppURL(QStringLiteral("example.com"));
    app->setCreationPath(folder);
    return app;
}

class GeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_apps = TestEnvironment::home() + QStringLiteral("/Apps");
        QDir().mkpath(m_apps);
        m_manager.setApplicationsPath(m_apps);
    }

    bool create(QList<VKBulkAppPtr> records, bool duplicate = false)
    {
        m_manager.bulkApps() = std::move(records);
        return m_manager.create(duplicate, [this] { ++m_callbacks; });
    }

    VKBulkAppPtr makeApp(const QString& name) const { return ::makeApp(name, m_apps); }
    QString bundle(const QString& name) const
    {
        return m_apps + QLatin1Char('/') + name + QStringLiteral(".app");
    }

    ScriptedManager m_manager;
    QString m_apps;
    int m_callbacks = 0;
};

TEST_F(GeneratorTest, CreatesTheFolderSetAndRunsTheStepsInOrder)
{
    AlertRecorder alerts;
    auto app = makeApp(QStringLiteral("Mail"));
    app->setAppIcon(Image(QImage(32, 32, QImage::Format_ARGB32)));
    m_manager.setPreferenceJson(QVariantMap{});
    ASSERT_TRUE(create({app}));

    EXPECT_EQ(m_manager.steps,
              (QStringList{QStringLiteral("icon"), QStringLiteral("plist"), QStringLiteral("extensions"),
                           QStringLiteral("executable"), QStringLiteral("profiles")}));
    for (const QString& folder : {QStringLiteral("Contents/Resources"), QStringLiteral("Contents/MacOS"),
                                  QStringLiteral("Contents/Profile/Default/Extensions"),
                                  QStringLiteral("Contents/Profile/Default/IndexedDB"),
                                  QStringLiteral("Contents/Profile/Default/Local Storage")})
        EXPECT_TRUE(QFileInfo(bundle(QStringLiteral("Mail")) + QLatin1Char('/') + folder).isDir())
            << folder.toStdString();
    EXPECT_TRUE(
        QFileInfo::exists(bundle(QStringLiteral("Mail")) + QStringLiteral("/Contents/Profile/First Run")));
    EXPECT_EQ(m_manager.appURL(), QStringLiteral("http://example.com"));
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    ASSERT_EQ(m_manager.bulkInstalledApps().size(), 1);
    EXPECT_EQ(m_manager.bulkInstalledApps().first()->appName(), QStringLiteral("Mail"));
}

TEST_F(GeneratorTest, WithoutAnIconTheIconStepIsSkipped)
{
    ASSERT_TRUE(create({makeApp(QStringLiteral("Plain"))}));
    EXPECT_FALSE(m_manager.steps.contains(QStringLiteral("icon")));
    EXPECT_FALSE(m_manager.steps.contains(QStringLiteral("extensions")))
        << "no source profile preferences loaded";
}

TEST_F(GeneratorTest, EmptyListFails)
{
    LogCapture log;
    EXPECT_FALSE(create({}));
    EXPECT_TRUE(log.contains(QStringLiteral("🔍 TESSAVINE: App creation complete. Result: FAILURE")));
}

TEST_F(GeneratorTest, DuplicateNamesGetTheFirstFreeCounter)
{
    QDir().mkpath(bundle(QStringLiteral("Mail")));
    QDir().mkpath(bundle(QStringLiteral("Mail 1")));
    ASSERT_TRUE(create({makeApp(QStringLiteral("Mail"))}, true));
    EXPECT_EQ(m_manager.appName(), QStringLiteral("Mail 2"));
    EXPECT_TRUE(QFileInfo(bundle(QStringLiteral("Mail 2"))).isDir());
    EXPECT_EQ(m_manager.bulkInstalledApps().first()->appName(), QStringLiteral("Mail 2"));
}

struct TabCase
{
    const char* label;
    bool incognito;
    int kind;
    bool tabbedApp;
    QStringList tabs;
    bool expectTabbed;
    QStringList expectTabs;
    bool expectForcedLine;
};

TEST_F(GeneratorTest, TabRule)
{
    const QString address = QStringLiteral("http://example.com");
    const std::vector<TabCase> cases{
        {"standard", false, 0, false, {}, false, {}, false},
        {"incognito forces tabs", true, 0, false, {}, true, {address}, true},
        {"Opera forces tabs", false, 4, false, {}, true, {address}, true},
        {"tabs without the flag",
         false,
         0,
         false,
         {QStringLiteral("a.com")},
         true,
         {QStringLiteral("a.com")},
         false},
        {"tabbed without tabs", false, 0, true, {}, true, {address}, false},
        {"incognito with tabs",
         true,
         0,
         false,
         {QStringLiteral("b.com")},
         true,
         {QStringLiteral("b.com")},
         false},
    };
    int index = 0;
    for (const TabCase& c : cases) {
        LogCapture log;
        auto app = makeApp(QStringLiteral("App %1").arg(index++));
        app->setIncognito(c.incognito);
        app->setTabbedApp(c.tabbedApp);
        VKTabListPtr tabs = makeTabList();
        for (const QString& tab : c.tabs)
            tabs->append(VKTabModel::initWithUrlString(tab));
        app->setTabsList(tabs);
        m_manager.setApplicationType(c.kind);
        ASSERT_TRUE(create({app})) << c.label;

        EXPECT_EQ(m_manager.needTab(), c.expectTabbed) << c.label;
        QStringList recordTabs;
        for (const auto& tab : *tabs)
            recordTabs << tab->tabUrlString();
        EXPECT_EQ(recordTabs, c.expectTabs) << c.label << ": the record's own list holds the tabs";
        EXPECT_EQ(log.contains(QStringLiteral("🔍 TESSAVINE: Forcing needTab=YES due to incognito mode")),
                  c.expectForcedLine)
            << c.label;
    }
}

TEST_F(GeneratorTest, ReplacePromptCancelLeavesTheOldBundle)
{
    TestEnvironment::writeFile(bundle(QStringLiteral("Mail")) + QStringLiteral("/old"), "x");
    AlertRecorder alerts({QStringLiteral("Cancel")});
    EXPECT_FALSE(create({makeApp(QStringLiteral("Mail"))}));
    ASSERT_EQ(alerts.alerts().size(), 1) << "no error alert after Cancel";
    const Alert prompt = alerts.alerts().first();
    EXPECT_EQ(prompt.messageText,
              QStringLiteral("An App with this name already exists. Do you want to replace it?"));
    EXPECT_EQ(prompt.informativeText, QStringLiteral("The old App will be sent to the Trash."));
    EXPECT_EQ(prompt.buttons, (QStringList{QStringLiteral("Replace App"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(QFileInfo::exists(bundle(QStringLiteral("Mail")) + QStringLiteral("/old")));
    EXPECT_TRUE(m_manager.steps.isEmpty());
}

TEST_F(GeneratorTest, ReplacePromptReplaceTrashesTheOldBundleAndItsRecords)
{
    TestEnvironment::writeFile(bundle(QStringLiteral("Mail")) + QStringLiteral("/old"), "x");
    const QString oldID =
        VKAppTracker::addAppTracker(bundle(QStringLiteral("Mail"))).value(QStringLiteral("appID")).toString();
    const QString otherID = VKAppTracker::addAppTracker(bundle(QStringLiteral("Other")))
                                .value(QStringLiteral("appID"))
                                .toString();
    AlertRecorder alerts({QStringLiteral("Replace App")});

    ASSERT_TRUE(create({makeApp(QStringLiteral("Mail"))}));
    EXPECT_FALSE(QFileInfo::exists(bundle(QStringLiteral("Mail")) + QStringLiteral("/old")));
    EXPECT_TRUE(QFileInfo::exists(Paths::trash() + QStringLiteral("/files/Mail.app/old")));
    const QVariantMap registry = VKAppTracker::getTracker();
    EXPECT_FALSE(registry.contains(oldID));
    EXPECT_TRUE(registry.contains(otherID));
    EXPECT_EQ(alerts.alerts().size(), 1);
}

TEST_F(GeneratorTest, FailingStepStopsWithTheErrorAlertAndLaterRecordsStillRun)
{
    AlertRecorder alerts;
    m_manager.failStep = QStringLiteral("plist");
    auto first = makeApp(QStringLiteral("First"));
    auto second = makeApp(QStringLiteral("Second"));
    // Both fail at the same step; only the first is checked for the stop.
    EXPECT_FALSE(create({first, second}));
    EXPECT_EQ(m_manager.steps, (QStringList{QStringLiteral("plist"), QStringLiteral("plist")}));
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Tessavine Error"));
    EXPECT_EQ(alerts.alerts().first().informativeText, QStringLiteral("plist failed"));
    EXPECT_EQ(m_callbacks, 0);
    EXPECT_TRUE(QFileInfo(bundle(QStringLiteral("First"))).isDir()) << "what was written stays";
}

TEST_F(GeneratorTest, ResultIsThatOfTheLastRecord)
{
    AlertRecorder alerts;
    QDir().mkpath(bundle(QStringLiteral("Taken")));
    alerts.answerWith({QStringLiteral("Cancel")});
    EXPECT_TRUE(create({makeApp(QStringLiteral("Taken")), makeApp(QStringLiteral("Fresh"))}));
    EXPECT_EQ(m_callbacks, 1);
    ASSERT_EQ(m_manager.bulkInstalledApps().size(), 1);
    EXPECT_EQ(m_manager.bulkInstalledApps().first()->appName(), QStringLiteral("Fresh"));
}

TEST_F(GeneratorTest, ExceptionCountsAsFailureAndTheNextRecordRuns)
{
    AlertRecorder alerts;
    LogCapture log;
    m_manager.throwForApp = QStringLiteral("Boom");
    EXPECT_TRUE(create({makeApp(QStringLiteral("Boom")), makeApp(QStringLiteral("Fine"))}));
    EXPECT_TRUE(log.contains(
        QStringLiteral("🔍 TESSAVINE: Exception during app creation: std::exception - disk on fire")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("🔍 TESSAVINE: App details: Boom, needTab: NO, applicationType: 0")));
    EXPECT_EQ(m_callbacks, 1);
}

TEST_F(GeneratorTest, UnsafeNamesAreRefusedBeforeAnythingIsWritten)
{
    for (const QString& name :
         {QStringLiteral("../escape"), QStringLiteral(".."), QString(), QStringLiteral("a\nb")}) {
        AlertRecorder alerts;
        EXPECT_FALSE(create({makeApp(name)}));
        ASSERT_EQ(alerts.alerts().size(), 1) << name.toStdString();
        EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Tessavine Error"));
        EXPECT_FALSE(alerts.alerts().first().informativeText.isEmpty());
    }
    EXPECT_TRUE(m_manager.steps.isEmpty());
    EXPECT_TRUE(QDir(m_apps).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + QStringLiteral("/escape.app")));
}

TEST_F(GeneratorTest, RecordFolderOrSettingOrDefaultApplicationsFolder)
{
    // The record's own folder wins.
    auto app = makeApp(QStringLiteral("Here"));
    m_manager.setApplicationsPath(m_apps);
    const QString own = TestEnvironment::home() + QStringLiteral("/Own");
    app->setCreationPath(own);
    ASSERT_TRUE(create({app}));
    EXPECT_TRUE(QFileInfo(own + QStringLiteral("/Here.app")).isDir());

    // A record without a folder: the setting, and "/Applications" stands for ~/Applications.
    UserDefaults::standard().setString(QStringLiteral("applicationsPath"), QStringLiteral("/Applications"));
    ASSERT_TRUE(create({::makeApp(QStringLiteral("Settled"), QString())}));
    EXPECT_TRUE(QFileInfo(Paths::defaultApplicationsFolder() + QStringLiteral("/Settled.app")).isDir());

    UserDefaults::standard().removeObject(QStringLiteral("applicationsPath"));
    ASSERT_TRUE(create({::makeApp(QStringLiteral("Fallback"), QString())}));
    EXPECT_TRUE(QFileInfo(Paths::defaultApplicationsFolder() + QStringLiteral("/Fallback.app")).isDir());
}

TEST_F(GeneratorTest, BrowserTableAndPathSettings)
{
    const std::vector<std::tuple<int, QString, QString, QString>> cases{
        {0, QStringLiteral("Google Chrome"), QStringLiteral("Google\\ Chrome"), QStringLiteral("chromePath")},
        {1, QStringLiteral("Google Chrome Canary"), QStringLiteral("Google\\ Chrome\\ Canary"),
         QStringLiteral("canaryPath")},
        {2, QStringLiteral("Brave Browser"), QStringLiteral("Brave\\ Browser"), QStringLiteral("bravePath")},
        {3, QStringLiteral("Microsoft Edge"), QStringLiteral("Microsoft\\ Edge"), QStringLiteral("edgePath")},
        {4, QStringLiteral("Opera"), QStringLiteral("Opera"), QStringLiteral("operaPath")},
        {5, QStringLiteral("Chromium"), QStringLiteral("Chromium"), QStringLiteral("chromiumPath")},
        {17, QStringLiteral("Google Chrome"), QStringLiteral("Google\\ Chrome"),
         QStringLiteral("chromePath")},
    };
    for (const auto& [kind, name, escaped, setting] : cases) {
        m_manager.setApplicationType(kind);
        EXPECT_EQ(m_manager.browserName(), name);
        EXPECT_EQ(m_manager.escapedBrowserName(), escaped);
        EXPECT_TRUE(m_manager.getCromePath().endsWith(
            QStringLiteral("/Tessavine/Browsers/%1.app/Contents/MacOS/%1").arg(name)))
            << m_manager.getCromePath().toStdString();
        UserDefaults::standard().setString(setting, QStringLiteral("/custom/%1").arg(kind));
        EXPECT_EQ(m_manager.getCromePath(), QStringLiteral("/custom/%1").arg(kind));
        UserDefaults::standard().removeObject(setting);
    }
    EXPECT_FALSE(m_manager.isUsingChromium());
}

// With the build's own bundle, which carries the real companions, the real generator
// completes an app that holds working copies of them.
TEST_F(GeneratorTest, TheBuildsOwnBundleCreatesACompleteApp)
{
    AlertRecorder alerts;
    ApplicationManager manager;
    manager.setApplicationsPath(m_apps);
    manager.bulkApps() = {makeApp(QStringLiteral("Honest"))};
    ASSERT_EQ(manager.bulkApps().first()->creationPath(), m_apps);
    EXPECT_TRUE(manager.create(false, [] {}));
    EXPECT_TRUE(alerts.alerts().empty());
    const QString resources = m_apps + QStringLiteral("/Honest.app/Contents/Resources");
    for (const char* program : {"TessavineHelper.app/Contents/MacOS/TessavineHelper", "Nestlet.app/Contents/MacOS/Nestlet"})
        EXPECT_TRUE(QFileInfo(resources + QLatin1Char('/') + QString::fromUtf8(program)).isExecutable()) << program;
}

} // namespace
