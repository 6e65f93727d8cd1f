// The export window, offscreen, driven by clicks and keys over real generated apps, and its
// pictures in every state, light and dark.

#include "ExportTestSupport.h"
#include "ProgramMenuBars.h"
#include "ShownTexts.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/export/AppExportRow.h"
#include "ui/export/ExportConfigHostingController.h"
#include "ui/export/ExportConfigView.h"
#include "ui/export/LazyRowList.h"

#include "ui/kit/SystemStyleButton.h"

#include "platform/core/Paths.h"
#include "platform/gui/SavePanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives export windows offscreen with clicks and keys over a registry the fixture fills, and
// checks what the view shows and what an export writes. A test sets up its apps first, since the
// list is loaded as a window opens; openWindow hands back a view once its load is over. Rows are
// then looked up by the name they show, the save panel is answered by the fixture, and an
// AlertRecorder catches the messages. The last test reuses all this to save pictures in each
// appearance. Windows outlive the call that shows them, so teardown closes them and flushes their
// deletion.
class ExportWindowTest : public ExportFixture
{
protected:
    void TearDown() override
    {
        // The responder set by answerSavePanel captures this fixture, so it has to go before the
        // fixture does.
        SavePanel::setResponder({});
        for (QWidget* window : windows())
            window->close();
        // A closed window is freed by a deferred delete. Sending those events here frees it now
        // instead of leaving it to the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Closed windows stay among the top-level widgets until their deferred delete runs, so the
    // visibility check is what keeps them out.
    static QList<QWidget*> windows()
    {
        QList<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == ExportConfigHostingController::WindowObjectName &&
                widget->isVisible())
                found << widget;
        }
        return found;
    }

    /// Opens one more export window and waits for its list.
    static ExportConfigView* openWindow()
    {
        // Qt promises no order for its top-level widgets, so the new window is recognised by its
        // absence from the list taken before the call.
        const QList<QWidget*> before = windows();
        ExportConfigHostingController::showExportWindow();
        QWidget* window = nullptr;
        for (QWidget* candidate : windows()) {
            if (!before.contains(candidate))
                window = candidate;
        }
        // ASSERT macros work only in functions returning void, so the failure is recorded here and
        // null is returned for the caller to assert on.
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        auto* view = window->findChild<ExportConfigView*>();
        // The load finishes through the event loop, so waiting has to process events; without it
        // the view would still be in its loading state when the test looks at it.
        EXPECT_TRUE(TestEnvironment::processEventsUntil([view] { return !view->viewModel().isLoading(); }));
        return view;
    }

    // Windows are shown with the menu bar the program gives them.
    ProgramMenuBars m_menuBars;

    // Holds only the rows that are built at this moment: in a long list those outside the view are
    // missing. The cast relies on this list building nothing but AppExportRow.
    static QList<AppExportRow*> rows(ExportConfigView* view)
    {
        QList<AppExportRow*> result;
        for (QWidget* row : view->rowList()->builtRows())
            result << static_cast<AppExportRow*>(row);
        return result;
    }

    static QStringList rowNames(ExportConfigView* view)
    {
        QStringList names;
        for (AppExportRow* row : rows(view))
            names << row->app().name;
        return names;
    }

    // The name has to match in full, ".app" included. An app that is filtered out or whose row is
    // not built counts as a failure and gives null.
    static AppExportRow* row(ExportConfigView* view, const QString& name)
    {
        for (AppExportRow* row : rows(view)) {
            if (row->app().name == name)
                return row;
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }

    /// Three generated apps and a registry entry of every kind the list leaves out.
    QMap<QString, QString> createApps()
    {
        // Maps the bare name, without ".app", to the registry's appID, so that a test can compare
        // it with the keys of an exported file.
        QMap<QString, QString> ids;
        // The IDs are read before the extra records go in: appIDOf expects exactly one ID for a
        // path, and the records below put second keys on the paths of Mail and Post.
        ids.insert(u"Post"_s, appIDOf(createApp(u"Post"_s, u"https://post.example.com/"_s)));
        ids.insert(u"Mail"_s, appIDOf(createApp(u"Mail"_s, u"https://mail.example.com/"_s)));
        ids.insert(u"Calendar"_s, appIDOf(createApp(u"Calendar"_s, u"https://cal.example.org/"_s)));
        // A path where no bundle exists, then a bundle with no configuration written for it, then
        // a record that is text instead of a dictionary.
        putRecord(VKAppTracker::uuid(), record(bundle(u"Gone"_s)));
        putRecord(VKAppTracker::uuid(), record(makeBareBundle(u"Unconfigured"_s)));
        putRecord(VKAppTracker::uuid(), u"not a record"_s);
        // Two more keys for bundles already registered, the second of them not shaped like a UUID.
        // If either were kept, Mail.app or Post.app would show up twice and the counts of 3 in the
        // tests would be wrong.
        putRecord(u"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"_s, record(bundle(u"Mail"_s)));
        putRecord(u"../../hostile"_s, record(bundle(u"Post"_s)));
        return ids;
    }
};

// One long session in a single window: the selection carries over from step to step, so moving or
// removing a step changes the counts expected further down.
TEST_F(ExportWindowTest, ClicksAndKeysChooseAppsAndExportThem)
{
    const QMap<QString, QString> ids = createApps();
    ExportConfigView* view = openWindow();
    ASSERT_NE(view, nullptr);
    QWidget* window = view->window();
    EXPECT_EQ(window->windowTitle(), u"Export App Configurations"_s);
    EXPECT_EQ(view->size(), QSize(540, 640));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    // Below the menu bar the whole view shows, its footer's buttons clear of the bottom edge.
    auto* menuBar = window->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    EXPECT_TRUE(window->rect().contains(view->geometry()))
        << "view bottom " << view->geometry().bottom() << ", window height " << window->height();
    EXPECT_GE(view->geometry().top(), menuBar->geometry().bottom());
    for (QWidget* button :
         {static_cast<QWidget*>(view->cancelButton()), static_cast<QWidget*>(view->exportButton())}) {
        // The buttons' own coordinates are relative to their parent, so they are mapped to the
        // window before the gap of 20 pixels below them is checked.
        const QRect frame(button->mapTo(window, QPoint(0, 0)), button->size());
        EXPECT_LE(frame.bottom() + 20, window->height())
            << button->objectName().toStdString() << " ends at " << frame.bottom();
    }
    ASSERT_EQ(view->state(), ExportConfigView::State::list);
    // Sorted by name: the apps were created as Post, Mail, Calendar.
    EXPECT_EQ(rowNames(view), (QStringList{u"Calendar.app"_s, u"Mail.app"_s, u"Post.app"_s}));
    EXPECT_EQ(view->countsLine()->text(), u"0 of 3 selected"_s);
    EXPECT_EQ(ShownTexts::namingAnotherSystem(view), QStringList()) << "texts say what is true here";
    EXPECT_EQ(view->selectAllBox()->symbol(), u"square"_s);
    EXPECT_FALSE(view->exportButton()->isEnabled());

    // Return does nothing while nothing is chosen.
    answerSavePanel(Paths::documents() + u"/never"_s);
    // The responder is set beforehand, so a panel opened by mistake would be counted in m_panels
    // instead of waiting for an answer.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(m_panels, 0);
    EXPECT_TRUE(window->isVisible());

    // The search finds an address, as typed.
    auto* search = view->findChild<QLineEdit*>(u"searchField"_s);
    EXPECT_FALSE(view->clearSearchButton()->isVisible());
    QTest::keyClicks(search, u"cal.example"_s);
    EXPECT_EQ(rowNames(view), QStringList{u"Calendar.app"_s});
    EXPECT_EQ(view->countsLine()->text(), u"0 selected • 1 of 3 shown"_s);
    EXPECT_TRUE(view->clearSearchButton()->isVisible());
    QTest::mouseClick(view->clearSearchButton(), Qt::LeftButton);
    EXPECT_EQ(view->searchText(), QString());
    EXPECT_EQ(rowNames(view).size(), 3);
    EXPECT_FALSE(view->clearSearchButton()->isVisible());

    // A click anywhere on a row, or on its checkbox, toggles it once.
    AppExportRow* mail = row(view, u"Mail.app"_s);
    // A point near the right edge at half height, to hit the row itself; the checkbox gets clicks
    // of its own below.
    QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(mail->width() - 30, mail->height() / 2));
    EXPECT_TRUE(mail->isSelected());
    EXPECT_EQ(mail->checkbox()->symbol(), u"checkmark.square.fill"_s);
    EXPECT_EQ(view->selectAllBox()->symbol(), u"minus.square.fill"_s);
    EXPECT_EQ(view->countsLine()->text(), u"1 of 3 selected"_s);
    EXPECT_TRUE(view->exportButton()->isEnabled());
    AppExportRow* post = row(view, u"Post.app"_s);
    // If the click reached both the checkbox and the row, it would toggle twice and leave the app
    // unselected.
    QTest::mouseClick(post->checkbox(), Qt::LeftButton);
    EXPECT_TRUE(post->isSelected());
    QTest::mouseClick(post->checkbox(), Qt::LeftButton);
    EXPECT_FALSE(post->isSelected());
    EXPECT_EQ(post->checkbox()->symbol(), u"square"_s);

    // The box takes in the apps the search hides, and a second click empties the selection.
    view->setSearchText(u"Post"_s);
    // Mail is already selected and only Post is shown. A click on a partly filled box selects
    // everything instead of clearing it, so the count goes from 1 to 3.
    QTest::mouseClick(view->selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(view->selectAllBox()->symbol(), u"checkmark.square.fill"_s);
    EXPECT_EQ(view->countsLine()->text(), u"3 selected • 1 of 3 shown"_s);
    QTest::mouseClick(view->selectAllBox(), Qt::LeftButton);
    EXPECT_EQ(view->selectAllBox()->symbol(), u"square"_s);
    EXPECT_FALSE(view->exportButton()->isEnabled());
    view->setSearchText(QString());

    // Space on the focused row, then Return exports and closes the window.
    post = row(view, u"Post.app"_s);
    post->setFocus();
    QTest::keyClick(post, Qt::Key_Space);
    QTest::mouseClick(row(view, u"Calendar.app"_s), Qt::LeftButton);
    EXPECT_EQ(view->countsLine()->text(), u"2 of 3 selected"_s);
    const QString chosen = Paths::documents() + u"/chosen"_s;
    // The export does not create missing folders, as the "missing folder" case of the next test
    // shows, so the target's folder has to exist.
    FileUtils::ensureDirectory(Paths::documents());
    answerSavePanel(chosen);
    AlertRecorder alerts;
    // Turns null when the window is destroyed, which lets the end of the test check for that
    // without touching freed memory.
    const QPointer<QWidget> watched(window);
    QTest::keyClick(post, Qt::Key_Return);
    EXPECT_EQ(m_panels, 1);
    // The chosen path has no suffix; the export adds it. The file's top-level keys are the appIDs.
    QStringList exported = Plist::readDictionary(chosen + u".tessavine"_s).keys();
    exported.sort();
    QStringList expected{ids.value(u"Post"_s), ids.value(u"Calendar"_s)};
    // The appIDs are generated, so their order differs from run to run and both lists are sorted
    // before they are compared.
    expected.sort();
    EXPECT_EQ(exported, expected);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().at(0).informativeText, u"2 app configurations exported successfully."_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "closed and freed";
}

// One way to leave the window. An answer of nullopt stands for a cancelled save panel, and the
// window has to be gone afterwards whatever the alert says.
struct EndCase
{
    const char* name;
    std::function<void(ExportConfigView*)> act;
    std::optional<QString> answer; // of the save panel
    QString alert;                 // the message shown; empty: none
};

TEST_F(ExportWindowTest, EveryWayOutClosesTheWindow)
{
    createApp(u"Mail"_s, u"https://mail.example.com/"_s);
    FileUtils::ensureDirectory(Paths::documents());
    // Something has to be selected first, since the export button is disabled while the selection
    // is empty.
    const auto chooseAndExport = [](ExportConfigView* view) {
        view->viewModel().toggleSelectAll();
        QTest::mouseClick(view->exportButton(), Qt::LeftButton);
    };
    const EndCase cases[] = {
        {"Escape",
         [](ExportConfigView* view) { QTest::keyClick(view->cancelButton(), Qt::Key_Escape); },
         {},
         {}},
        {"Cancel",
         [](ExportConfigView* view) { QTest::mouseClick(view->cancelButton(), Qt::LeftButton); },
         {},
         {}},
        {"save panel cancelled", chooseAndExport, std::nullopt, {}},
        {"missing folder", chooseAndExport, Paths::documents() + u"/missing/apps"_s, u"Export Failed"_s},
        {"written", chooseAndExport, Paths::documents() + u"/apps"_s, u"Export Successful"_s},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExportConfigView* view = openWindow();
        ASSERT_NE(view, nullptr);
        const QPointer<QWidget> window(view->window());
        // Set anew for each case, so that no answer carries over from the case before.
        answerSavePanel(c.answer);
        AlertRecorder alerts;
        c.act(view);
        // Closing only schedules the deletion; without this call the pointer below would still be
        // set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(alerts.alerts().isEmpty());
        } else {
            ASSERT_EQ(alerts.alerts().size(), 1);
            EXPECT_EQ(alerts.alerts().at(0).messageText, c.alert);
        }
    }
}

TEST_F(ExportWindowTest, EachWindowHasItsOwnSelection)
{
    createApps();
    ExportConfigView* first = openWindow();
    ExportConfigView* second = openWindow();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->window(), second->window());
    EXPECT_EQ(windows().size(), 2);
    // Both windows list the same apps, so a selection shared between them would show up in the
    // second one's count and row.
    QTest::mouseClick(row(first, u"Mail.app"_s), Qt::LeftButton);
    EXPECT_EQ(first->countsLine()->text(), u"1 of 3 selected"_s);
    EXPECT_EQ(second->countsLine()->text(), u"0 of 3 selected"_s);
    EXPECT_FALSE(row(second, u"Mail.app"_s)->isSelected());
}

TEST_F(ExportWindowTest, ManyAppsBuildOnlyTheRowsInView)
{
    for (int i = 0; i < 200; ++i) {
        const QString appID = VKAppTracker::uuid();
        // A bare bundle with a configuration is enough to be listed and spares 200 generator runs.
        // The number is padded to three digits, so 7 gives "App 007" and sorting by name equals
        // sorting by number.
        putRecord(appID, record(makeBareBundle(u"App %1"_s.arg(i, 3, 10, QLatin1Char('0')))));
        ASSERT_TRUE(AppConfigFile::write(appID, {{u"appURL"_s, u"https://%1.example.com/"_s.arg(i)}}));
    }
    ExportConfigView* view = openWindow();
    ASSERT_NE(view, nullptr);
    const QList<AppExportRow*> built = rows(view);
    // The exact number depends on the row height, so the test only asks for far fewer than 200.
    EXPECT_LT(built.size(), 20);
    EXPECT_TRUE(built.first()->isEven());
    EXPECT_FALSE(built.at(1)->isEven());
    EXPECT_EQ(built.first()->backgroundColor().alpha(), 0) << "the first row is clear";
    EXPECT_EQ(built.at(1)->backgroundColor(), built.at(1)->palette().color(QPalette::AlternateBase));

    // Down from the last row in view brings the next one in and gives it the keyboard.
    AppExportRow* last = built.last();
    last->setFocus();
    // Names count from 000, so the number of built rows is also the number of the next app: with
    // 14 rows, 000 to 013, the next is "App 014.app".
    const QString next = u"App %1.app"_s.arg(built.size(), 3, 10, QLatin1Char('0'));
    QTest::keyClick(last, Qt::Key_Down);
    auto* focused = qobject_cast<AppExportRow*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->app().name, next);

    // Filtering renumbers the shading.
    view->setSearchText(u"App 001"_s);
    // "App 001" was the second row and shaded; alone in the list it takes position 0 and has to
    // become even.
    ASSERT_EQ(rows(view).size(), 1);
    EXPECT_TRUE(rows(view).first()->isEven());
}

class ExportScreenshotTest : public InBothAppearances<ExportWindowTest>
{
protected:
    // Pending events are processed first, so that layout and text changes made just before are in
    // the picture.
    void save(QWidget* window, const QString& state)
    {
        QCoreApplication::processEvents();
        saveSchemeScreenshot(window->grab().toImage(), u"export-"_s + state);
    }
};

TEST_P(ExportScreenshotTest, SavesEveryState)
{
    ExportConfigView* empty = openWindow();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->state(), ExportConfigView::State::empty);
    EXPECT_FALSE(empty->countsLine()->isVisible());
    save(empty->window(), u"empty"_s);
    // Closed so that the window opened next is the only one windows() returns.
    empty->window()->close();

    createApps();
    // A bundle with an icon of its own and one whose configuration has no address.
    const QString appID = VKAppTracker::uuid();
    const QString bare = makeBareBundle(u"Notes"_s);
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(QColor(0xf0, 0xa0, 0x20));
    FileUtils::ensureDirectory(bare + u"/Contents/Resources"_s);
    // The format is named because QImage would otherwise pick it from the suffix; the file holds
    // PNG data under the name icon.icns.
    picture.save(bare + u"/Contents/Resources/icon.icns"_s, "PNG");
    putRecord(appID, record(bare));
    ASSERT_TRUE(AppConfigFile::write(appID, {}));

    // openWindow would wait until the load is over, and the loading state could not be seen.
    ExportConfigHostingController::showExportWindow();
    // The empty window is closed and no longer visible, so the list has one entry and its order
    // does not matter.
    QWidget* loadingWindow = windows().constLast();
    auto* loading = loadingWindow->findChild<ExportConfigView*>();
    EXPECT_EQ(loading->state(), ExportConfigView::State::loading);
    EXPECT_FALSE(loading->countsLine()->isVisible()) << "no counts during the first load";
    save(loadingWindow, u"loading"_s);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([loading] { return !loading->viewModel().isLoading(); }));
    // The icons arrive from the background.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    save(loadingWindow, u"list"_s);

    // Matches Post and Mail: Calendar is at example.org and Notes has no address.
    loading->setSearchText(u"example.com"_s);
    save(loadingWindow, u"filtered"_s);
    loading->setSearchText(u"nothing like it"_s);
    // A search without matches is still a list; the empty state seen at the start is for a
    // registry without apps.
    EXPECT_EQ(loading->state(), ExportConfigView::State::list);
    EXPECT_EQ(loading->countsLine()->text(), u"0 selected • 0 of 4 shown"_s);
    save(loadingWindow, u"no-match"_s);
    // The filter has to go first, since it leaves no row for Mail to click.
    loading->setSearchText(QString());
    QTest::mouseClick(row(loading, u"Mail.app"_s), Qt::LeftButton);
    save(loadingWindow, u"some-selected"_s);
    QTest::mouseClick(loading->selectAllBox(), Qt::LeftButton);
    save(loadingWindow, u"all-selected"_s);
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(ExportScreenshotTest);

} // namespace
