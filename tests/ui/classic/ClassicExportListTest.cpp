// The classic export list over apps the generator made: which apps get a row, the rows'
// check boxes and what the delegate hears, what Export writes and reports, and pictures.

#include "ClassicAppsFixture.h"
#include "ReplaceQuestionCases.h"

#include "ui/classic/ClassicTableView.h"
#include "ui/classic/VKAppListDataSource.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/classic/VKExporterController.h"
#include "ui/classic/VKExtentionCell.h"

#include "engine/AppConfigFile.h"

#include "platform/gui/Alert.h"
#include "platform/gui/SavePanel.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

/// Hears what the check-box tables tell their delegates.
class RecordingDelegate final : public QObject, public VKExtensionProtocol
{
public:
    void checkBox(const QString& key, int stateChanged) override
    {
        changes << u"%1=%2"_s.arg(key).arg(stateChanged);
    }
    void needSelect(bool select) override { selects << select; }

    QStringList changes;
    QList<bool> selects;
};

class ClassicExportListTest : public ClassicAppsFixture
{
protected:
    // The responder is shared by the tests, and they give it lambdas that capture their locals by
    // reference. A failed ASSERT leaves a test before its own reset, so it is cleared here too,
    // before the base class takes down the rest.
    void TearDown() override
    {
        SavePanel::setResponder({});
        ClassicAppsFixture::TearDown();
    }

    /// A shown export window; its controller.
    VKExporterController* openList()
    {
        m_window = VKExporterController::makeWindow();
        m_window->show();
        QCoreApplication::processEvents();
        return m_window->findChild<VKExporterController*>();
    }

    // Needs a row that the list has: the cast gives null when there is no such cell, and the
    // callers go straight on to its title or box.
    static VKExtentionCell* cell(VKExporterController* list, int row)
    {
        return qobject_cast<VKExtentionCell*>(list->exctentionslist()->viewAtRow(row, true));
    }

    static QStringList titles(VKExporterController* list)
    {
        QStringList result;
        for (int row = 0; row < list->exctentionslist()->numberOfRows(); ++row)
            result << cell(list, row)->title();
        return result;
    }

    // Turns null by itself when the dialog is deleted, so a test can still ask about a window that
    // has ended.
    QPointer<QDialog> m_window;
};

TEST_F(ClassicExportListTest, ListsTheFirstRecordOfEachBundleThatHasItsConfiguration)
{
    const QString mail = createApp(u"Mail"_s);
    const QString chat = createApp(u"Chat"_s);
    const QString notes = createApp(u"Notes"_s);
    ASSERT_FALSE(mail.isEmpty());
    // An earlier record of Chat's bundle, with a configuration of its own: it is Chat's row.
    const QString chatAgain = u"00000000-0000-0000-0000-000000000001"_s;
    // This record is registered after Chat's own and still wins, so first means first by id and
    // not by time; the leading zeros sort it ahead of the generated id.
    registerRecord(chatAgain, bundle(u"Chat"_s));
    QFile::copy(AppConfigFile::configPath(chat), AppConfigFile::configPath(chatAgain));
    // Notes loses its configuration; a record names a bundle that is gone; a key that is
    // not one of our appIDs names an existing bundle.
    ASSERT_TRUE(QFile::remove(AppConfigFile::configPath(notes)));
    registerRecord(VKAppTracker::uuid(), m_applications + u"/Gone.app"_s);
    QDir().mkpath(m_applications + u"/Odd.app"_s);
    registerRecord(u"../odd"_s, m_applications + u"/Odd.app"_s);

    VKExporterController* list = openList();
    ASSERT_NE(list, nullptr);
    // The map gives its keys in sorted order and the rows follow it: Chat's record with the
    // leading zeros, then Mail.
    EXPECT_EQ(list->appList().keys(), (QStringList{chatAgain, mail}));
    EXPECT_EQ(titles(list), (QStringList{u"Chat.app"_s, u"Mail.app"_s}));
    const QVariantMap mailRow = list->appList().value(mail).toMap();
    EXPECT_EQ(mailRow.value(u"appPath"_s).toString(), bundle(u"Mail"_s));
    EXPECT_EQ(mailRow.value(u"file"_s).toString(), AppConfigFile::configPath(mail));
    EXPECT_FALSE(list->findChild<QLabel*>(u"emptyLabel"_s)->isVisible());
}

TEST_F(ClassicExportListTest, TitleAndBoxToggleTheRowAndTheDelegateHearsWhenAllOrNoneAreChecked)
{
    VKAppListDataSource source;
    RecordingDelegate delegate;
    source.setDelegate(&delegate);
    source.setAppss({{u"A"_s, QVariantMap{{u"appName"_s, u"A.app"_s}}},
                     {u"B"_s, QVariantMap{{u"appName"_s, u"B.app"_s}}},
                     {u"C"_s, QVariantMap{{u"appName"_s, u"C.app"_s}}}});
    ClassicTableView table;
    table.registerPrototype(VKExtentionCell::Identifier, [] { return new VKExtentionCell; });
    table.setDataSource(&source);
    table.resize(300, 200);
    table.reloadData();
    // Asks the table anew each time, because reloadData may replace the cells and a kept pointer
    // could then dangle.
    auto row = [&table](int index) {
        return qobject_cast<VKExtentionCell*>(table.viewAtRow(index, true));
    };

    struct Step
    {
        const char* what;
        int row;
        bool onTitle;
        int remembered;
        QList<bool> selectsSoFar;
    };
    // Three clicks check A, B and C, and only the third completes the set and sends true. Clearing
    // A and then B sends nothing, since C is still checked; clearing C leaves none and sends
    // false. Title and box alternate, so both ways of toggling a row are tried for switching on
    // and for switching off.
    const Step steps[] = {
        {"title of A", 0, true, 1, {}},
        {"box of B", 1, false, 1, {}},
        {"title of C: every row is checked", 2, true, 1, {true}},
        {"box of A", 0, false, 0, {true}},
        {"title of B", 1, true, 0, {true}},
        {"box of C: the last checked row", 2, false, 0, {true, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        VKExtentionCell* cell = row(step.row);
        ASSERT_NE(cell, nullptr);
        const int before = cell->checkbox()->state();
        if (step.onTitle)
            cell->titleButton()->click();
        else
            cell->checkbox()->click();
        EXPECT_NE(cell->checkbox()->state(), before);
        EXPECT_EQ(source.stateForKey(cell->key()), step.remembered);
        EXPECT_EQ(delegate.selects, step.selectsSoFar);
    }

    // A row made again shows the state remembered for its appID.
    row(1)->titleButton()->click();
    // B is the one row checked at this point, so after the reload its state can come only from
    // what the source remembers, and A shows that an unchecked row stays off.
    table.reloadData();
    EXPECT_EQ(row(1)->checkbox()->state(), VKCheckBoxButton::OnState);
    EXPECT_EQ(row(0)->checkbox()->state(), VKCheckBoxButton::OffState);
}

TEST_F(ClassicExportListTest, ExportWritesTheCheckedRowsAndReportsOnlyAWrittenFile)
{
    QStringList ids{createApp(u"Alpha"_s), createApp(u"Beta"_s), createApp(u"Gamma"_s)};
    // The ids come in no useful order, while the rows go by id; once sorted, ids.at(n) is the app
    // in row n, which the check of the written keys relies on.
    std::sort(ids.begin(), ids.end());
    // A plain file where the path needs a folder makes the write fail in the third case, without
    // touching any permissions.
    TestEnvironment::writeFile(TestEnvironment::home() + u"/not-a-folder"_s, "x");

    struct Case
    {
        const char* name;
        std::optional<QString> answer;
        bool written;
        QStringList alertTexts;
    };
    const QString target = TestEnvironment::home() + u"/exported"_s;
    const Case cases[] = {
        {"written", target, true, {u"Exporter"_s, u"2 App(s) exported successfully"_s}},
        {"cancelled", std::nullopt, false, {}},
        {"failed",
         TestEnvironment::home() + u"/not-a-folder/apps"_s,
         false,
         {u"Tessavine Error"_s, u"The export file could not be written."_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a file behind; without this the two cases after it would find it
        // and look as if they had written it.
        QFile::remove(target + u".tessavine"_s);
        // The panel's answer comes from the case, so no real panel has to be worked: a path is a
        // choice, and nullopt is Cancel.
        SavePanel::setResponder([&c](const SavePanel&) { return c.answer; });
        AlertRecorder alerts;
        VKExporterController* list = openList();
        ASSERT_NE(list, nullptr);
        int code = -1;
        QObject::connect(m_window, &QDialog::finished, [&code](int result) { code = result; });
        cell(list, 0)->checkbox()->click();
        cell(list, 2)->titleButton()->click();
        list->findChild<QPushButton*>(u"exportButton"_s)->click();

        // The window ends with the same code whether the export was written, cancelled or failed,
        // so the code does not tell a caller how it went.
        EXPECT_EQ(code, VKExporterController::ResponseCode);
        QStringList texts;
        for (const Alert& alert : alerts.alerts())
            texts << alert.messageText << alert.informativeText;
        EXPECT_EQ(texts, c.alertTexts);
        if (c.written) {
            bool ok = false;
            const QVariantMap written = Plist::readDictionary(target + u".tessavine"_s, &ok);
            ASSERT_TRUE(ok);
            EXPECT_EQ(written.keys(), (QStringList{ids.at(0), ids.at(2)}));
        } else {
            EXPECT_FALSE(QFile::exists(target + u".tessavine"_s));
        }
        // deleteLater takes effect in an event loop, which the test does not return to. Sending
        // the deferred deletes here clears a finished window before the next pass opens another,
        // and while code, which the finished slot writes to, still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A typed name with a dot gets the extension from the export, which asks before it replaces
// the file of that name: Cancel writes nothing and says nothing more; Replace writes it.
TEST_F(ClassicExportListTest, ADottedNameAsksBeforeReplacingAFile)
{
    const QString id = createApp(u"Alpha"_s);
    const QString folder = TestEnvironment::home() + u"/saved"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = folder + u"/backup.2024.12.24.tessavine"_s;
    SavePanel::setResponder(
        [&](const SavePanel&) { return std::optional<QString>(folder + u"/backup.2024.12.24"_s); });
    for (const ReplaceQuestionCase& c :
         replaceQuestionCases(u"backup.2024.12.24.tessavine"_s, u"Exporter"_s)) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, since a case that replaces the file leaves the export in
        // its place.
        TestEnvironment::writeFile(existing, "earlier");
        VKExporterController* list = openList();
        ASSERT_NE(list, nullptr);
        cell(list, 0)->checkbox()->click();
        // The first answer is for the question about replacing and the second for an alert that
        // follows it. The recorder must exist before the click that raises them.
        AlertRecorder alerts({c.answer, u"Ok"_s});
        list->findChild<QPushButton*>(u"exportButton"_s)->click();
        EXPECT_EQ(alertMessages(alerts), c.messages);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"backup.2024.12.24.tessavine"_s});
        if (c.replaced)
            EXPECT_EQ(Plist::readDictionary(existing).keys(), QStringList{id});
        else
            EXPECT_EQ(TestEnvironment::readFile(existing), "earlier");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SavePanel::setResponder({});
}

// The alert counts the entries in the file, not the checked rows, and names what it left
// out; with nothing that can be written there is no file and the alert says why.
TEST_F(ClassicExportListTest, TheAlertCountsWhatTheFileHolds)
{
    QStringList ids{createApp(u"Alpha"_s), createApp(u"Beta"_s)};
    std::sort(ids.begin(), ids.end());
    const QString target = TestEnvironment::home() + u"/exported.tessavine"_s;
    SavePanel::setResponder([&](const SavePanel&) { return std::optional(target); });
    {
        VKExporterController* list = openList();
        ASSERT_NE(list, nullptr);
        const QString damaged = cell(list, 0)->title();
        // Damaged only after the list is open, so the row was let in with a good file and the
        // failure comes at export time.
        TestEnvironment::writeFile(AppConfigFile::configPath(cell(list, 0)->key()), "damaged");
        cell(list, 0)->checkbox()->click();
        cell(list, 1)->checkbox()->click();
        AlertRecorder alerts;
        list->findChild<QPushButton*>(u"exportButton"_s)->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(
            alerts.alerts().at(0).informativeText,
            u"1 App(s) exported successfully\nNot exported, because the configuration could not be read: "_s +
                damaged);
        EXPECT_EQ(Plist::readDictionary(target).size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Clears the first part's file, so that the check at the end can only see a file written by
    // the second part.
    QFile::remove(target);
    {
        VKExporterController* list = openList();
        ASSERT_NE(list, nullptr);
        AlertRecorder alerts;
        list->findChild<QPushButton*>(u"exportButton"_s)->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().at(0).messageText, u"Tessavine Error"_s);
        EXPECT_EQ(alerts.alerts().at(0).informativeText, u"No app was chosen for export."_s);
        EXPECT_FALSE(QFileInfo::exists(target));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SavePanel::setResponder({});
}

TEST_F(ClassicExportListTest, EveryWayOutEndsTheWindowWithOne)
{
    for (const char* way : {"cancel", "close box", "escape"}) {
        SCOPED_TRACE(way);
        VKExporterController* list = openList();
        ASSERT_NE(list, nullptr);
        int code = -1;
        QObject::connect(m_window, &QDialog::finished, [&code](int result) { code = result; });
        // Escape in a QDialog calls reject(), so that call stands for the key; the button and the
        // close box must reach the same end.
        if (QLatin1String(way) == "cancel")
            list->findChild<QPushButton*>(u"cancel"_s)->click();
        else if (QLatin1String(way) == "close box")
            m_window->close();
        else
            m_window->reject();
        EXPECT_EQ(code, VKExporterController::ResponseCode);
        // The pointer may be null already if the window has been deleted, so it is tested before
        // isVisible is asked.
        EXPECT_FALSE(m_window && m_window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ClassicExportListTest, Pictures)
{
    // No apps exist yet, so this pass has to come before the loop that creates them.
    forEachAppearance([this](const QString& scheme) {
        VKExporterController* empty = openList();
        saveWindow(empty, u"classic-export-list-empty-"_s + scheme);
        EXPECT_TRUE(empty->findChild<QLabel*>(u"emptyLabel"_s)->isVisible());
        m_window->close();
    });
    // The ampersand in the last name matters to the picture: Qt buttons take a single one as a
    // shortcut mark and would swallow it.
    for (const QString& name : {u"Mail"_s, u"Calendar"_s, u"Team Chat"_s, u"Notes & Tasks"_s})
        createApp(name);
    forEachAppearance([this](const QString& scheme) {
        VKExporterController* list = openList();
        cell(list, 1)->checkbox()->click();
        cell(list, 3)->checkbox()->click();
        list->findChild<QPushButton*>(u"exportButton"_s)->setFocus();
        saveWindow(list, u"classic-export-list-"_s + scheme);
        m_window->close();
    });
}

} // namespace
