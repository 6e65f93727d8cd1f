/*
 * Drives the home screen's store through the actions a user starts from the list: create, launch,
 * delete, duplicate, edit, export and import. A test first puts bundles and registry records in a
 * clean home, written by hand with writeApp or made by the real generator with createApp, and then
 * builds a store, which loads them. Recorders for alerts, tools, log and analytics observe while
 * they are in scope, so they have to exist before the action they watch. Results are checked in
 * the store's list, on disk and in the registry, since an action can change one and leave another
 * alone.
 */
#include "HomeStoreFixture.h"

#include "ui/analytics/TessavineAnalytics.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "engine/AppConfigFile.h"
#include "engine/AppResourceNames.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKImporter.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/Paths.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/SavePanel.h"

#include "ScopedProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString DeleteQuestion =
    u"This will permanently delete the app from your Applications folder. This action cannot be undone."_s;

class HomescreenActionsTest : public HomeStoreFixture
{
protected:
    // The panel responders outlive a test and capture its locals by reference, so they are cleared
    // before another test could call into variables that are gone.
    void TearDown() override
    {
        OpenPanel::setResponder({});
        SavePanel::setResponder({});
    }

    // The store's record of the app named so.
    static TessavineApp listed(const HomescreenStore& store, const QString& name)
    {
        // The first match is returned as a copy, so a test may change it without touching the
        // store. A miss records a failure and yields an empty record, and the test runs on.
        for (const TessavineApp& app : store.apps())
            if (app.name == name)
                return app;
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return {};
    }

    // A real app made by the generator, as the wizard makes one.
    void createApp(const QString& name)
    {
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(name);
        record->setAppURL(u"https://mail.example.com"_s);
        record->setCreationPath(m_applications);
        record->setIncognito(true);
        AlertRecorder alerts;
        ToolRecorder tools;
        ApplicationManager generator;
        generator.setApplicationType(ApplicationTypeChromium);
        generator.bulkApps() = {record};
        ASSERT_TRUE(generator.create(false, [] {}));
        // What the generator left for the main queue runs while the alerts are answered here.
        drainMainQueue();
    }

    static void drainMainQueue()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    static QString registryPath(const QString& appID)
    {
        return VKAppTracker::getTracker().value(appID).toMap().value(u"appPath"_s).toString();
    }

    // Runs the wizard's creation or update to its end, as its clock (ticking at the interval
    // of its progress animation) and the event loop would.
    void finishWizard(AppCreationWizardStore& wizard, std::chrono::milliseconds tick)
    {
        // The condition does the driving: each time it is polled it moves the manual clock by one
        // tick, then asks whether the wizard is done. Creation and update have an interval
        // constant each, and the caller passes the one that fits.
        ASSERT_TRUE(TestEnvironment::processEventsUntil(
            [&] {
                m_clock.advance(tick);
                return !wizard.isCreatingApp();
            },
            20000));
        QCoreApplication::processEvents();
    }

    // Timers run on this clock, which moves when a test advances it, so a delay can be checked to
    // the millisecond without waiting.
    ManualTimers m_clock;
};

// The second call finds the flag already on, yet it must signal and report again, or a second
// press of the button would go unnoticed.
TEST_F(HomescreenActionsTest, CreatingANewAppIsReportedEachTime)
{
    AnalyticsRecorder analytics;
    TessavineAnalytics::shared().initialize();
    HomescreenStore store;
    QStringList flags;
    QObject::connect(&store, &HomescreenStore::showingAppCreationChanged, &store,
                     [&] { flags << (store.showingAppCreation() ? u"on"_s : u"off"_s); });
    store.createNewApp();
    store.createNewApp();

    EXPECT_EQ(flags, (QStringList{u"on"_s, u"on"_s})) << "every assignment is announced";
    QStringList names = analytics.eventNames();
    names.removeAll(u"app_launch"_s);
    ASSERT_EQ(names, (QStringList{u"feature_used"_s, u"feature_used"_s}));
    EXPECT_EQ(
        analytics.events().last().properties,
        (QVariantMap{{u"feature_name"_s, u"new_app_button_clicked"_s}, {u"source"_s, u"homescreen"_s}}));
}

TEST_F(HomescreenActionsTest, LaunchingStartsTheBundlesProgramOnly)
{
    writeApp(u"Mail"_s);
    HomescreenStore store;
    ToolRecorder tools;
    tools.fake(bundle(u"Mail"_s) + u"/Contents/MacOS/Mail"_s, ToolResult{true, 0, {}, {}});
    store.launchApp(listed(store, u"Mail"_s));
    // A record without a path has no bundle to start. Launching it must do nothing, so the two
    // launches leave one recorded call.
    TessavineApp unsaved = listed(store, u"Mail"_s);
    unsaved.appPath.clear();
    store.launchApp(unsaved);

    ASSERT_EQ(tools.calls().size(), 1u);
    EXPECT_EQ(tools.calls()[0].program, bundle(u"Mail"_s) + u"/Contents/MacOS/Mail"_s);
    EXPECT_TRUE(tools.calls()[0].detached);
}

TEST_F(HomescreenActionsTest, DeletingAsksFirstAndThenRemovesBundleAndRecord)
{
    // Fixed identifiers set the registry's order, so the list is Mail, then Team, on every run.
    // Generated ones could swap them.
    const QString mailID = writeApp(u"Mail"_s, false, orderedID(1));
    writeApp(u"Team"_s, true, orderedID(2));
    ASSERT_TRUE(AppConfigFile::write(mailID, {{AppConfigFile::AppName, u"Mail"_s}}));
    HomescreenStore store;
    const TessavineApp mail = listed(store, u"Mail"_s);

    AlertRecorder alerts({u"Cancel"_s});
    store.deleteApp(mail);
    ASSERT_EQ(alerts.alerts().size(), 1);
    const Alert asked = alerts.alerts()[0];
    EXPECT_EQ(asked.messageText, u"Delete Mail?"_s);
    EXPECT_EQ(asked.informativeText, DeleteQuestion);
    EXPECT_EQ(asked.buttons, (QStringList{u"Delete"_s, u"Cancel"_s}));
    EXPECT_EQ(asked.style, Alert::Style::Warning);
    EXPECT_EQ(names(store.apps()), (QStringList{u"Mail"_s, u"Team"_s}));
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Mail"_s)));
    EXPECT_EQ(registryPath(mailID), bundle(u"Mail"_s));

    // The recorder keeps counting across both attempts: one question cancelled and one accepted
    // make two, and a failure alert would make three.
    alerts.answerWith({u"Delete"_s});
    store.deleteApp(mail);
    EXPECT_EQ(alerts.alerts().size(), 2) << "no failure alert";
    EXPECT_EQ(names(store.apps()), QStringList{u"Team"_s});
    EXPECT_EQ(names(store.filteredApps()), QStringList{u"Team"_s});
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Mail"_s)));
    EXPECT_FALSE(VKAppTracker::getTracker().contains(mailID));
    EXPECT_TRUE(QFileInfo::exists(AppConfigFile::configPath(mailID))) << "the configuration stays";
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Team"_s)));
}

// A running app is not deleted (its browser would write its profile again where the bundle
// was): the user is told before the question, and its row never leaves the list.
TEST_F(HomescreenActionsTest, DeletingARunningAppSaysSoFirstAndKeepsItsRow)
{
    writeApp(u"Mail"_s);
    // A process started from inside the bundle is what makes the app count as open.
    const QString helper = bundle(u"Mail"_s) + u"/Contents/Resources/"_s + AppResourceNames::Helper +
                           u"/Contents/MacOS/TessavineHelper"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(helper).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSAVINE_FAKE_PROCESS), helper));
    ScopedProcess running(helper);
    ASSERT_TRUE(running.started());
    HomescreenStore store;
    // Collects each listing the store announces. A row taken out and put back would leave entries
    // here, even though the final list looks the same.
    QList<QStringList> listings;
    QObject::connect(&store, &HomescreenStore::appsChanged, &store, [&] { listings << names(store.apps()); });
    AlertRecorder alerts({u"OK"_s});

    store.deleteApp(listed(store, u"Mail"_s));
    ASSERT_EQ(alerts.alerts().size(), 1) << "no question before the refusal";
    EXPECT_EQ(alerts.alerts()[0].messageText, u"Failed to delete app"_s);
    EXPECT_EQ(alerts.alerts()[0].informativeText, u"\"Mail\" is open. Quit it, then delete it."_s);
    EXPECT_TRUE(listings.isEmpty()) << "the row left the list";
    EXPECT_EQ(names(store.apps()), QStringList{u"Mail"_s});
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Mail"_s)));

    // Closing the input ends the process. The wait matters, because a deletion tried while it
    // still runs would be refused again.
    running.closeInput();
    ASSERT_TRUE(running.waitForFinished());
    alerts.answerWith({u"Delete"_s});
    store.deleteApp(listed(store, u"Mail"_s));
    EXPECT_EQ(alerts.alerts().size(), 2) << "only the question, no failure";
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Mail"_s)));
}

// In each case the user agrees to delete a record that does not fit its bundle. The store must
// refuse, show the row again and leave the files and the registry as they were.
TEST_F(HomescreenActionsTest, ADeletionThatIsNotPlainlyTheAppsBundleIsRefused)
{
    // A home folder that could pass for a bundle.
    const QString fakeHome = TestEnvironment::home() + u"/Home.app"_s;
    struct Case
    {
        const char* name;
        // Alters a copy of Mail's record just before it is handed to the store, whose own list
        // keeps the good one.
        std::function<void(TessavineApp&)> change;
        QString shownPath;
    };
    // The paths with dots still lead to Mail's real bundle: Apps/../Apps/Mail.app resolves to
    // Apps/Mail.app. They are refused for how they are written, not for where they point.
    const std::vector<Case> cases{
        {"empty path", [](TessavineApp& app) { app.appPath.clear(); }, QString()},
        {"relative path", [](TessavineApp& app) { app.appPath = u"Apps/Mail.app"_s; }, u"Apps/Mail.app"_s},
        {"path with ..", [this](TessavineApp& app) { app.appPath = m_applications + u"/../Apps/Mail.app"_s; },
         u"/../Apps/Mail.app"_s},
        {"path with .", [this](TessavineApp& app) { app.appPath = m_applications + u"/./Mail.app"_s; },
         u"/./Mail.app"_s},
        {"no bundle name", [this](TessavineApp& app) { app.appPath = m_applications; }, u"/Apps"_s},
        {"another app's bundle name", [](TessavineApp& app) { app.name = u"Team"_s; }, u"/Mail.app"_s},
        {"home folder",
         [&](TessavineApp& app) {
             // The name matches the folder and the new identifier is registered for it, so neither
             // gives a ground for refusal. What is left is that the path is the home folder
             // itself.
             app.id = VKAppTracker::uuid();
             app.name = u"Home"_s;
             app.appPath = fakeHome;
             registerBundle(app.id, fakeHome);
         },
         u"/Home.app"_s},
        {"not in the registry for this app", [](TessavineApp& app) { app.id = VKAppTracker::uuid(); },
         u"/Mail.app"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the fixture's setup again, so each case starts from a clean home. Mail gets a new
        // identifier every time, and records left from earlier cases could otherwise show up in
        // the list.
        SetUp();
        const QString mailID = writeApp(u"Mail"_s);
        ASSERT_TRUE(FileUtils::ensureDirectory(fakeHome + u"/Documents"_s));
        const QByteArray savedHome = qgetenv("HOME");
        // HOME points at the folder named like a bundle while the store works. It is put back once
        // the store and the recorders are gone.
        qputenv("HOME", QFile::encodeName(fakeHome));
        {
            HomescreenStore store;
            TessavineApp app = listed(store, u"Mail"_s);
            c.change(app);
            LogCapture log;
            AlertRecorder alerts({u"Delete"_s});
            int loads = 0;
            // Connected after the store's first load, so both signals counted below come from the
            // deletion.
            QObject::connect(&store, &HomescreenStore::appsChanged, &store, [&] { ++loads; });

            store.deleteApp(app);

            EXPECT_EQ(loads, 2) << "removed from the list, then loaded again";
            EXPECT_EQ(names(store.apps()), QStringList{u"Mail"_s});
            ASSERT_EQ(alerts.alerts().size(), 2);
            const Alert failure = alerts.alerts()[1];
            EXPECT_EQ(failure.messageText, u"Failed to delete app"_s);
            EXPECT_EQ(failure.buttons, QStringList{u"OK"_s});
            EXPECT_TRUE(failure.informativeText.contains(c.shownPath))
                << failure.informativeText.toStdString();
            EXPECT_TRUE(log.printLines().contains(u"Failed to delete app: "_s + failure.informativeText));
        }
        qputenv("HOME", savedHome);
        EXPECT_TRUE(QFileInfo::exists(bundle(u"Mail"_s) + u"/Contents/Info.plist"_s));
        EXPECT_TRUE(QFileInfo::exists(fakeHome + u"/Documents"_s));
        EXPECT_EQ(registryPath(mailID), bundle(u"Mail"_s));
    }
}

// Deletion works on the registered path itself: a link there is removed as a link, and a bundle
// that is already missing is reported, not passed over in silence.
TEST_F(HomescreenActionsTest, ALinkIsRemovedWithoutItsTargetAndAMissingBundleIsAFailure)
{
    // The registered bundle is a link to an app folder elsewhere.
    const QString target = GeneratedBundle::write(TestEnvironment::home() + u"/Elsewhere"_s,
                                                  AppSpec{u"Link"_s, u"https://x.example"_s});
    // A marker in the target, which would vanish if the deletion followed the link.
    TestEnvironment::writeFile(target + u"/keep.txt"_s, "kept");
    ASSERT_TRUE(FileUtils::ensureDirectory(m_applications));
    ASSERT_TRUE(FileUtils::createSymbolicLink(bundle(u"Link"_s), target));
    const QString linkID = VKAppTracker::uuid();
    registerBundle(linkID, bundle(u"Link"_s));
    writeApp(u"Mail"_s);
    HomescreenStore store;
    AlertRecorder alerts({u"Delete"_s});

    store.deleteApp(listed(store, u"Link"_s));
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_FALSE(FileUtils::itemExists(bundle(u"Link"_s)));
    EXPECT_EQ(TestEnvironment::readFile(target + u"/keep.txt"_s), "kept");
    EXPECT_FALSE(VKAppTracker::getTracker().contains(linkID));

    // Removed by hand after the list was loaded.
    const TessavineApp mail = listed(store, u"Mail"_s);
    // The store still lists Mail at this point, so the deletion is asked about and accepted before
    // it fails on the missing bundle.
    ASSERT_TRUE(FileUtils::removeItem(bundle(u"Mail"_s)));
    LogCapture log;
    store.deleteApp(mail);
    ASSERT_EQ(alerts.alerts().size(), 3);
    const Alert failure = alerts.alerts()[2];
    EXPECT_EQ(failure.messageText, u"Failed to delete app"_s);
    EXPECT_TRUE(failure.informativeText.contains(bundle(u"Mail"_s))) << failure.informativeText.toStdString();
    EXPECT_TRUE(failure.informativeText.contains(u"No such file or directory"_s))
        << failure.informativeText.toStdString();
    EXPECT_TRUE(log.printLines().contains(u"Failed to delete app: "_s + failure.informativeText));
    EXPECT_TRUE(store.apps().isEmpty()) << "the reload finds no bundle any more";
    EXPECT_EQ(registryPath(mail.id), bundle(u"Mail"_s)) << "the registry is not touched";
}

TEST_F(HomescreenActionsTest, DuplicateNamesCountUpFromTheGivenName)
{
    writeApp(u"Mail"_s);
    writeApp(u"Mail 2"_s);
    writeApp(u"Notes 3"_s);
    HomescreenStore store;
    // Narrows the shown list to the Notes app. Mail must still count as taken below, so the search
    // for a free name cannot go by the filtered list alone.
    store.setSearchText(u"Notes"_s);
    store.applyFilters();
    struct Case
    {
        QString name;
        QString expected;
    };
    // Mail and Mail 2 are taken, so Mail becomes Mail 3. A number already in the given name is
    // kept as part of it: Mail 2 becomes Mail 2 2, not Mail 3. A free name comes back unchanged,
    // and case matters, so mail is free beside Mail.
    for (const Case& c : std::vector<Case>{{u"Mail"_s, u"Mail 3"_s},
                                           {u"Mail 2"_s, u"Mail 2 2"_s},
                                           {u"mail"_s, u"mail"_s},
                                           {u"Notes"_s, u"Notes"_s},
                                           {u"Notes 3"_s, u"Notes 3 2"_s},
                                           {u"Other"_s, u"Other"_s}})
        EXPECT_EQ(store.uniqueAppName(c.name), c.expected) << c.name.toStdString();
}

// Both halves go through the same wizard and differ in the record it is given: a new identifier
// with no path leads to a second app, while a listed identifier with its path leads to an update
// of that app.
TEST_F(HomescreenActionsTest, ADuplicateIsCreatedAnewAndAnEditRenamesInPlace)
{
    createApp(u"Mail"_s);
    AnalyticsRecorder analytics;
    AlertRecorder alerts;
    HomescreenStore store;
    const TessavineApp mail = listed(store, u"Mail"_s);
    ASSERT_TRUE(mail.enableIncognito);
    ASSERT_EQ(mail.browserType, BrowserType::chromium);

    LogCapture log;
    store.duplicateApp(mail);
    EXPECT_EQ(log.systemLines(),
              (QStringList{u"🔍 TESSAVINE: Duplicating app: Mail with browserType: chromium"_s,
                           u"🔍 TESSAVINE: Created duplicate with browserType: chromium"_s}));
    ASSERT_TRUE(store.editingApp().has_value());
    const TessavineApp copy = *store.editingApp();
    EXPECT_TRUE(store.showingAppEdit());
    EXPECT_NE(copy.id, mail.id);
    EXPECT_EQ(copy.keptPictureAppID, mail.id) << "the copy's icon is drawn from the original's picture";
    EXPECT_TRUE(VKAppTracker::isValidAppID(copy.id));
    EXPECT_EQ(copy.name, u"Mail 2"_s);
    EXPECT_TRUE(copy.appPath.isEmpty());
    EXPECT_EQ(copy.urls, mail.urls);
    EXPECT_EQ(copy.browserType, mail.browserType);
    EXPECT_EQ(copy.enableIncognito, mail.enableIncognito);
    EXPECT_EQ(names(store.apps()), QStringList{u"Mail"_s}) << "a duplicate is not listed before it exists";

    // The wizard over the copy creates a new app; the list follows its notifications alone.
    {
        AppCreationWizardStore wizard(copy);
        wizard.setAppSaveLocation(m_applications);
        wizard.beginCreation();
        finishWizard(wizard, AppCreationWizardStore::CreationProgressInterval);
        EXPECT_TRUE(wizard.showingSuccess());
    }
    EXPECT_TRUE(QFileInfo(bundle(u"Mail 2"_s) + u"/Contents/Info.plist"_s).isFile());
    // Sorted before comparing, because the list follows the registry's key order and the
    // identifiers are generated, so either app could come first.
    QStringList listedNames = names(store.apps());
    listedNames.sort();
    EXPECT_EQ(listedNames, (QStringList{u"Mail"_s, u"Mail 2"_s}));

    // Edited in place under a new name.
    {
        // Starts from the listed record, identifier and path included, so Mail itself is changed
        // and no third app appears.
        AppCreationWizardStore wizard(listed(store, u"Mail"_s));
        wizard.setAppName(u"Post"_s);
        wizard.beginCreation();
        finishWizard(wizard, AppCreationWizardStore::UpdateProgressInterval);
        EXPECT_TRUE(wizard.showingSuccess());
    }
    listedNames = names(store.apps());
    listedNames.sort();
    EXPECT_EQ(listedNames, (QStringList{u"Mail 2"_s, u"Post"_s}));
    EXPECT_EQ(listed(store, u"Post"_s).id, mail.id);
    EXPECT_EQ(listed(store, u"Post"_s).appPath, bundle(u"Post"_s));
}

// The exported file holds one entry, keyed by the app's identifier, and it has to be enough to
// build the app again after its bundle and record are gone.
TEST_F(HomescreenActionsTest, ExportWritesAFileTheImportRecreatesTheAppFrom)
{
    createApp(u"Mail"_s);
    HomescreenStore store;
    const TessavineApp mail = listed(store, u"Mail"_s);
    ASSERT_TRUE(FileUtils::ensureDirectory(Paths::documents()));
    const QString file = Paths::documents() + u"/apps_config.tessavine"_s;
    SavePanel::setResponder([&](const SavePanel&) -> std::optional<QString> { return file; });

    ASSERT_TRUE(QFileInfo::exists(AppConfigFile::configPath(mail.id))) << mail.id.toStdString();
    store.exportConfiguration(mail);
    ASSERT_TRUE(QFileInfo::exists(file));
    const QVariantMap exported = Plist::readDictionary(file);
    ASSERT_EQ(exported.keys(), QStringList{mail.id});
    EXPECT_EQ(exported.value(mail.id).toMap().value(AppConfigFile::AppName), u"Mail"_s);

    // An identifier the engine did not make names no configuration: nothing is exported.
    TessavineApp foreign = mail;
    // Still ends in the real identifier, so a check of the ending alone would let it through.
    foreign.id = u"../"_s + mail.id;
    const QString other = Paths::documents() + u"/foreign.tessavine"_s;
    SavePanel::setResponder([&](const SavePanel&) -> std::optional<QString> { return other; });
    store.exportConfiguration(foreign);
    EXPECT_TRUE(Plist::readDictionary(other).isEmpty());

    // Gone, then recreated from the export.
    ASSERT_TRUE(FileUtils::removeItem(bundle(u"Mail"_s)));
    // With the bundle and the record both gone, the import has to work from the file.
    VKAppTracker::deleteAppFromTracker(mail.id);
    AlertRecorder alerts;
    ToolRecorder tools;
    VKImporter::importFile(file);
    drainMainQueue();
    EXPECT_TRUE(QFileInfo(Paths::defaultApplicationsFolder() + u"/Mail.app/Contents/Info.plist"_s).isFile());
}

// The reload hangs on a timer started by the import call, not on what was picked, so it comes even
// when the panel is dismissed without a file.
TEST_F(HomescreenActionsTest, AnImportReloadsTheListASecondLater)
{
    writeApp(u"Mail"_s);
    auto store = std::make_unique<HomescreenStore>();
    int loads = 0;
    QObject::connect(store.get(), &HomescreenStore::appsChanged, store.get(), [&] { ++loads; });
    int panels = 0;
    OpenPanel::setResponder([&](const OpenPanel&) -> std::optional<QString> {
        ++panels;
        return std::nullopt;
    });

    store->importConfiguration();
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(loads, 0);
    // Stops one millisecond short and then takes that last step, which pins the delay from both
    // sides.
    m_clock.advance(HomescreenStore::ImportReloadDelay - 1ms);
    EXPECT_EQ(loads, 0);
    m_clock.advance(1ms);
    EXPECT_EQ(loads, 1) << "also when no file was picked";

    // A store that is gone before the delay is not reached.
    store->importConfiguration();
    store.reset();
    // Passes the moment the second reload was due. A timer still bound to the destroyed store
    // would run on freed memory here. The panel count then shows that the second import did start.
    m_clock.advance(HomescreenStore::ImportReloadDelay);
    EXPECT_EQ(panels, 2);
}

} // namespace
