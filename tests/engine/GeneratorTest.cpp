/*
 * Checks how ApplicationManager::create turns a list of records into app bundles, and what the
 * browser table answers about download pages and the extension notice. The fixture's create hands
 * the records to a ScriptedManager and leaves the outcome and the number of callbacks in the
 * fixture. ScriptedManager's later steps just note their names, so folders, names, prompts and
 * outcomes are checked without real icons or launchers; one test runs a plain ApplicationManager
 * instead. The download page tests change a table shared by the whole process and have to clear it
 * when they end.
 */
#include "TestEnvironment.h"

#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

/// A generator whose later creation steps succeed (or fail, or throw) on request and
/// record that they ran, so the flow can be checked on its own.
class ScriptedManager final : public ApplicationManager
{
public:
    // Step names in the order they ran. The list grows over the records of a creation and over
    // several creations until a test clears it.
    QStringList steps;
    // The step that reports a failure; while it is empty it matches no step name, so nothing
    // fails.
    QString failStep;
    // The app whose executable step throws. While this is empty just a record without a name could
    // match, and such a record is refused before the steps start.
    QString throwForApp;

    bool convertImagesWithSourceImage(const Image&, const QString&, Error* error) override
    {
        return step(u"icon"_s, error);
    }
    bool createPlistFileWithDestinationDirectory(const QString&, const QString&, bool, Error* error) override
    {
        return step(u"plist"_s, error);
    }
    // Notes its name without going through step(), so failStep cannot make it fail; the same holds
    // for createProfiles.
    std::optional<Error> copyExctentions() override
    {
        steps << u"extensions"_s;
        return std::nullopt;
    }
    bool createExecutableWithDestinationDirectory(const QString&, const QString&, const QString&,
                                                  Error* error) override
    {
        // The throw comes before step(), so the app it hits leaves no "executable" entry in the
        // list.
        if (appName() == throwForApp)
            throw std::runtime_error("disk on fire");
        return step(u"executable"_s, error);
    }
    void createProfiles() override { steps << u"profiles"_s; }

private:
    bool step(const QString& name, Error* error)
    {
        // The name is noted before the failure check, so the failing step is itself in the list:
        // with failStep "plist" a record without an icon leaves "plist" and nothing after it.
        steps << name;
        if (name == failStep) {
            // The text carries the step's name, such as "plist failed", so a test can find it
            // again in the alert.
            setError(error, {u"com.vesk"_s, 9, u"%1 failed"_s.arg(name)});
            return false;
        }
        return true;
    }
};

VKBulkAppPtr makeApp(const QString& name, const QString& folder)
{
    auto app = std::make_shared<VKBulkApp>();
    app->setAppName(name);
    app->setAppURL(u"example.com"_s);
    app->setCreationPath(folder);
    return app;
}

class GeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_apps = TestEnvironment::home() + u"/Apps"_s;
        QDir().mkpath(m_apps);
        m_manager.setApplicationsPath(m_apps);
    }

    // Runs one creation through the shared m_manager. The records replace the manager's list, so
    // what an earlier creation left waiting is dropped, while m_callbacks and the manager's steps
    // keep adding up over the calls of one test.
    bool create(QList<VKBulkAppPtr> records, bool duplicate = false,
                const ApplicationManager::Choices& choices = {})
    {
        m_manager.bulkApps() = std::move(records);
        return m_manager.create(
            duplicate, [this] { ++m_callbacks; }, &m_outcome, choices);
    }

    // Hides the free function of the same name, so a test that wants another folder has to call
    // ::makeApp.
    VKBulkAppPtr makeApp(const QString& name) const { return ::makeApp(name, m_apps); }
    QString bundle(const QString& name) const { return m_apps + QLatin1Char('/') + name + u".app"_s; }

    ScriptedManager m_manager;
    QString m_apps;
    int m_callbacks = 0;
    // Starts as an outcome that no test here expects, so a create that never set it could not pass
    // for Created, Cancelled or Failed.
    ApplicationManager::Outcome m_outcome = ApplicationManager::Outcome::Refused;
};

TEST_F(GeneratorTest, CreatesTheFolderSetAndRunsTheStepsInOrder)
{
    AlertRecorder alerts;
    auto app = makeApp(u"Mail"_s);
    // Any icon that is not null makes the icon step run. Its pixels are left unset, which does no
    // harm because the scripted step never looks at them.
    app->setAppIcon(Image(QImage(32, 32, QImage::Format_ARGB32)));
    ApplicationManager::Choices choices;
    // An empty map is still a value, and that is enough for the extensions step to run; without a
    // value the step is skipped, as the next test shows.
    choices.preferenceJson = QVariantMap{};
    ASSERT_TRUE(create({app}, false, choices));

    EXPECT_EQ(m_manager.steps,
              (QStringList{u"icon"_s, u"plist"_s, u"extensions"_s, u"executable"_s, u"profiles"_s}));
    // The scripted steps write nothing, so these folders and the First Run file come from create
    // itself.
    for (const QString& folder :
         {u"Contents/Resources"_s, u"Contents/MacOS"_s, u"Contents/Profile/Default/Extensions"_s,
          u"Contents/Profile/Default/IndexedDB"_s, u"Contents/Profile/Default/Local Storage"_s})
        EXPECT_TRUE(QFileInfo(bundle(u"Mail"_s) + QLatin1Char('/') + folder).isDir()) << folder.toStdString();
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Mail"_s) + u"/Contents/Profile/First Run"_s));
    EXPECT_EQ(m_manager.appURL(), u"http://example.com"_s);
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    ASSERT_EQ(m_manager.bulkInstalledApps().size(), 1);
    EXPECT_EQ(m_manager.bulkInstalledApps().first()->appName(), u"Mail"_s);
}

TEST_F(GeneratorTest, WithoutAnIconTheIconStepIsSkipped)
{
    ASSERT_TRUE(create({makeApp(u"Plain"_s)}));
    EXPECT_FALSE(m_manager.steps.contains(u"icon"_s));
    EXPECT_FALSE(m_manager.steps.contains(u"extensions"_s)) << "no source profile preferences loaded";
}

TEST_F(GeneratorTest, EmptyListFails)
{
    LogCapture log;
    EXPECT_FALSE(create({}));
    EXPECT_TRUE(log.contains(u"🔍 TESSAVINE: App creation complete. Result: FAILURE"_s));
}

TEST_F(GeneratorTest, DuplicateNamesGetTheFirstFreeCounter)
{
    // With "Mail" and "Mail 1" taken, the counter passes over 1 and stops at 2. The duplicate flag
    // stands in place of the replace question, and the new name has to reach the manager, the
    // folder and the installed record alike.
    QDir().mkpath(bundle(u"Mail"_s));
    QDir().mkpath(bundle(u"Mail 1"_s));
    ASSERT_TRUE(create({makeApp(u"Mail"_s)}, true));
    EXPECT_EQ(m_manager.appName(), u"Mail 2"_s);
    EXPECT_TRUE(QFileInfo(bundle(u"Mail 2"_s)).isDir());
    EXPECT_EQ(m_manager.bulkInstalledApps().first()->appName(), u"Mail 2"_s);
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
    // Whether the log line about forced tabs appears. It is expected when incognito or Opera turns
    // tabs on for a record that has neither the flag nor tabs; the Opera row expects the same
    // incognito wording.
    bool expectForcedLine;
};

TEST_F(GeneratorTest, TabRule)
{
    const QString address = u"http://example.com"_s;
    // An app is tabbed when its flag is set, when it has tabs, or when incognito or Opera (kind 4)
    // asks for it. A tabbed app without tabs gets its own address as the one tab, with the scheme
    // added; given tabs such as "a.com" stay as they were typed.
    const std::vector<TabCase> cases{
        {"standard", false, 0, false, {}, false, {}, false},
        {"incognito forces tabs", true, 0, false, {}, true, {address}, true},
        {"Opera forces tabs", false, 4, false, {}, true, {address}, true},
        {"tabs without the flag", false, 0, false, {u"a.com"_s}, true, {u"a.com"_s}, false},
        {"tabbed without tabs", false, 0, true, {}, true, {address}, false},
        {"incognito with tabs", true, 0, false, {u"b.com"_s}, true, {u"b.com"_s}, false},
    };
    int index = 0;
    for (const TabCase& c : cases) {
        LogCapture log;
        // A new name for each row, App 0 to App 5, as the bundles of earlier rows stay on disk and
        // would bring up the replace question.
        auto app = makeApp(u"App %1"_s.arg(index++));
        app->setIncognito(c.incognito);
        app->setTabbedApp(c.tabbedApp);
        // The test keeps the pointer to the list it gives the record, so it can see below that the
        // creation added the address to that very list.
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
        EXPECT_EQ(log.contains(u"🔍 TESSAVINE: Forcing needTab=YES due to incognito mode"_s),
                  c.expectForcedLine)
            << c.label;
    }
}

TEST_F(GeneratorTest, ReplacePromptCancelLeavesTheOldBundle)
{
    // The file marks the old bundle: its place afterwards tells whether the bundle was kept or
    // moved.
    TestEnvironment::writeFile(bundle(u"Mail"_s) + u"/old"_s, "x");
    AlertRecorder alerts({u"Cancel"_s});
    EXPECT_FALSE(create({makeApp(u"Mail"_s)}));
    EXPECT_EQ(m_outcome, ApplicationManager::Outcome::Cancelled) << "not a failure";
    ASSERT_EQ(alerts.alerts().size(), 1) << "no error alert after Cancel";
    const Alert prompt = alerts.alerts().first();
    EXPECT_EQ(prompt.messageText, u"An App with this name already exists. Do you want to replace it?"_s);
    EXPECT_EQ(prompt.informativeText, u"The old App will be sent to the Trash."_s);
    EXPECT_EQ(prompt.buttons, (QStringList{u"Replace App"_s, u"Cancel"_s}));
    EXPECT_TRUE(QFileInfo::exists(bundle(u"Mail"_s) + u"/old"_s));
    // The question comes before the first step, so a cancel has nothing to undo.
    EXPECT_TRUE(m_manager.steps.isEmpty());
}

TEST_F(GeneratorTest, ReplacePromptReplaceTrashesTheOldBundleAndItsRecords)
{
    TestEnvironment::writeFile(bundle(u"Mail"_s) + u"/old"_s, "x");
    const QString oldID = VKAppTracker::addAppTracker(bundle(u"Mail"_s)).value(u"appID"_s).toString();
    // A second app is registered to show that replacing Mail removes just the record with Mail's
    // path. Its bundle need not exist for that.
    const QString otherID = VKAppTracker::addAppTracker(bundle(u"Other"_s)).value(u"appID"_s).toString();
    AlertRecorder alerts({u"Replace App"_s});

    ASSERT_TRUE(create({makeApp(u"Mail"_s)}));
    EXPECT_EQ(m_outcome, ApplicationManager::Outcome::Created);
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Mail"_s) + u"/old"_s));
    // The old bundle is moved whole into the trash's "files" folder, so its marker file is still
    // found there under Mail.app.
    EXPECT_TRUE(QFileInfo::exists(Paths::trash() + u"/files/Mail.app/old"_s));
    const QVariantMap registry = VKAppTracker::getTracker();
    EXPECT_FALSE(registry.contains(oldID));
    EXPECT_TRUE(registry.contains(otherID));
    EXPECT_EQ(alerts.alerts().size(), 1);
}

TEST_F(GeneratorTest, FailingStepStopsWithTheErrorAlertLeavesNothingAndLaterRecordsStillRun)
{
    AlertRecorder alerts;
    m_manager.failStep = u"plist"_s;
    auto first = makeApp(u"First"_s);
    auto second = makeApp(u"Second"_s);
    // Both fail at the same step; only the first is checked for the stop.
    EXPECT_FALSE(create({first, second}));
    EXPECT_EQ(m_outcome, ApplicationManager::Outcome::Failed);
    EXPECT_EQ(m_manager.steps, (QStringList{u"plist"_s, u"plist"_s}));
    // One alert for each failed record: the first failure does not end the creation.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().first().messageText, u"Tessavine Error"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText, u"plist failed"_s);
    // The callback belongs to finished apps, and here neither record got that far.
    EXPECT_EQ(m_callbacks, 0);
    // Nothing half made stays, neither in the app's place nor beside it.
    EXPECT_EQ(QDir(m_apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The choices come with one create() and go with it, whatever its outcome: what a reader
// or a window left on the generator does not reach a creation that was not handed it.
TEST_F(GeneratorTest, TheCallersChoicesHoldForEveryRecordOfOneCreationOnly)
{
    Profile ticked;
    ticked.setProfileKey(u"Profile 1"_s);
    ticked.setShouldImport(true);
    ApplicationManager::Choices choices;
    // The content does not matter to the scripted step; having a value is what lets it run.
    choices.preferenceJson = QVariantMap{{u"extensions"_s, QVariantMap{}}};
    choices.currentProfileKey = u"Profile 1"_s;
    choices.selectedExtensions = {u"aaaabbbbccccddddeeeeffffgggghhhh"_s};
    choices.usersArray = {ticked};
    const auto expectNoChoiceLeft = [this](const char* after) {
        EXPECT_FALSE(m_manager.preferenceJson()) << after;
        EXPECT_TRUE(m_manager.currentProfileKey().isEmpty()) << after;
        EXPECT_TRUE(m_manager.selectedExtensions().isEmpty()) << after;
        EXPECT_TRUE(m_manager.usersArray().isEmpty()) << after;
    };
    ASSERT_TRUE(create({makeApp(u"First"_s), makeApp(u"Second"_s)}, false, choices));
    EXPECT_EQ(m_manager.steps.count(u"extensions"_s), 2) << "both records of the creation";
    expectNoChoiceLeft("a success");

    // "First" was made a moment ago, so making it again raises the replace question, which this
    // answer cancels.
    AlertRecorder alerts({u"Cancel"_s});
    EXPECT_FALSE(create({makeApp(u"First"_s)}, false, choices));
    EXPECT_EQ(m_outcome, ApplicationManager::Outcome::Cancelled);
    expectNoChoiceLeft("a cancel");

    // What the readers leave behind is no choice of a creation either.
    m_manager.setPreferenceJson(choices.preferenceJson);
    m_manager.setCurrentProfileKey(choices.currentProfileKey);
    m_manager.setSelectedExtensions(choices.selectedExtensions);
    m_manager.setUsersArray(choices.usersArray);
    // The names noted by the earlier creations would otherwise hide whether the extensions step
    // ran this time.
    m_manager.steps.clear();
    ASSERT_TRUE(create({makeApp(u"Third"_s)}));
    EXPECT_FALSE(m_manager.steps.contains(u"extensions"_s)) << "the next creation starts without them";
    expectNoChoiceLeft("a creation without choices");
}

TEST_F(GeneratorTest, ResultIsThatOfTheLastRecord)
{
    AlertRecorder alerts;
    QDir().mkpath(bundle(u"Taken"_s));
    // The answer goes to the question about "Taken". "Fresh" then needs none, and as the last
    // record it decides the result: true, Created, one callback and one installed app.
    alerts.answerWith({u"Cancel"_s});
    EXPECT_TRUE(create({makeApp(u"Taken"_s), makeApp(u"Fresh"_s)}));
    EXPECT_EQ(m_outcome, ApplicationManager::Outcome::Created);
    EXPECT_EQ(m_callbacks, 1);
    ASSERT_EQ(m_manager.bulkInstalledApps().size(), 1);
    EXPECT_EQ(m_manager.bulkInstalledApps().first()->appName(), u"Fresh"_s);

    // A cancel belongs to its own record only.
    m_manager.failStep = u"plist"_s;
    alerts.answerWith({u"Cancel"_s});
    // "Taken" is cancelled first and "Other" then fails at the plist step, so the creation ends as
    // Failed and not as Cancelled.
    EXPECT_FALSE(create({makeApp(u"Taken"_s), makeApp(u"Other"_s)}));
    EXPECT_EQ(m_outcome, ApplicationManager::Outcome::Failed);
    // Answers are used up in the order of the alerts: "OK" closes the error of "Third", and
    // "Cancel" then answers the question about "Taken", the last record.
    alerts.answerWith({u"OK"_s, u"Cancel"_s});
    EXPECT_FALSE(create({makeApp(u"Third"_s), makeApp(u"Taken"_s)}));
    EXPECT_EQ(m_outcome, ApplicationManager::Outcome::Cancelled);
}

// After a creation only the records not made wait in the list for another try (the
// chooser's "Create App" makes what the list holds): an app just made is not made again
// behind the replace question.
TEST_F(GeneratorTest, OnlyTheRecordsNotMadeStayForAnotherTry)
{
    struct Case
    {
        const char* label;
        QStringList names;
        // The names expected to wait in bulkApps() afterwards.
        QStringList left;
    };
    const Case cases[]{
        {"the last fails", {u"One"_s, u"Two"_s, u"Boom"_s}, {u"Boom"_s}},
        {"the first fails", {u"Boom"_s, u"One"_s, u"Two"_s}, {u"Boom"_s}},
        {"all are made", {u"One"_s, u"Two"_s}, {}},
        {"none is made", {u"Boom"_s}, {u"Boom"_s}},
    };
    AlertRecorder alerts;
    m_manager.throwForApp = u"Boom"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Rows share names, so the bundles of the row before are removed; otherwise "One" and
        // "Two" would raise the replace question instead of being made.
        for (const QString& name : c.names)
            QDir(bundle(name)).removeRecursively();
        QList<VKBulkAppPtr> records;
        for (const QString& name : c.names)
            records << makeApp(name);
        // The result is not looked at, since it differs by row: it follows the last record, which
        // is "Boom" in some rows.
        create(records);
        QStringList left;
        for (const VKBulkAppPtr& record : m_manager.bulkApps())
            left << record->appName();
        EXPECT_EQ(left, c.left);
        // Shared pointers compare by address, so this holds just for the same objects and not for
        // equal copies.
        EXPECT_TRUE(std::all_of(m_manager.bulkApps().cbegin(), m_manager.bulkApps().cend(),
                                [&records](const VKBulkAppPtr& left) { return records.contains(left); }))
            << "the caller's own records";
    }
}

TEST_F(GeneratorTest, ExceptionCountsAsFailureAndTheNextRecordRuns)
{
    AlertRecorder alerts;
    LogCapture log;
    m_manager.throwForApp = u"Boom"_s;
    // "Boom" throws in its executable step, yet the result is true because "Fine" comes last and
    // succeeds.
    EXPECT_TRUE(create({makeApp(u"Boom"_s), makeApp(u"Fine"_s)}));
    EXPECT_TRUE(log.contains(u"🔍 TESSAVINE: Exception during app creation: std::exception - disk on fire"_s));
    EXPECT_TRUE(log.contains(u"🔍 TESSAVINE: App details: Boom, needTab: NO, applicationType: 0"_s));
    EXPECT_EQ(m_callbacks, 1);
}

TEST_F(GeneratorTest, UnsafeNamesAreRefusedBeforeAnythingIsWritten)
{
    // A path out of the folder, the parent folder itself, an empty name and a name with a line
    // break.
    for (const QString& name : {u"../escape"_s, u".."_s, QString(), u"a\nb"_s}) {
        AlertRecorder alerts;
        EXPECT_FALSE(create({makeApp(name)}));
        ASSERT_EQ(alerts.alerts().size(), 1) << name.toStdString();
        EXPECT_EQ(alerts.alerts().first().messageText, u"Tessavine Error"_s);
        EXPECT_FALSE(alerts.alerts().first().informativeText.isEmpty());
    }
    EXPECT_TRUE(m_manager.steps.isEmpty());
    EXPECT_TRUE(QDir(m_apps).isEmpty());
    // The apps folder is <home>/Apps, so "../escape" joined to it unchecked would have landed at
    // <home>/escape.app.
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + u"/escape.app"_s));
}

TEST_F(GeneratorTest, RecordFolderOrSettingOrDefaultApplicationsFolder)
{
    // The record's own folder wins.
    auto app = makeApp(u"Here"_s);
    m_manager.setApplicationsPath(m_apps);
    // This folder does not exist yet; the creation has to make it, and it wins over the path set
    // on the manager.
    const QString own = TestEnvironment::home() + u"/Own"_s;
    app->setCreationPath(own);
    ASSERT_TRUE(create({app}));
    EXPECT_TRUE(QFileInfo(own + u"/Here.app"_s).isDir());

    // A record without a folder: the setting, and "/Applications" stands for ~/Applications.
    UserDefaults::standard().setString(u"applicationsPath"_s, u"/Applications"_s);
    // The global makeApp is needed here, as the fixture's own fills in m_apps as the folder.
    ASSERT_TRUE(create({::makeApp(u"Settled"_s, QString())}));
    EXPECT_TRUE(QFileInfo(Paths::defaultApplicationsFolder() + u"/Settled.app"_s).isDir());

    UserDefaults::standard().removeObject(u"applicationsPath"_s);
    ASSERT_TRUE(create({::makeApp(u"Fallback"_s, QString())}));
    EXPECT_TRUE(QFileInfo(Paths::defaultApplicationsFolder() + u"/Fallback.app"_s).isDir());
}

TEST_F(GeneratorTest, BrowserTableAndPathSettings)
{
    // Kind, bundle name, name with its spaces escaped for a shell, and the key of the path
    // setting. Kind 17 is outside the table and falls back to Google Chrome.
    const std::vector<std::tuple<int, QString, QString, QString>> cases{
        {0, u"Google Chrome"_s, u"Google\\ Chrome"_s, u"chromePath"_s},
        {1, u"Google Chrome Canary"_s, u"Google\\ Chrome\\ Canary"_s, u"canaryPath"_s},
        {2, u"Brave Browser"_s, u"Brave\\ Browser"_s, u"bravePath"_s},
        {3, u"Microsoft Edge"_s, u"Microsoft\\ Edge"_s, u"edgePath"_s},
        {4, u"Opera"_s, u"Opera"_s, u"operaPath"_s},
        {5, u"Chromium"_s, u"Chromium"_s, u"chromiumPath"_s},
        {17, u"Google Chrome"_s, u"Google\\ Chrome"_s, u"chromePath"_s},
    };
    for (const auto& [kind, name, escaped, setting] : cases) {
        m_manager.setApplicationType(kind);
        EXPECT_EQ(m_manager.browserName(), name);
        EXPECT_EQ(m_manager.escapedBrowserName(), escaped);
        // The name fills both places of the pattern: kind 2 ends in /Tessavine/Browsers/Brave
        // Browser.app/Contents/MacOS/Brave Browser.
        EXPECT_TRUE(
            m_manager.getCromePath().endsWith(u"/Tessavine/Browsers/%1.app/Contents/MacOS/%1"_s.arg(name)))
            << m_manager.getCromePath().toStdString();
        UserDefaults::standard().setString(setting, u"/custom/%1"_s.arg(kind));
        EXPECT_EQ(m_manager.getCromePath(), u"/custom/%1"_s.arg(kind));
        // Kinds 0 and 17 share chromePath, so a value left behind would break the default path
        // check of the last row.
        UserDefaults::standard().removeObject(setting);
    }
    // The manager still has kind 17 from the last row, which counts as Chrome.
    EXPECT_FALSE(m_manager.isUsingChromium());
}

// With the build's own bundle, which carries the real companions, the real generator
// completes an app that holds working copies of them.
TEST_F(GeneratorTest, TheBuildsOwnBundleCreatesACompleteApp)
{
    AlertRecorder alerts;
    ApplicationManager manager;
    manager.setApplicationsPath(m_apps);
    manager.bulkApps() = {makeApp(u"Honest"_s)};
    ASSERT_EQ(manager.bulkApps().first()->creationPath(), m_apps);
    EXPECT_TRUE(manager.create(false, [] {}));
    EXPECT_TRUE(alerts.alerts().empty());
    const QString resources = m_apps + u"/Honest.app/Contents/Resources"_s;
    for (const char* program :
         {"TessavineHelper.app/Contents/MacOS/TessavineHelper", "Nestlet.app/Contents/MacOS/Nestlet"})
        EXPECT_TRUE(QFileInfo(resources + QLatin1Char('/') + QString::fromUtf8(program)).isExecutable())
            << program;
}

} // namespace

TEST(BrowserKindTest, DownloadPagesAreWebPagesOverHttpsOnly)
{
    const struct
    {
        QString page;
        // Empty when the page is refused.
        QString expected;
    } cases[] = {
        {u"https://example.org/get"_s, u"https://example.org/get"_s},
        {u"http://example.org/get"_s, {}},
        {u"https://"_s, {}},
        {u"file:///etc/passwd"_s, {}},
        {u"javascript:alert(1)"_s, {}},
        // Malformed: a tolerant reading would open the mended "get%20it" page.
        {u"https://example.org/get it"_s, {}},
        {u"https://example.org/%zz"_s, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        BrowserKinds::setDownloadPagesForTesting({{ApplicationTypeBrave, c.page}});
        EXPECT_EQ(BrowserKinds::forKind(ApplicationTypeBrave).downloadPage(), c.expected);
    }
    // Without this the loop below would look at the pages set by the test and not at those of the
    // build.
    BrowserKinds::setDownloadPagesForTesting({});
    // The build settings are empty by default: nothing is opened.
    for (const BrowserKindInfo& kind : BrowserKinds::all())
        EXPECT_TRUE(kind.downloadPage().isEmpty()) << kind.token.toStdString();
}

// Every window that offers a download page opens it through the kind: the desktop's opener gets
// the page itself, a missing or malformed page opens nothing, and a failed start is logged.
TEST(BrowserKindTest, ADownloadPageOpensOnlyAWellFormedHttpsPage)
{
    const struct
    {
        QString page;
        // Whether the faked opener reports that it started. Rows with a refused page say true, so
        // nothing but the page check can keep them from opening.
        bool openerStarts;
        bool opened;
        QStringList openerCalls;
        QStringList systemLines;
    } cases[] = {
        {u"https://brave.example/download?os=linux"_s,
         true,
         true,
         {u"https://brave.example/download?os=linux"_s},
         {}},
        {u"https://brave.example/get it"_s, true, false, {}, {}},
        {u"http://brave.example/download"_s, true, false, {}, {}},
        {{}, true, false, {}, {}},
        {u"https://brave.example/download"_s,
         false,
         false,
         {u"https://brave.example/download"_s},
         {u"Could not open the download page of Brave Browser: Could not start "_s + Workspace::openTool()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        BrowserKinds::setDownloadPagesForTesting({{ApplicationTypeBrave, c.page}});
        ToolRecorder tools;
        tools.fake(Workspace::openTool(), ToolResult{c.openerStarts, 0, {}, {}});
        LogCapture log;
        EXPECT_EQ(BrowserKinds::forKind(ApplicationTypeBrave).openDownloadPage(), c.opened);
        QStringList openerCalls;
        for (const ToolRunner::Call& call : tools.calls()) {
            EXPECT_EQ(call.program, Workspace::openTool());
            openerCalls += call.arguments;
        }
        // The arguments of all calls are joined, so a second call or an extra argument would show
        // up here.
        EXPECT_EQ(openerCalls, c.openerCalls);
        EXPECT_EQ(log.systemLines(), c.systemLines);
    }
    BrowserKinds::setDownloadPagesForTesting({});
}

TEST(BrowserKindTest, OnlyTheChromeKindsCarryTheExtensionNotice)
{
    QStringList ignoring;
    for (const BrowserKindInfo& kind : BrowserKinds::all()) {
        if (kind.ignoresOwnExtension)
            ignoring << kind.token;
    }
    // The order is part of the check, as the tokens are collected in the order of the table.
    EXPECT_EQ(ignoring, (QStringList{u"chrome"_s, u"canary"_s}));
    EXPECT_TRUE(BrowserKinds::extensionNotice().contains(u"Chromium, Brave or Microsoft Edge"_s));
}
