// The export window's list, selection and hand-over, on real generated apps and a registry
// that holds every kind of record the list must leave out.

#include "ReplaceQuestionCases.h"
#include "tests/ui/export/ExportTestSupport.h"

#include "ui/export/store/ExportConfigViewModel.h"

#include "engine/VKExporter.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/gui/SavePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks the view model behind the export window: which registered apps it lists, how the
// selection follows toggles and reloads, and what an export writes and reports. Most tests put
// apps and records into the registry, run the background listing to its end through load(), then
// act on the model and compare the result with ids looked up by app name. The save panel is
// answered by a responder and the alerts are caught by a recorder, so an export runs through
// without a user. A list is a snapshot: changes made on disk after load() show up only at the next
// load or when the export reads a configuration.
class ExportConfigViewModelTest : public ExportFixture
{
protected:
    // The responder is static and outlives the test that set it. Without this reset, a path given
    // in one test would answer the panel of the next.
    void TearDown() override { SavePanel::setResponder({}); }

    // Runs one listing to its end by spinning the event loop. The model must report loading
    // straight after loadApps(), which shows that the list arrives later and not within the call.
    // If the wait times out, the fatal assertion leaves only this helper: the test is marked
    // failed but carries on.
    static void load(ExportConfigViewModel& model)
    {
        model.loadApps();
        EXPECT_TRUE(model.isLoading());
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !model.isLoading(); }));
    }

    static QStringList names(const ExportAppList& apps)
    {
        QStringList result;
        for (const ExportApp& app : apps)
            result << app.name;
        return result;
    }

    /// Three apps made by the generator; their ids by name.
    QMap<QString, QString> createThree()
    {
        // Selection, export file and configuration paths all go by id, so the tests keep this map.
        // Its keys are the names given to the generator, without the suffix the list shows: "Post"
        // here is "Post.app" in the list.
        QMap<QString, QString> ids;
        ids.insert(u"Post"_s, appIDOf(createApp(u"Post"_s, u"https://post.example.com/box"_s)));
        ids.insert(u"mail"_s, appIDOf(createApp(u"mail"_s, u"https://mail.example.com/"_s)));
        ids.insert(u"Calendar"_s, appIDOf(createApp(u"Calendar"_s, u"https://cal.example.org/"_s)));
        return ids;
    }
};

TEST_F(ExportConfigViewModelTest, ListsExactlyTheExportableAppsSortedByName)
{
    const QMap<QString, QString> ids = createThree();
    const QString supportFolder = VKAppTracker::getAppBundle();
    // A failed write leaves only the lambda, not the test, yet the failure is still recorded.
    const auto writeConfig = [](const QString& appID, const QVariantMap& config) {
        ASSERT_TRUE(AppConfigFile::write(appID, config));
    };

    // A registered bundle that has gone, with its configuration still there.
    const QString gone = VKAppTracker::uuid();
    putRecord(gone, record(bundle(u"Gone"_s)));
    writeConfig(gone, {{u"appURL"_s, u"https://gone.example.com/"_s}});
    // A bundle without a configuration.
    putRecord(VKAppTracker::uuid(), record(makeBareBundle(u"Unconfigured"_s)));
    // Records that are no dictionary, or hold no text path.
    putRecord(VKAppTracker::uuid(), u"/not/a/record"_s);
    putRecord(VKAppTracker::uuid(), QVariantMap{{u"appPath"_s, 42}});
    // A stale record without a configuration, met before the app's own record: it must not
    // hide the app. "00…" sorts before every other key.
    putRecord(u"00000000-0000-0000-0000-000000000000"_s, record(bundle(u"mail"_s)));
    // A second configured record of Post's bundle: one row only.
    const QString copy = u"FFFFFFFF-0000-0000-0000-000000000000"_s;
    // The row must keep the id and address of Post's own record; copy.example.com must not show up
    // in the list.
    putRecord(copy, record(bundle(u"Post"_s)));
    writeConfig(copy, {{u"appURL"_s, u"https://copy.example.com/"_s}});
    // A key that would lead the configuration path out of the support folder, with a file
    // waiting there.
    const QString hostile = u"../hostile"_s;
    // The key makes the path supportFolder/../hostile.config, which lies beside the support
    // folder. As a file does exist there, a mere existence check would list the app; only refusing
    // the key itself keeps it out.
    TestEnvironment::writeFile(supportFolder + u"/"_s + hostile + u".config"_s, "<plist/>");
    putRecord(hostile, record(makeBareBundle(u"Hostile"_s)));
    // Configurations without a usable address: listed, with an empty address.
    const QString noAddress = VKAppTracker::uuid();
    const QString bare = makeBareBundle(u"Bare"_s);
    putRecord(noAddress, record(bare));
    // Its icon, larger than a row needs.
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    FileUtils::ensureDirectory(bare + u"/Contents/Resources"_s);
    // The picture is PNG data under an icns name, so the icon has to be recognised by its content.
    ASSERT_TRUE(picture.save(bare + u"/Contents/Resources/icon.icns"_s, "PNG"));
    // QVariant would turn the number 7 into the text "7". The empty address expected below
    // therefore needs a check of the value's type before it is used as text.
    writeConfig(noAddress, {{u"appURL"_s, 7}});
    const QString unreadable = VKAppTracker::uuid();
    putRecord(unreadable, record(makeBareBundle(u"Broken"_s)));
    // The file is there but cannot be parsed. That is enough to be listed, unlike "Unconfigured"
    // above, which has no file at all.
    TestEnvironment::writeFile(AppConfigFile::configPath(unreadable), "not a property list");

    ExportConfigViewModel model;
    load(model);

    const ExportAppList& apps = model.apps();
    // The order ignores case: a case-sensitive sort would put "mail.app" after "Post.app". The
    // assertion is fatal because the lines below index up to row 4.
    ASSERT_EQ(names(apps),
              (QStringList{u"Bare.app"_s, u"Broken.app"_s, u"Calendar.app"_s, u"mail.app"_s, u"Post.app"_s}));
    EXPECT_EQ(apps.at(2).id, ids.value(u"Calendar"_s));
    EXPECT_EQ(apps.at(3).id, ids.value(u"mail"_s)) << "the stale record does not hide the app";
    EXPECT_EQ(apps.at(4).id, ids.value(u"Post"_s)) << "the record met first keeps the bundle";
    EXPECT_EQ(apps.at(3).path, bundle(u"mail"_s));
    EXPECT_EQ(apps.at(3).configPath, supportFolder + u"/"_s + ids.value(u"mail"_s) + u".config"_s);
    EXPECT_EQ(apps.at(2).url, u"https://cal.example.org/"_s);
    EXPECT_EQ(apps.at(4).url, u"https://post.example.com/box"_s);
    EXPECT_TRUE(apps.at(0).url.isEmpty());
    EXPECT_TRUE(apps.at(1).url.isEmpty());
    ASSERT_FALSE(apps.at(0).icon.image().isNull());
    // The file's picture is 256 pixels wide, so this fails if the icon is kept at its full size.
    EXPECT_EQ(apps.at(0).icon.image().largestRepresentation().width(), ExportConfigViewModel::IconPixelSide)
        << "decoded at row size";
    EXPECT_TRUE(apps.at(1).icon.image().isNull()) << "a bundle without an icon";
}

TEST_F(ExportConfigViewModelTest, EqualNamesKeepTheRegistryOrder)
{
    // Names that differ only in case compare equal and keep the order the registry gives.
    const QString folder = m_applications;
    // The records are added with keys ending in 3, 1, 2, so the order of adding differs from the
    // order of keys. Sorted by key, the registry gives news.app (1), NEWS.app (2), News.app (3),
    // and a stable sort that ignores case must leave exactly that.
    const QStringList keys{u"00000000-0000-0000-0000-000000000003"_s,
                           u"00000000-0000-0000-0000-000000000001"_s,
                           u"00000000-0000-0000-0000-000000000002"_s};
    // Each bundle gets a folder of its own, so the three paths differ by more than the case of
    // their last part.
    const QStringList folders{u"/one/"_s, u"/two/"_s, u"/three/"_s};
    const QStringList bundleNames{u"News.app"_s, u"news.app"_s, u"NEWS.app"_s};
    for (int i = 0; i < 3; ++i) {
        const QString path = folder + folders.at(i) + bundleNames.at(i);
        FileUtils::ensureDirectory(path + u"/Contents"_s);
        Plist::writeXml(path + u"/Contents/Info.plist"_s, QVariantMap{});
        putRecord(keys.at(i), record(path));
        // An empty configuration is enough for an app to be listed.
        ASSERT_TRUE(AppConfigFile::write(keys.at(i), {}));
    }
    ExportConfigViewModel model;
    load(model);
    EXPECT_EQ(names(model.apps()), (QStringList{u"news.app"_s, u"NEWS.app"_s, u"News.app"_s}));
}

TEST_F(ExportConfigViewModelTest, NothingRegisteredGivesAnEmptyList)
{
    ExportConfigViewModel model;
    load(model);
    EXPECT_TRUE(model.apps().isEmpty());
    EXPECT_FALSE(model.allAppsSelected()) << "an empty list is never all selected";
    // With no rows, selecting all must leave the selection empty and must not fail.
    model.toggleSelectAll();
    EXPECT_TRUE(model.selectedApps().isEmpty());
}

// One action on the model and the state expected right after it.
struct SelectionStep
{
    const char* action; // "toggle <name>", "all", "reload without <name>"
    QStringList selected;
    bool all;
};

TEST_F(ExportConfigViewModelTest, SelectionFollowsTogglesAndTheListedApps)
{
    const QMap<QString, QString> ids = createThree();
    ExportConfigViewModel model;
    load(model);
    // All steps act on the same model, so each starts from the state the previous one left and
    // they cannot be reordered. "all" completes a partial selection and clears only a full one:
    // after "toggle Calendar" one of three is selected, so the next "all" selects three.
    const SelectionStep steps[] = {
        {"toggle mail", {u"mail"_s}, false},
        {"toggle Post", {u"mail"_s, u"Post"_s}, false},
        {"toggle mail", {u"Post"_s}, false},
        {"all", {u"Calendar"_s, u"mail"_s, u"Post"_s}, true},
        {"all", {}, false},
        {"toggle Calendar", {u"Calendar"_s}, false},
        {"all", {u"Calendar"_s, u"mail"_s, u"Post"_s}, true},
        // The app goes: its id leaves the selection, and the others are still all.
        {"reload without Calendar", {u"mail"_s, u"Post"_s}, true},
        {"toggle Post", {u"mail"_s}, false},
    };
    for (const SelectionStep& step : steps) {
        SCOPED_TRACE(step.action);
        const QString action = QString::fromLatin1(step.action);
        if (action == u"all"_s) {
            model.toggleSelectAll();
        } else if (action.startsWith(u"toggle "_s)) {
            // The word "toggle" and its space take 7 characters, so mid(7) of "toggle mail" is
            // "mail".
            model.toggleSelection(ids.value(action.mid(7)));
        } else {
            // Everything from the third word on is the name: "reload without Calendar" gives
            // "Calendar". Only the bundle is deleted and its registry record stays, so it is the
            // reload that has to notice the loss.
            ASSERT_TRUE(FileUtils::removeItem(bundle(action.section(u' ', 2))));
            load(model);
        }
        QSet<QString> expected;
        for (const QString& name : step.selected)
            expected.insert(ids.value(name));
        EXPECT_EQ(model.selectedApps(), expected);
        EXPECT_EQ(model.allAppsSelected(), step.all);
    }
}

TEST_F(ExportConfigViewModelTest, ExportWritesTheChosenAppsAndSaysSoOnlyWhenWritten)
{
    const QMap<QString, QString> ids = createThree();
    ExportConfigViewModel model;
    load(model);
    model.toggleSelection(ids.value(u"Post"_s));
    model.toggleSelection(ids.value(u"Calendar"_s));
    // The folder has to exist, because a missing folder is one of the failures tested below.
    ASSERT_TRUE(FileUtils::ensureDirectory(Paths::documents()));

    // The chosen path lacks the extension; the file gets it.
    const QString chosen = Paths::documents() + u"/mine"_s;
    // The panel count starts again with each answer, which is why every export below expects
    // m_panels to be 1.
    answerSavePanel(chosen);
    AlertRecorder alerts;
    model.exportSelectedApps();
    EXPECT_EQ(m_panels, 1);
    const QVariantMap exported = Plist::readDictionary(chosen + u".tessavine"_s);
    QStringList keys = exported.keys();
    // Which of the two ids sorts first is not known in advance, so both lists are sorted before
    // they are compared.
    keys.sort();
    QStringList expected{ids.value(u"Post"_s), ids.value(u"Calendar"_s)};
    expected.sort();
    EXPECT_EQ(keys, expected);
    // The name in the file comes without the ".app" that the list shows.
    EXPECT_EQ(exported.value(ids.value(u"Calendar"_s)).toMap().value(u"appName"_s), u"Calendar"_s);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).messageText, u"Export Successful"_s);
    EXPECT_EQ(alerts.alerts().at(0).informativeText, u"2 app configurations exported successfully."_s);
    EXPECT_EQ(alerts.alerts().at(0).style, Alert::Style::Informational);
    EXPECT_EQ(model.selectedApps().size(), 2) << "an export keeps the selection";

    struct Case
    {
        const char* name;
        // No value stands for a cancelled panel.
        std::optional<QString> answer;
        QString message; // empty: no alert
        QString informative;
    };
    const Case cases[] = {
        {"one app", Paths::documents() + u"/one.tessavine"_s, u"Export Successful"_s,
         u"1 app configuration exported successfully."_s},
        {"cancelled", std::nullopt, QString(), QString()},
        {"missing folder", Paths::documents() + u"/missing/folder/apps"_s, u"Export Failed"_s,
         u"The export file could not be written."_s},
    };
    // Post leaves the selection and Calendar stays, so the cases below export one app and meet the
    // singular wording of the alert.
    model.toggleSelection(ids.value(u"Post"_s));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerSavePanel(c.answer);
        AlertRecorder recorder;
        // Taken before the export, so a cancelled panel can be shown to leave the folder as it
        // was.
        const QStringList before = QDir(Paths::documents()).entryList(QDir::Files);
        model.exportSelectedApps();
        EXPECT_EQ(m_panels, 1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(recorder.alerts().isEmpty());
            EXPECT_EQ(QDir(Paths::documents()).entryList(QDir::Files), before) << "nothing written";
            // A cancelled export has no alert, so the checks that read the first one must be
            // skipped.
            continue;
        }
        ASSERT_EQ(recorder.alerts().size(), 1);
        EXPECT_EQ(recorder.alerts().at(0).messageText, c.message);
        EXPECT_EQ(recorder.alerts().at(0).informativeText, c.informative);
        EXPECT_EQ(recorder.alerts().at(0).buttons, QStringList{u"OK"_s});
    }
    // Read after all the cases: the later cancel and failure left this file alone. The typed name
    // already had the extension and did not get a second one.
    EXPECT_EQ(Plist::readDictionary(Paths::documents() + u"/one.tessavine"_s).keys(),
              QStringList{ids.value(u"Calendar"_s)});
}

// A typed name with a dot gets the extension from the export, which asks before it replaces
// the file of that name: Cancel writes nothing and says nothing more; Replace writes it.
TEST_F(ExportConfigViewModelTest, ADottedNameAsksBeforeReplacingAFile)
{
    const QMap<QString, QString> ids = createThree();
    ExportConfigViewModel model;
    load(model);
    model.toggleSelection(ids.value(u"Post"_s));
    ASSERT_TRUE(FileUtils::ensureDirectory(Paths::documents()));
    const QString existing = Paths::documents() + u"/backup.2024.12.24.tessavine"_s;
    for (const ReplaceQuestionCase& c :
         replaceQuestionCases(u"backup.2024.12.24.tessavine"_s, u"Export Successful"_s)) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since a replacing case overwrites it. The text is no
        // property list, so a kept file and a replaced one cannot be confused.
        TestEnvironment::writeFile(existing, "earlier");
        answerSavePanel(Paths::documents() + u"/backup.2024.12.24"_s);
        // The first answer is for the replace question, the second for the success alert that
        // follows only if the file is written.
        AlertRecorder alerts({c.answer, u"OK"_s});
        model.exportSelectedApps();
        EXPECT_EQ(alertMessages(alerts), c.messages);
        // Exactly one file may be left: no second one under the typed name without the extension.
        EXPECT_EQ(QDir(Paths::documents()).entryList(QDir::Files),
                  QStringList{u"backup.2024.12.24.tessavine"_s});
        if (c.replaced)
            EXPECT_EQ(Plist::readDictionary(existing).keys(), QStringList{ids.value(u"Post"_s)});
        else
            EXPECT_EQ(TestEnvironment::readFile(existing), "earlier");
    }
}

// The alert counts what the file holds: an app whose configuration cannot be read is left
// out and named, and when none can be read nothing is written and the export failed.
TEST_F(ExportConfigViewModelTest, TheAlertsCountWhatWasWrittenAndNameWhatWasLeftOut)
{
    const QMap<QString, QString> ids = createThree();
    ExportConfigViewModel model;
    load(model);
    model.toggleSelection(ids.value(u"Post"_s));
    model.toggleSelection(ids.value(u"Calendar"_s));
    ASSERT_TRUE(FileUtils::ensureDirectory(Paths::documents()));
    // Damaged after the load, so Post is still listed and selected and the fault comes to light
    // only when the export reads the configuration.
    TestEnvironment::writeFile(AppConfigFile::configPath(ids.value(u"Post"_s)), "damaged");

    const QString chosen = Paths::documents() + u"/apps.tessavine"_s;
    answerSavePanel(chosen);
    {
        AlertRecorder alerts;
        model.exportSelectedApps();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().at(0).messageText, u"Export Successful"_s);
        EXPECT_EQ(alerts.alerts().at(0).informativeText,
                  u"1 app configuration exported successfully.\n"
                  "Not exported, because the configuration could not be read: Post.app"_s);
        EXPECT_EQ(Plist::readDictionary(chosen).keys(), QStringList{ids.value(u"Calendar"_s)});
    }

    // Removed so that the check below can prove that the second export wrote no file. With
    // Calendar deselected, the damaged Post is the only app left.
    QFile::remove(chosen);
    model.toggleSelection(ids.value(u"Calendar"_s));
    // No new answer is given here, so the count does not start again and is compared with its
    // earlier value.
    const int panels = m_panels;
    AlertRecorder alerts;
    model.exportSelectedApps();
    EXPECT_EQ(m_panels, panels) << "no panel for a file that would hold nothing";
    EXPECT_FALSE(QFileInfo::exists(chosen));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).messageText, u"Export Failed"_s);
    EXPECT_EQ(alerts.alerts().at(0).informativeText, u"No app configuration could be read: Post.app"_s);
    EXPECT_EQ(alerts.alerts().at(0).style, Alert::Style::Critical);
}

TEST_F(ExportConfigViewModelTest, HandOverEntriesNameTheAppsConfiguration)
{
    const QString appID = VKAppTracker::uuid();
    const QVariantMap entry = VKExporter::exportEntry(u"Mail.app"_s, appID, u"/apps/Mail.app"_s);
    const QVariantMap expected{
        {u"appName"_s, u"Mail.app"_s},
        {u"appID"_s, appID},
        {u"appPath"_s, u"/apps/Mail.app"_s},
        {u"file"_s, QString(VKAppTracker::getAppBundle() + u"/"_s + appID + u".config"_s)}};
    EXPECT_EQ(entry, expected);
    // An id that would lead out of the support folder gives an entry with an empty file path, not
    // a path to some other place.
    EXPECT_TRUE(
        VKExporter::exportEntry(u"x"_s, u"../x"_s, u"/apps/x.app"_s).value(u"file"_s).toString().isEmpty());
}

TEST_F(ExportConfigViewModelTest, ALoadForAViewModelThatHasGoneIsDropped)
{
    createApp(u"Post"_s, u"https://post.example.com/"_s);
    // Held by pointer so that it can be destroyed while its listing may still be running.
    auto model = std::make_unique<ExportConfigViewModel>();
    model->loadApps();
    model.reset();
    // The background step finishes and its result finds nobody; nothing else happens.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers whatever the finished background step has queued. A result that still reached for
    // the destroyed model would do so here, so getting past these lines is the whole check.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    SUCCEED();
}

} // namespace
