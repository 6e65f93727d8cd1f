#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"
#include "tests/engine/TestMainBundle.h"

#include "ui/kit/analytics/TessavineAnalytics.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString CreationCompleted = QStringLiteral("AppCreationCompleted");
const QString ItemsDidLoad = QStringLiteral("AppItemsDidLoad");

QImage filled(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QStringList requestTabs(const VKBulkApp& request)
{
    QStringList urls;
    for (const VKTabModelPtr& tab : std::as_const(*request.tabsList()))
        urls.append(tab->tabUrlString());
    return urls;
}

// Runs what the main queue holds, as the event loop would between two user actions.
void drainMainQueue()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

class WizardCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_applications = TestEnvironment::home() + QStringLiteral("/Apps");
        // Each installed browser as the platform presents it.
        for (const BrowserKindInfo& kind : BrowserKinds::all()) {
            const QString contents = kind.bundleFolder() + QStringLiteral("/Contents");
            const QString program = contents + QStringLiteral("/MacOS/") + kind.displayName;
            TestEnvironment::writeFile(program, "#!/bin/sh\nexit 0\n");
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            Plist::writeXml(contents + QStringLiteral("/Info.plist"),
                            QVariantMap{{QStringLiteral("CFBundleIdentifier"), kind.bundleIdentifier}});
        }
        NotificationCenter::defaultCenter().addObserver(
            CreationCompleted, &m_observer, [this](const Notification&) { m_posted << CreationCompleted; });
        NotificationCenter::defaultCenter().addObserver(
            ItemsDidLoad, &m_observer, [this](const Notification&) { m_posted << ItemsDidLoad; });
        TessavineAnalytics::shared().initialize();
    }

    std::unique_ptr<AppCreationWizardStore> readyStore(const QString& name) const
    {
        auto store = std::make_unique<AppCreationWizardStore>();
        store->setAppName(name);
        store->setAppURL(QStringLiteral("https://mail.example.com"));
        store->setAppSaveLocation(m_applications);
        store->setSelectedBrowser(BrowserType::chromium);
        store->setCurrentStep(WizardStep::review);
        return store;
    }

    QString bundle(const QString& name) const
    {
        return m_applications + QLatin1Char('/') + name + QStringLiteral(".app");
    }

    QStringList eventNames() const
    {
        QStringList names = m_analytics.eventNames();
        names.removeAll(QStringLiteral("app_launch"));
        return names;
    }

    QString m_applications;
    QObject m_observer;
    QStringList m_posted;
    AnalyticsRecorder m_analytics;
    ManualTimers m_clock;
};

TEST_F(WizardCreationTest, CreatesARealAppAfterTheProgressAnimation)
{
    AlertRecorder alerts;
    LogCapture log;
    const QColor fill(200, 30, 40);
    auto store = readyStore(QStringLiteral(" Mail Box"));
    store->setAppIcon(Image(filled(Qt::blue)));
    store->setHasCustomIconEnhancements(true);
    store->setSelectedIconShape(IconShape::square);
    store->setSelectedIconColor(fill);
    setTabURLs(*store, {QStringLiteral("https://mail.example.com"), QString()});

    store->nextStep();
    EXPECT_TRUE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 0.0);
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("app_creation_started")});

    // 49 ticks: the animation runs, nothing is written yet.
    m_clock.advance(49 * AppCreationWizardStore::CreationProgressInterval);
    EXPECT_NEAR(store->creationProgress(), 0.98, 1e-9);
    EXPECT_FALSE(QFileInfo::exists(bundle(QStringLiteral(" Mail Box"))));

    // The 50th tick writes the bundle; the result arrives through the main queue.
    m_clock.advance(AppCreationWizardStore::CreationProgressInterval);
    ASSERT_TRUE(
        QFileInfo(bundle(QStringLiteral(" Mail Box")) + QStringLiteral("/Contents/Info.plist")).isFile())
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(store->isCreatingApp());
    EXPECT_FALSE(store->showingSuccess());
    drainMainQueue();

    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 1.0);
    EXPECT_TRUE(store->showingSuccess());
    EXPECT_FALSE(store->showingError());
    EXPECT_EQ(store->createdAppPath(), bundle(QStringLiteral(" Mail Box")));
    EXPECT_EQ(m_posted, (QStringList{CreationCompleted, ItemsDidLoad}));

    const QStringList lines = log.printLines();
    for (const QString& line :
         QStringList{QStringLiteral("🔍 AppCreationWizardStore - Creating app with incognito: false"),
                     QStringLiteral("🔍 AppCreationWizardStore - VKBulkApp.incognito set to: false"),
                     QStringLiteral("🔍 AppCreationWizardStore - Tabbed app: true"),
                     QStringLiteral("✅ App successfully created at: ") + bundle(QStringLiteral(" Mail Box")),
                     QStringLiteral("✅ App is executable"), QStringLiteral("  - Contents: true"),
                     QStringLiteral("  - MacOS contents: [\" Mail Box\"]")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();

    ASSERT_EQ(eventNames(),
              (QStringList{QStringLiteral("app_creation_started"), QStringLiteral("app_created")}));
    const QVariantMap created = m_analytics.events().last().properties;
    EXPECT_EQ(created.value(QStringLiteral("selected_browser")), QStringLiteral("chromium"));
    EXPECT_EQ(created.value(QStringLiteral("tab_count")), qint64(2)) << "empty tabs count too";
    EXPECT_EQ(created.value(QStringLiteral("is_tabbed_app")), true);
    EXPECT_EQ(created.value(QStringLiteral("has_custom_icon")), true);

    // The icon handed over is the shaped one.
    QImageReader icon(bundle(QStringLiteral(" Mail Box")) + QStringLiteral("/Contents/Resources/icon.icns"),
                      "icns");
    QImage written;
    for (int index = 0; index < icon.imageCount() && written.width() != 512; ++index) {
        icon.jumpToImage(index);
        written = icon.read();
    }
    ASSERT_EQ(written.size(), QSize(512, 512));
    EXPECT_EQ(written.pixelColor(60, 256), fill);
    EXPECT_EQ(written.pixelColor(256, 256), QColor(Qt::blue));

    // The success view's launch button starts the app's own program.
    ToolRecorder tools;
    const QString program = bundle(QStringLiteral(" Mail Box")) + QStringLiteral("/Contents/MacOS/ Mail Box");
    tools.fake(program, ToolResult{true, 0, {}, {}});
    store->launchCreatedApp();
    ASSERT_EQ(tools.calls().size(), 1u);
    EXPECT_EQ(tools.calls().front().program, program);
    EXPECT_TRUE(log.contains(QStringLiteral("✅ App launch initiated successfully")));
}

TEST_F(WizardCreationTest, AFailedCreationReturnsToTheFirstStepWithItsMessage)
{
    ASSERT_TRUE(QDir().mkpath(bundle(QStringLiteral("Mail")) + QStringLiteral("/Contents")));
    AlertRecorder alerts({QStringLiteral("Cancel")});
    auto store = readyStore(QStringLiteral("Mail"));
    store->setRegisterAsBrowser(true);

    store->beginCreation();
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    ASSERT_EQ(alerts.alerts().size(), 1) << "the engine asks before replacing the bundle";
    EXPECT_TRUE(store->isCreatingApp()) << "the failure is reported in a later turn";
    drainMainQueue();

    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_EQ(store->creationProgress(), 0.0);
    EXPECT_EQ(store->creationError(), AppCreationWizardStore::CreationFailedMessage);
    EXPECT_TRUE(store->showingError());
    EXPECT_FALSE(store->showingSuccess());
    EXPECT_EQ(store->currentStep(), WizardStep::basics);
    EXPECT_FALSE(store->isNavigatingForward());
    EXPECT_EQ(store->appName(), QStringLiteral("Mail"));
    EXPECT_TRUE(store->registerAsBrowser());
    EXPECT_TRUE(m_posted.isEmpty());
    ASSERT_EQ(eventNames(),
              (QStringList{QStringLiteral("app_creation_started"), QStringLiteral("error_occurred")}));
    EXPECT_EQ(m_analytics.events().last().properties.value(QStringLiteral("error_context")),
              QStringLiteral("app_creation"));

    // Trying again starts over from nothing.
    alerts.answerWith({QStringLiteral("Replace App")});
    store->beginCreation();
    EXPECT_EQ(store->creationProgress(), 0.0);
    EXPECT_EQ(store->creationError(), std::nullopt);
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();
    EXPECT_TRUE(store->showingSuccess());
    EXPECT_TRUE(QFileInfo(bundle(QStringLiteral("Mail")) + QStringLiteral("/Contents/Info.plist")).isFile());
}

TEST_F(WizardCreationTest, TheRequestCarriesTheTabsAndIconTheStateCallsFor)
{
    const Image picture(filled(Qt::green));
    struct Case
    {
        const char* name;
        bool tabbed;
        QStringList tabs;
        bool styled;
        Image icon;
        bool requestTabbed;
        QStringList requestTabs;
        bool iconShaped; // else handed over as it is
    };
    const QList<Case> cases{
        {"two tabs make a tabbed app",
         false,
         {QStringLiteral("https://a.test"), QStringLiteral("https://b.test")},
         false,
         picture,
         true,
         {QStringLiteral("https://a.test"), QStringLiteral("https://b.test")},
         false},
        {"empty tabs are left out", true, {QString(), QString()}, true, picture, true, {}, true},
        {"blank tabs are pages",
         true,
         {QStringLiteral(" "), QStringLiteral("x.test")},
         false,
         Image(),
         true,
         {QStringLiteral(" "), QStringLiteral("x.test")},
         false},
        {"one tab, single site", false, {QStringLiteral("https://a.test")}, true, Image(), false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = readyStore(QStringLiteral("Tabs"));
        store->setIsTabbedApp(c.tabbed);
        setTabURLs(*store, c.tabs);
        store->setHasCustomIconEnhancements(c.styled);
        store->setAppIcon(c.icon);
        store->beginCreation();

        ApplicationManager& manager = ApplicationManager::sharedManager();
        ASSERT_EQ(manager.bulkApps().size(), 1);
        const VKBulkApp& request = *manager.bulkApps().first();
        EXPECT_EQ(request.appName(), QStringLiteral("Tabs"));
        EXPECT_EQ(request.creationPath(), m_applications);
        EXPECT_EQ(manager.applicationsPath(), m_applications);
        EXPECT_EQ(manager.applicationType(), BrowserType(BrowserType::chromium).ordinal());
        EXPECT_FALSE(request.whitelistingEnabled());
        EXPECT_EQ(request.tabbedApp(), c.requestTabbed);
        EXPECT_EQ(requestTabs(request), c.requestTabs);
        if (c.iconShaped)
            EXPECT_EQ(request.appIcon().largestRepresentation().size(), QSize(512, 512));
        else
            EXPECT_EQ(request.appIcon(), c.icon);
        // The wizard closes before the animation ends: nothing is written.
    }
    m_clock.advance(10s);
    EXPECT_FALSE(QFileInfo::exists(bundle(QStringLiteral("Tabs"))));
    EXPECT_TRUE(m_posted.isEmpty());
}

TEST_F(WizardCreationTest, InvalidInputStartsNothingAndLaunchingNeedsAnApp)
{
    LogCapture log;
    auto store = readyStore(QStringLiteral("a/b"));
    store->beginCreation();
    EXPECT_FALSE(store->isCreatingApp());
    EXPECT_TRUE(store->validationErrors().contains(ValidationError::invalidAppName));
    EXPECT_TRUE(eventNames().isEmpty());

    store->launchCreatedApp();
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Cannot launch app: createdAppPath is empty")));
    store->setCreatedAppPath(bundle(QStringLiteral("Gone")));
    store->launchCreatedApp();
    EXPECT_TRUE(log.contains(QStringLiteral("❌ App does not exist at: ") + bundle(QStringLiteral("Gone"))));
}

class WizardUpdateTest : public WizardCreationTest
{
protected:
    // A real app made through the wizard, and its record as the home screen hands it over.
    TessavineApp createdApp(const QString& name)
    {
        auto store = readyStore(name);
        store->beginCreation();
        m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
        drainMainQueue();
        EXPECT_TRUE(store->showingSuccess());
        m_posted.clear();

        TessavineApp app;
        const QVariantMap registry = VKAppTracker::getTracker();
        for (auto it = registry.cbegin(); it != registry.cend(); ++it)
            if (it.value().toMap().value(QStringLiteral("appPath")).toString() == bundle(name))
                app.id = it.key();
        EXPECT_FALSE(app.id.isEmpty());
        app.name = name;
        app.appPath = bundle(name);
        app.appType = TessavineApp::AppType::standard;
        app.browserType = BrowserType::chromium;
        app.urls = {QStringLiteral("https://mail.example.com")};
        return app;
    }

    // Runs the editor's steps on their background thread and the closing animation.
    void finishUpdate(AppCreationWizardStore& store)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                m_clock.advance(AppCreationWizardStore::UpdateProgressInterval);
                return !store.isCreatingApp();
            },
            20000));
        drainMainQueue();
    }

    QVariantMap config(const QString& id) const
    {
        return Plist::readDictionary(AppCreationWizardStore::trackerDirectory() + QLatin1Char('/') + id +
                                     QStringLiteral(".config"));
    }
};

TEST_F(WizardUpdateTest, AnEditedAppIsRenamedReaddressedAndMadeTabbedInPlace)
{
    const TessavineApp app = createdApp(QStringLiteral("Mail"));
    AlertRecorder alerts;
    LogCapture log;
    AppCreationWizardStore store(app);
    store.setAppName(QStringLiteral("Post"));
    store.setAppURL(QStringLiteral("https://post.example.org"));
    store.setIsTabbedApp(true);
    setTabURLs(store, {QStringLiteral("https://post.example.org"), QString(),
                       QStringLiteral("https://news.example")});
    store.setCurrentStep(WizardStep::review);

    store.nextStep();
    EXPECT_TRUE(store.isCreatingApp());
    EXPECT_EQ(store.createdAppPath(), app.appPath);
    finishUpdate(store);

    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(store.showingSuccess());
    EXPECT_FALSE(store.showingError());
    EXPECT_EQ(store.creationProgress(), 1.0);
    EXPECT_EQ(store.createdAppPath(), bundle(QStringLiteral("Post")));
    EXPECT_FALSE(QFileInfo::exists(app.appPath));
    EXPECT_TRUE(QFileInfo(bundle(QStringLiteral("Post")) + QStringLiteral("/Contents/MacOS/Post")).isFile());
    EXPECT_EQ(m_posted, QStringList{CreationCompleted})
        << "an update reloads the lists but loads no catalogue";
    const QStringList events = eventNames();
    EXPECT_EQ(events.last(), QStringLiteral("app_creation_started"));
    EXPECT_EQ(events.count(QStringLiteral("app_created")), 1) << "only the creation of the app reports one";
    for (const QString& line :
         QStringList{QStringLiteral("✅ App config updated"), QStringLiteral("✅ Updated new-style app data"),
                     QStringLiteral("✅ App icon updated"), QStringLiteral("✅ App name updated"),
                     QStringLiteral("📝 App renamed: Mail → Post"),
                     QStringLiteral("✅ Updated app verified at: ") + bundle(QStringLiteral("Post"))})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();

    // Read back: the configuration, the launcher and the registry follow the edit.
    const QVariantMap stored = config(app.id);
    EXPECT_EQ(stored.value(QStringLiteral("appName")), QStringLiteral("Post"));
    EXPECT_EQ(stored.value(QStringLiteral("needTab")), true);
    EXPECT_EQ(
        stored.value(QStringLiteral("tabList")).toStringList(),
        (QStringList{QStringLiteral("https://post.example.org"), QStringLiteral("https://news.example")}));
    const QByteArray script = TestEnvironment::readFile(bundle(QStringLiteral("Post")) +
                                                        QStringLiteral("/Contents/Resources/script"));
    EXPECT_TRUE(script.contains("https://news.example"));
    EXPECT_EQ(VKAppTracker::getTracker().value(app.id).toMap().value(QStringLiteral("appPath")).toString(),
              bundle(QStringLiteral("Post")));

    // And back to a single-site app under the same name.
    TessavineApp tabbed = app;
    tabbed.name = QStringLiteral("Post");
    tabbed.appPath = bundle(QStringLiteral("Post"));
    tabbed.appType = TessavineApp::AppType::tabbed;
    tabbed.urls = stored.value(QStringLiteral("tabList")).toStringList();
    AppCreationWizardStore again(tabbed);
    again.setIsTabbedApp(false);
    again.setAppURL(QStringLiteral("https://single.example"));
    setTabURLs(again, {QStringLiteral("https://single.example")});
    again.beginCreation();
    finishUpdate(again);
    EXPECT_TRUE(again.showingSuccess());
    EXPECT_EQ(again.createdAppPath(), bundle(QStringLiteral("Post")));
    EXPECT_EQ(config(app.id).value(QStringLiteral("needTab")), false);
    EXPECT_TRUE(TestEnvironment::readFile(bundle(QStringLiteral("Post")) +
                                          QStringLiteral("/Contents/Resources/script"))
                    .contains("https://single.example"));
}

TEST_F(WizardUpdateTest, AnEditThatCannotBeMadeIsReportedAndWritesNothing)
{
    const TessavineApp app = createdApp(QStringLiteral("Mail"));
    createdApp(QStringLiteral("Taken"));
    const QVariantMap before = config(app.id);
    AppCreationWizardStore store(app);
    store.setAppName(QStringLiteral("Taken"));
    store.setIsTabbedApp(true);
    store.beginCreation();
    finishUpdate(store);

    EXPECT_FALSE(store.showingSuccess());
    EXPECT_TRUE(store.showingError());
    EXPECT_EQ(store.creationError(),
              QStringLiteral("The app could not be updated: Application already exists with that name."));
    EXPECT_EQ(store.currentStep(), WizardStep::basics);
    EXPECT_EQ(config(app.id), before);
    EXPECT_TRUE(QFileInfo::exists(app.appPath));
    EXPECT_EQ(eventNames(),
              (QStringList{QStringLiteral("app_creation_started"), QStringLiteral("app_created"),
                           QStringLiteral("app_creation_started"), QStringLiteral("app_created"),
                           QStringLiteral("app_creation_started"), QStringLiteral("error_occurred")}));
}

TEST_F(WizardUpdateTest, AnEditedAppWithoutABundlePathIsCreatedAnew)
{
    TessavineApp app;
    app.id = QStringLiteral("LOST");
    app.name = QStringLiteral("Lost");
    app.urls = {QStringLiteral("https://lost.example")};
    AppCreationWizardStore store(app);
    store.setAppSaveLocation(m_applications);
    store.beginCreation();
    m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
    drainMainQueue();
    EXPECT_TRUE(store.showingSuccess());
    EXPECT_TRUE(QFileInfo::exists(bundle(QStringLiteral("Lost"))));
    EXPECT_EQ(m_posted, (QStringList{CreationCompleted, ItemsDidLoad}));
}

} // namespace
