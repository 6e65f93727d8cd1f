// The roads that create apps through the one shared generator (the wizard, the one-page
// form, the import, the bulk creator, the classic editor and the extension chooser): what one
// of them chose or filled never reaches an app another one makes.

#include "OfflineAppsFolderTest.h"
#include "TestEnvironment.h"

#include "ui/analytics/TessavineAnalytics.h"
#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ClassicTableView.h"
#include "ui/classic/VKAppEditor.h"
#include "ui/classic/VKBulkAppsManager.h"
#include "ui/classic/VKBulkCreatorController.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/classic/VKChooseExtentionsController.h"
#include "ui/classic/VKExtentionCell.h"
#include "ui/classic/VKProfileCell.h"
#include "ui/wizard/store/AppCreationStore.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppTracker.h"
#include "engine/VKEditorItem.h"
#include "engine/VKImporter.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString Alpha = QString(32, QLatin1Char('a'));

class CreationRoadsTest : public OfflineAppsFolderTest
{
protected:
    void SetUp() override
    {
        OfflineAppsFolderTest::SetUp();
        TessavineAnalytics::shared().initialize();
        // The installed Chrome, which imports read, has no last used profile, so an import
        // names a source profile only when its record does; Brave, which the extension chooser
        // reads below, has one, so the chooser lists it.
        writeBrowser(ApplicationTypeChrome, false);
        writeBrowser(ApplicationTypeBrave, true);
        // The shared generator outlives each test's home.
        ApplicationManager& generator = ApplicationManager::sharedManager();
        generator.setProfiles(std::nullopt);
        generator.forgetChoices();
        generator.bulkApps().clear();
        generator.setApplicationType(ApplicationTypeChrome);
    }

    /// Each row starts in a home of its own, where an app named "Taken" exists.
    void startOver()
    {
        TestEnvironment::resetHome();
        SetUp();
        TestEnvironment::writeFile(bundle(u"Taken"_s) + u"/Contents/Info.plist"_s, "old");
    }

    /// An exported app's record.
    static QVariantMap exported(const QString& name)
    {
        return {{AppConfigFile::AppName, name},
                {AppConfigFile::AppURL, u"https://%1.example.com"_s.arg(name.toLower())}};
    }

    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// A browser's data folder with one profile, "Work", holding a web-store extension and
    /// private data.
    static void writeBrowser(qint32 kind, bool lastUsed)
    {
        const QString data = TestEnvironment::home() + BrowserKinds::forKind(kind).profileDataFolder;
        const QVariantMap info{{u"Profile 1"_s, QVariantMap{{u"name"_s, u"Work"_s}}}};
        QVariantMap profile{{u"info_cache"_s, info}};
        if (lastUsed)
            profile.insert(u"last_used"_s, u"Profile 1"_s);
        TestEnvironment::writeFile(data + u"Local State"_s, json({{u"profile"_s, profile}}));
        const QVariantMap alpha{{u"from_webstore"_s, true},
                                {u"manifest"_s, QVariantMap{{u"name"_s, u"Alpha Notes"_s}}}};
        TestEnvironment::writeFile(
            data + u"Profile 1/Secure Preferences"_s,
            json({{u"extensions"_s, QVariantMap{{u"settings"_s, QVariantMap{{Alpha, alpha}}}}}}));
        TestEnvironment::writeFile(data + u"Profile 1/Extensions/"_s + Alpha + u"/1.0/manifest.json"_s, "{}");
        TestEnvironment::writeFile(data + u"Profile 1/Cookies"_s, "session=1");
    }

    static QByteArray json(const QVariantMap& map)
    {
        return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson();
    }

    VKBulkAppPtr record(const QString& name) const
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(u"https://%1.example.com"_s.arg(name.toLower()));
        app->setCreationPath(m_applications);
        return app;
    }

    static void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    static void import(const QVariantMap& records)
    {
        const QString path = Paths::documents() + u"/apps_config.tessavine"_s;
        QDir().mkpath(Paths::documents());
        ASSERT_TRUE(Plist::writeXml(path, records));
        VKImporter::importFile(path);
    }

    /// The extension chooser over the generator's records, with the work profile's
    /// extension checked and the profile ticked, creating; Cancel at the replace question.
    void cancelInTheChooser()
    {
        ApplicationManager& generator = ApplicationManager::sharedManager();
        generator.setApplicationType(ApplicationTypeBrave);
        generator.bulkApps() = {record(u"Taken"_s)};
        VKChooseExtentionsController* chooser = VKChooseExtentionsController::showInWindow();
        settle();
        ASSERT_EQ(chooser->userCombobox()->currentText(), u"Work"_s);
        ASSERT_EQ(chooser->exctentionslist()->numberOfRows(), 1);
        qobject_cast<VKExtentionCell*>(chooser->exctentionslist()->viewAtRow(0, true))->checkbox()->click();
        qobject_cast<VKProfileCell*>(chooser->profileTable()->viewAtRow(0, true))->checkBox()->click();
        AlertRecorder alerts({u"Cancel"_s});
        chooser->findChild<QPushButton*>(u"appWindowButton"_s)->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        chooser->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// An export of an app that exists here, with its source profile and extension; Cancel
    /// at the replace question.
    void cancelTheImport()
    {
        AlertRecorder alerts({u"Cancel"_s});
        QVariantMap taken = exported(u"Taken"_s);
        taken.insert(AppConfigFile::CurrentProfileKey, u"Profile 1"_s);
        taken.insert(AppConfigFile::SelectedExtensions, QVariantList{Alpha});
        import({{ u"TAKEN"_s, taken }});
        ASSERT_EQ(alerts.alerts().size(), 1);
    }

    /// The bulk creator with one row, creating on the next turn.
    void createInBulk(const QString& name, const QString& browser)
    {
        ClassicPageHost* host = VKBulkCreatorController::showBulkCreator();
        auto* page = qobject_cast<VKBulkCreatorController*>(host->page());
        ASSERT_NE(page, nullptr);
        page->chooseBrowser(browser);
        const VKBulkAppPtr row = page->manager()->bulkAppsList().first();
        row->setAppName(name);
        row->setAppURL(u"https://%1.example.com"_s.arg(name.toLower()));
        page->createApps();
        m_clock.advance(0ms);
    }

    /// The classic editor installing a new app.
    void installInTheEditor(const QString& name, const QString& browser)
    {
        auto item = std::make_shared<VKEditorItem>();
        item->setAppItem(record(name));
        item->setBrowser(browser);
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* editor = new VKAppEditor(window);
        editor->setIsInstall(true);
        editor->setAppEditorItem(item);
        editor->setPresenter(window);
        window->show();
        editor->installButton()->click();
    }

    QVariantMap configOf(const QString& name) const
    {
        return AppConfigFile::read(VKAppTracker::appIDsForPath(bundle(name)).value(0));
    }

    /// A way of making an app, by the name a failing case is traced with.
    struct Road
    {
        const char* name;
        std::function<void()> take;
    };

    /// Runs the check for each road, each from a fresh start, with the tools recorded.
    void onEveryRoad(std::initializer_list<Road> roads, const std::function<void(const Road&)>& check)
    {
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            startOver();
            ToolRecorder tools;
            check(road);
        }
    }

    ManualTimers m_clock;
};

// Choices made for a creation that was cancelled (in the extension chooser, then in an import)
// stay with the window that made them: the next app, made on any road, copies no profile,
// links no extension and names no source profile.
TEST_F(CreationRoadsTest, ACancelledCreationsChoicesReachNoOtherRoad)
{
    onEveryRoad(
        {
            {"wizard",
             [this] {
                 AppCreationWizardStore store;
                 store.setAppName(u"Fresh"_s);
                 store.setAppURL(u"https://fresh.example.com"_s);
                 store.setAppSaveLocation(m_applications);
                 store.setSelectedBrowser(BrowserType::chrome);
                 store.setCurrentStep(WizardStep::review);
                 store.beginCreation();
                 m_clock.advance(50 * AppCreationWizardStore::CreationProgressInterval);
                 settle();
                 EXPECT_TRUE(store.showingSuccess());
             }},
            {"one-page form",
             [this] {
                 AppCreationStore store;
                 store.setAppName(u"Fresh"_s);
                 store.setAppURL(u"https://fresh.example.com"_s);
                 store.setAppSaveLocation(m_applications);
                 store.createApp();
                 m_clock.advance(20 * AppCreationStore::ProgressInterval);
                 settle();
             }},
            {"import",
             [] {
                 import({{ u"FRESH"_s, exported(u"Fresh"_s) }});
             }},
            {"bulk creator",
             [this] {
                 createInBulk(u"Fresh"_s, u"chrome"_s);
             }},
        },
        [&](const Road& c) {
            cancelInTheChooser();
            cancelTheImport();
            ASSERT_EQ(TestEnvironment::readFile(bundle(u"Taken"_s) + u"/Contents/Info.plist"_s), "old");

            AlertRecorder alerts;
            c.take();
            const QString profile = bundle(u"Fresh"_s) + u"/Contents/Profile"_s;
            ASSERT_TRUE(QFileInfo(profile + u"/Local State"_s).isFile());
            EXPECT_TRUE(alerts.alerts().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(profile + u"/Profile 1"_s)) << "no profile copied";
            EXPECT_TRUE(QDir(profile + u"/Default/Extensions"_s).isEmpty()) << "no extension linked";
            EXPECT_FALSE(QFileInfo::exists(profile + u"/Default/Secure Preferences"_s));
            const QJsonObject localState =
                QJsonDocument::fromJson(TestEnvironment::readFile(profile + u"/Local State"_s)).object();
            EXPECT_TRUE(
                localState.value(u"profile"_s).toObject().value(u"info_cache"_s).toObject().isEmpty());
            const QVariantMap config = configOf(u"Fresh"_s);
            ASSERT_FALSE(config.isEmpty());
            EXPECT_FALSE(config.contains(AppConfigFile::CurrentProfileKey));
            EXPECT_FALSE(config.contains(AppConfigFile::SelectedExtensions));
        });
}

// A road asked for from inside a running creation's replace question is refused before it
// fills anything: the running creation comes out as it was asked for (a Chromium app with a
// single-site window), and the refused road made nothing.
TEST_F(CreationRoadsTest, ARoadAskedForWhileACreationRunsLeavesItsInputsAlone)
{
    onEveryRoad(
        {
            {"import",
             [] {
                 QVariantMap opera = exported(u"Nested"_s);
                 opera.insert(AppConfigFile::ApplicationType, qint64(ApplicationTypeOpera));
                 opera.insert(AppConfigFile::TabList, QVariantList{u"https://a.example.com"_s});
                 import({{ u"NESTED"_s, opera }});
             }},
            {"classic editor",
             [this] {
                 installInTheEditor(u"Nested"_s, u"opera"_s);
             }},
            {"bulk creator",
             [this] {
                 createInBulk(u"Nested"_s, u"opera"_s);
             }},
        },
        [&](const Road& c) {
            QStringList refusals;
            Alert::setResponder([&](const Alert& alert) {
                if (alert.buttons.contains(u"Replace App"_s))
                    c.take();
                else
                    refusals << alert.informativeText;
                return Alert::FirstButtonReturn;
            });
            const auto restore = qScopeGuard([] { Alert::setResponder({}); });
            ApplicationManager& generator = ApplicationManager::sharedManager();
            generator.setApplicationType(ApplicationTypeChromium);
            generator.bulkApps() = {record(u"Taken"_s)};
            ASSERT_TRUE(generator.create(false, [] {}));
            settle();

            EXPECT_EQ(refusals,
                      QStringList{u"Another app is being created. Please wait until it is finished, "
                                  "then try again."_s});
            EXPECT_EQ(LauncherReader::browserToken(LauncherReader::scriptText(bundle(u"Taken"_s))),
                      u"chromium"_s);
            const QVariantMap config = configOf(u"Taken"_s);
            EXPECT_EQ(config.value(AppConfigFile::ApplicationType).toLongLong(),
                      qint64(ApplicationTypeChromium));
            EXPECT_FALSE(config.value(AppConfigFile::NeedTab).toBool());
            EXPECT_TRUE(config.value(AppConfigFile::TabList).toList().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(bundle(u"Nested"_s)));
            EXPECT_EQ(VKAppTracker::getTracker().size(), 1);
        });
}

} // namespace
