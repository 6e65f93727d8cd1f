// The bulk creator's window: rows typed with keys, "Create" making real apps in the test's
// applications folder, refusals before anything is made, the browser choice and its notice,
// and screenshots of its states.

#include "AppsFolderTest.h"
#include "BulkTestSupport.h"
#include "LoopbackHttpServer.h"
#include "QtPrinters.h"
#include "TestMainBundle.h"
#include "TestPictures.h"

#include "ui/classic/BulkTableView.h"
#include "ui/classic/ClassicBrowsers.h"
#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ClassicPopover.h"
#include "ui/classic/IconEditorController.h"
#include "ui/classic/ParticleView.h"
#include "ui/classic/VKBulkAppsManager.h"
#include "ui/classic/VKBulkCell.h"
#include "ui/classic/VKBulkCreatorController.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/classic/VKEffectsManager.h"
#include "ui/classic/VKMessageDisplayWindowController.h"
#include "ui/classic/VKMessageWindow.h"

#include "engine/AppConfigFile.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"

#include "platform/core/MainBundle.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Response = LoopbackHttpServer::Response;

// Raw text as a user would type it, so the page's own checks see it unaltered; an empty string
// types nothing and leaves the field blank.
struct RowInput
{
    QString name;
    QString address;
};

// Each test starts with the window open on one empty row. The page's delayed steps run only when
// m_clock is advanced, while icon fetches need real event processing, so tests use both advance()
// and processEventsUntil().
class BulkCreatorWindowTest : public AppsFolderTest
{
protected:
    // The order matters: the base class prepares the folders and the bundle the particle files are
    // copied into, and the server takes the network's place before the page opens and can fetch
    // anything.
    void SetUp() override
    {
        AppsFolderTest::SetUp();
        // The test's main bundle has the launcher's resources; the effect's come from the build's.
        for (const QString& file : {u"Particles.json"_s, u"IconParticles.json"_s})
            QFile::copy(TestEnvironment::buildBundlePath() + u"/Contents/Resources/"_s + file,
                        MainBundle::resourcePath() + u'/' + file);
        // Fetches of the rows' icons reach the loopback server only.
        m_server.standInForNetwork();
        m_host = VKBulkCreatorController::showBulkCreator();
        m_page = qobject_cast<VKBulkCreatorController*>(m_host->page());
        // A page of another class would give null here, and the tests use m_page without asking
        // again.
        ASSERT_NE(m_page, nullptr);
        QCoreApplication::processEvents();
    }

    // The responder is dropped first, as it may hold lambdas that capture this fixture or a test's
    // locals. Deferred deletions are then delivered by hand, so the closed window is gone before
    // the next test opens its own.
    void TearDown() override
    {
        OpenPanel::setResponder({});
        // Null when the window has already been destroyed, since m_host is a QPointer.
        if (m_host)
            m_host->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // value() gives a null pointer for a row that does not exist instead of failing; callers use
    // the result unchecked, so the row has to be there.
    VKBulkCell* cell(int row) const { return m_page->manager()->cellArray().value(row); }

    /// Types the rows in with keys, adding rows with the "Add App" button as needed.
    void typeRows(const QList<RowInput>& rows)
    {
        // Three inputs on a fresh page click the button twice. Keys add to what a field already
        // holds, so the rows being typed into should be empty.
        for (int i = 0; i < rows.size(); ++i) {
            if (i >= m_page->manager()->appCount())
                m_page->addButton()->click();
            QTest::keyClicks(cell(i)->appNameField(), rows.at(i).name);
            QTest::keyClicks(cell(i)->urlField(), rows.at(i).address);
        }
    }

    /// Clicks "Create" and lets the creation run.
    void create()
    {
        m_page->createButton()->click();
        // Advancing by 0 ms fires the timers that are already due without moving time on. The
        // creation starts from such a timer rather than inside the click, and the events it posts
        // are handled next.
        m_clock.advance(0ms);
        QCoreApplication::processEvents();
    }

    // Finds the app through the tracker by its bundle path and reads the config of the first ID.
    // An untracked app gives an empty map, which callers check before they trust single values.
    QVariantMap configOf(const QString& name) const
    {
        const QStringList ids = VKAppTracker::appIDsForPath(bundle(name));
        return ids.isEmpty() ? QVariantMap() : AppConfigFile::read(ids.first());
    }

    /// The page with its popovers and the toast drawn where they lie over it.
    QImage shot() const
    {
        // Lets pending layout and paint events finish first, so the picture shows the state just
        // set.
        QCoreApplication::processEvents();
        QWidget* window = m_page->window();
        QImage image = grabbed(window);
        QPainter painter(&image);
        // Popovers and the toast are windows of their own, so grabbing the page's window alone
        // would miss them.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Other top-level windows, such as the browser menu, are left out; the screenshot test
            // grabs that one separately.
            const bool over = top != window && top->isVisible() &&
                              (qobject_cast<ClassicPopover*>(top) || qobject_cast<VKMessageWindow*>(top));
            // Turns screen positions into positions in the image: a popover at (300, 200) over a
            // window at (100, 50) is drawn at (200, 150). With DrawChildren alone its window
            // background is not painted, so the page stays visible around it.
            if (over)
                top->render(&painter, top->geometry().topLeft() - window->geometry().topLeft(), QRegion(),
                            QWidget::DrawChildren);
        }
        return image;
    }

    // Exists before SetUp() opens the page, so the timers the page starts are under the test's
    // control from the beginning.
    ManualTimers m_clock;
    LoopbackHttpServer m_server;
    QPointer<ClassicPageHost> m_host;
    // Does not turn null when the window closes, unlike m_host. A test that reopens the window
    // must set both again before it uses a cell.
    VKBulkCreatorController* m_page = nullptr;
};

TEST_F(BulkCreatorWindowTest, OpensWithOneEmptyRow)
{
    EXPECT_EQ(m_host->windowTitle(), u"New Apps in Bulk"_s);
    EXPECT_EQ(m_page->manager()->appCount(), 1);
    // Depends on the number of rows, not on their content: it is also off when a single filled row
    // is left after a partial failure.
    EXPECT_FALSE(m_page->removeAllButton()->isEnabled());
    EXPECT_EQ(m_page->tableView()->tableStyle(), BulkTableView::TableStyle::Plain);
    EXPECT_EQ(m_page->browserButton()->text(), u"Google Chrome"_s) << "no stored browser: chrome";
}

// Each row takes another path: Mail is plain, Team Calendar gets a picture of its own, and Notes
// gets both switches from its style popover. The configs read back must differ in just those
// points.
TEST_F(BulkCreatorWindowTest, CreateMakesEveryRowsApp)
{
    const QString picture = TestEnvironment::home() + u"/picture.png"_s;
    ASSERT_TRUE(solidImage(64, 64, Qt::red).save(picture));
    m_page->chooseBrowser(u"brave"_s);
    typeRows({{u"Mail"_s, u"mail.example.com"_s},
              {u"Team Calendar"_s, u"https://calendar.example.com/week"_s},
              {u"Notes"_s, u"notes.example.com"_s}});
    // Answers for the user in the file dialog that the icon button opens.
    OpenPanel::setResponder([picture](const OpenPanel&) { return std::optional<QString>(picture); });
    cell(1)->iconButton()->click();
    cell(2)->styleButton()->click();
    // Searched for only after the click, because the popover holding the editor is opened by it.
    // The second click on the same button closes it again, which keeps it out of the screenshot.
    auto* editor = m_page->window()->findChild<IconEditorController*>();
    ASSERT_NE(editor, nullptr);
    editor->incognito()->click();
    editor->whiteListing()->click();
    cell(2)->styleButton()->click();
    // Typing an address can start an icon fetch. Waiting for all three rows keeps the screenshot
    // and the creation from depending on how fast the answers come.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([this] {
        return !cell(0)->iconBeingFetched() && !cell(1)->iconBeingFetched() && !cell(2)->iconBeingFetched();
    }));
    EXPECT_TRUE(m_page->removeAllButton()->isEnabled());
    saveScreenshot(shot(), u"bulk-before-create-light"_s);

    AlertRecorder alerts;
    create();
    EXPECT_TRUE(alerts.alerts().isEmpty());

    struct Expected
    {
        QString name;
        QString address;
        bool incognito;
        bool whitelisting;
        bool customIcon;
    };
    const QList<Expected> expected{
        {u"Mail"_s, u"http://mail.example.com"_s, false, false, false},
        {u"Team Calendar"_s, u"https://calendar.example.com/week"_s, false, false, true},
        {u"Notes"_s, u"http://notes.example.com"_s, true, true, false},
    };
    for (const Expected& app : expected) {
        SCOPED_TRACE(app.name.toStdString());
        ASSERT_TRUE(QFileInfo(bundle(app.name)).isDir());
        // Demands the icon file only where a picture was chosen and says nothing of the other
        // rows. The AppIcon check below is strict both ways.
        EXPECT_TRUE(QFileInfo::exists(bundle(app.name) + u"/Contents/Resources/icon.icns"_s) ||
                    !app.customIcon);
        const QVariantMap config = configOf(app.name);
        // Stops here when the app is not tracked, as the values below would otherwise be compared
        // with defaults.
        ASSERT_FALSE(config.isEmpty());
        EXPECT_EQ(config.value(AppConfigFile::AppName).toString(), app.name);
        EXPECT_EQ(config.value(AppConfigFile::AppURL).toString(), app.address);
        EXPECT_EQ(config.value(AppConfigFile::ApplicationType).toInt(), int(ApplicationTypeBrave));
        EXPECT_EQ(config.value(AppConfigFile::UseIncognito).toBool(), app.incognito);
        EXPECT_EQ(config.value(AppConfigFile::IsWhitelistingEnabled).toBool(), app.whitelisting);
        EXPECT_EQ(!config.value(AppConfigFile::AppIcon).toString().isEmpty(), app.customIcon);
    }

    // Every app made: the effect plays on the rows' icons, the toast says so, one empty row is left.
    EXPECT_FALSE(m_page->isCreating());
    EXPECT_EQ(m_page->createButton()->text(), u"Create"_s);
    QWidget* toast = VKMessageDisplayWindowController::shared()->window();
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(VKMessageDisplayWindowController::shared()->messageLabel()->text(), u"3 apps were made."_s);
    // The effects start in a later timer pass than the creation, so one more is run before they
    // are counted.
    m_clock.advance(0ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page->findChildren<VKEffectsManager*>().size(), 3);
    for (VKEffectsManager* effects : m_page->findChildren<VKEffectsManager*>())
        EXPECT_TRUE(effects->bulkMode());
    ASSERT_NE(m_page->particleEffectsView()->scene(), nullptr);
    // Three managers but a single child in the scene: in bulk mode they do not each add their own.
    EXPECT_EQ(m_page->particleEffectsView()->scene()->children().size(), 1u);
    ASSERT_EQ(m_page->manager()->appCount(), 1);
    EXPECT_TRUE(m_page->manager()->bulkAppsList().first()->appName().isEmpty());
    EXPECT_FALSE(m_page->removeAllButton()->isEnabled()) << "one row left";
    // Stops the clock partway through the effect, so the picture catches the particles and the
    // toast together.
    m_clock.advance(1000ms);
    saveScreenshot(shot(), u"bulk-created-toast-light"_s);
    // Comes on top of the 1000 ms already passed, so the effect is certainly over. The managers go
    // through deferred deletion, which has to be delivered before they can be counted as gone.
    m_clock.advance(VKEffectsManager::EffectLength);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_page->findChildren<VKEffectsManager*>().isEmpty()) << "the effects go when they end";
}

// Every row is checked before the first app is made: several cases put a valid Mail or a valid
// long name ahead of the bad row, and still the applications folder must stay empty.
TEST_F(BulkCreatorWindowTest, RefusedRowsMakeNothing)
{
    struct Case
    {
        const char* what;
        QList<RowInput> rows;
        QString message;
    };
    // Some rows sit right at a limit. "a.io" has 4 characters and is too short, while "::::::" has
    // exactly 6, passes the length check and fails as an address. A name of 219 bytes is accepted
    // and one of 220 refused, so the message names row 2. In the second case the address is too
    // short as well, yet the missing name is what gets reported, so names are checked first.
    const QList<Case> cases{
        {"no name", {{u""_s, u"example.com"_s}}, u"Row 1: The app name cannot be empty."_s},
        {"no name after a named row",
         {{u"Mail"_s, u"example.com"_s}, {u""_s, u"a.io"_s}},
         u"Row 2: The app name cannot be empty."_s},
        {"a slash",
         {{u"Mail"_s, u"example.com"_s}, {u"a/b"_s, u"example.org"_s}},
         u"Row 2: the app needs a name without \"/\"."_s},
        {"a short address", {{u"Mail"_s, u"a.io"_s}}, u"Row 1: the address needs at least 6 characters."_s},
        {"a name one byte too long for a bundle",
         {{QString(219, u'n'), u"example.com"_s}, {QString(220, u'n'), u"example.org"_s}},
         u"Row 2: The app name is too long."_s},
        {"a name of two dots", {{u"Mail"_s, u"example.com"_s}, {u".."_s, u"example.org"_s}}, u"Row 2: "_s},
        {"a blank in the address",
         {{u"Mail"_s, u"exa mple.com"_s}},
         u"Row 1: \"exa mple.com\" is not a web address."_s},
        {"another scheme",
         {{u"Files"_s, u"ftp://files.example.com"_s}},
         u"Row 1: \"ftp://files.example.com\" is not a web address."_s},
        {"six characters that are no address",
         {{u"Mail"_s, u"::::::"_s}},
         u"Row 1: \"::::::\" is not a web address."_s},
        {"two rows of one name",
         {{u"Mail"_s, u"example.com"_s}, {u"Notes"_s, u"example.net"_s}, {u"Mail"_s, u"example.org"_s}},
         u"Row 3: row 1 already makes an app called \"Mail\"."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal keeps the rows, as checked below, so without this the next case would type
        // into the text of the last one.
        m_page->manager()->reset();
        typeRows(c.rows);
        AlertRecorder alerts;
        create();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, u"Tessavine Error"_s);
        // Compares the beginning only, since the case of two dots fixes the row number but not the
        // rest of the wording.
        EXPECT_TRUE(alerts.alerts().first().informativeText.startsWith(c.message))
            << alerts.alerts().first().informativeText.toStdString();
        EXPECT_FALSE(m_page->isCreating());
        EXPECT_EQ(m_page->manager()->appCount(), c.rows.size()) << "the rows stay";
        // Looks at files and folders alike, so a half-made bundle of a valid row would show up
        // too.
        EXPECT_TRUE(QDir(m_applications).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

// A creation that fails for one row: the rows whose apps were made go, so that a second
// "Create" makes the rest and asks to replace nothing.
TEST_F(BulkCreatorWindowTest, AfterAPartialFailureOnlyTheRowsNotMadeStay)
{
    // The row that will fail stands in the middle, so the test also shows that the creation goes
    // on to Notes after it.
    typeRows({{u"Mail"_s, u"mail.example.com"_s},
              {u"Team"_s, u"team.example.com"_s},
              {u"Notes"_s, u"notes.example.com"_s}});
    // Team's folder cannot be made: a file stands where it should be.
    const QString blocked = TestEnvironment::home() + u"/not-a-folder"_s;
    // The chosen folder lies beneath this plain file, so making it fails whatever permissions the
    // test runs with.
    TestEnvironment::writeFile(blocked, "x");
    OpenPanel::setResponder(
        [blocked](const OpenPanel&) { return std::optional<QString>(blocked + u"/Apps"_s); });
    // Only this row gets the blocked folder; Mail and Notes keep the default one.
    cell(1)->folderButton()->click();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([this] {
        return !cell(0)->iconBeingFetched() && !cell(1)->iconBeingFetched() && !cell(2)->iconBeingFetched();
    }));
    AlertRecorder alerts;
    create();
    EXPECT_EQ(alerts.alerts().size(), 1) << "the generator says what went wrong";
    EXPECT_TRUE(QFileInfo(bundle(u"Mail"_s)).isDir());
    EXPECT_TRUE(QFileInfo(bundle(u"Notes"_s)).isDir());
    EXPECT_EQ(VKMessageDisplayWindowController::shared()->messageLabel()->text(), u"2 apps were made."_s);
    m_clock.advance(0ms);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_page->manager()->appCount(), 1);
    // Team was row 1 and is now row 0. The list and the visible field are both checked, so that
    // the cell is known to show the row that stayed.
    EXPECT_EQ(m_page->manager()->bulkAppsList().first()->appName(), u"Team"_s);
    EXPECT_EQ(cell(0)->appNameField()->text(), u"Team"_s);
    EXPECT_FALSE(m_page->removeAllButton()->isEnabled());

    // A second try with a usable folder asks nothing and makes the last app.
    OpenPanel::setResponder([this](const OpenPanel&) { return std::optional<QString>(m_applications); });
    cell(0)->folderButton()->click();
    // A recorder of its own, so the alert from the first try is not counted against the second.
    AlertRecorder second;
    create();
    EXPECT_TRUE(second.alerts().isEmpty());
    EXPECT_TRUE(QFileInfo(bundle(u"Team"_s)).isDir());
}

// The creation effect plays for the rows the table shows, not for rows scrolled away.
TEST_F(BulkCreatorWindowTest, TheEffectPlaysForRowsInViewOnly)
{
    // Eight rows are meant to be more than the table can show at once; the checks below make sure
    // they are.
    QList<RowInput> rows;
    for (int i = 0; i < 8; ++i)
        rows << RowInput{u"App %1"_s.arg(i), u"https://app%1.example.com"_s.arg(i)};
    typeRows(rows);
    // Fixes the position explicitly, rather than relying on where adding and typing left the
    // table.
    m_page->tableView()->scrollToEndOfDocument();
    QCoreApplication::processEvents();
    // Counted from the table instead of written down, as the number that fits depends on fonts and
    // window size.
    int inView = 0;
    for (int i = 0; i < rows.size(); ++i)
        inView += m_page->tableView()->isRowInView(i) ? 1 : 0;
    // With no row or all eight in view, the comparison below could not tell rows in view from rows
    // scrolled away.
    ASSERT_GT(inView, 0);
    ASSERT_LT(inView, rows.size()) << "some rows are scrolled away";
    create();
    m_clock.advance(0ms);
    QCoreApplication::processEvents();
    // The effects follow the rows in view, while the toast still counts all eight apps.
    EXPECT_EQ(m_page->findChildren<VKEffectsManager*>().size(), inView);
    EXPECT_EQ(VKMessageDisplayWindowController::shared()->messageLabel()->text(), u"8 apps were made."_s);
}

// Triggers every menu entry in turn, so the notice is seen to go away again as well as to appear.
TEST_F(BulkCreatorWindowTest, TheNoticeShowsForGoogleChromeAndCanaryOnly)
{
    const QList<QAction*> actions = m_page->browserMenu()->actions();
    ASSERT_EQ(actions.size(), classicBrowsers().size());
    for (QAction* action : actions) {
        const QString token = action->data().toString();
        SCOPED_TRACE(token.toStdString());
        action->trigger();
        const bool notice = token == u"chrome"_s || token == u"canary"_s;
        EXPECT_EQ(UserDefaults::standard().string(u"SELECTED_BROWSER"_s), token);
        // isVisibleTo() tells whether the notice would show if the page did, so the result does
        // not hang on the window being on screen.
        EXPECT_EQ(m_page->browserNotice()->isVisibleTo(m_page), notice);
        EXPECT_EQ(m_page->browserNotice()->text(), notice ? BrowserKinds::extensionNotice() : QString());
        EXPECT_EQ(m_page->browserButton()->text(), classicBrowser(token)->displayTitle());
        // Exactly one entry may be ticked, so the entry chosen before has to lose its mark.
        for (QAction* other : actions)
            EXPECT_EQ(other->isChecked(), other == action);
    }
}

// The page opens on a browser that is installed: its own remembered one when it is, else the
// first installed one of the wizard's picker order; never on a missing Google Chrome.
TEST_F(BulkCreatorWindowTest, ThePageOpensOnAnInstalledBrowser)
{
    // One row is one state of the machine: the page's own remembered browser, the pickers'
    // remembered order, the browsers installed, and the one the page should open on.
    struct Case
    {
        const char* what;
        QString remembered; // "SELECTED_BROWSER"; none when empty
        QStringList pickerOrder;
        QStringList installed;
        QString expected;
    };
    // A remembered browser wins only while installed: with chrome remembered and just chromium
    // there, the page opens on chromium. Without one, the pickers' order decides, so edge comes
    // before brave in the third row. With nothing installed, the remembered browser stays, or
    // chrome when there is none.
    const Case cases[] = {
        {"only Chromium", {}, {}, {u"chromium"_s}, u"chromium"_s},
        {"Brave and Chromium", {}, {}, {u"brave"_s, u"chromium"_s}, u"brave"_s},
        {"the pickers' remembered order", {}, {u"edge"_s}, {u"brave"_s, u"edge"_s}, u"edge"_s},
        {"its own choice, installed", u"opera"_s, {u"edge"_s}, {u"opera"_s, u"edge"_s}, u"opera"_s},
        {"its own choice, gone", u"chrome"_s, {}, {u"chromium"_s}, u"chromium"_s},
        {"nothing installed", {}, {}, {}, u"chrome"_s},
        {"nothing installed, its own choice", u"brave"_s, {}, {}, u"brave"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts all browsers back, as the pass before deleted some, and then removes those the row
        // does not list.
        TestMainBundle::installBrowsers();
        for (const BrowserKindInfo& kind : BrowserKinds::all())
            if (!c.installed.contains(kind.token))
                ASSERT_TRUE(QFile::remove(kind.defaultExecutable()));
        // Removes the key altogether, so the page meets the state of a user who never chose a
        // browser.
        if (c.remembered.isEmpty())
            UserDefaults::standard().removeObject(u"SELECTED_BROWSER"_s);
        else
            UserDefaults::standard().setString(u"SELECTED_BROWSER"_s, c.remembered);
        UserDefaults::standard().setObject(u"Tessavine.browserSelectionMRU"_s,
                                           QVariantList(c.pickerOrder.cbegin(), c.pickerOrder.cend()));
        // The page picks its browser while opening, so the settings above take effect only in a
        // new window. The old one is closed and its deletion delivered first.
        m_host->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_host = VKBulkCreatorController::showBulkCreator();
        m_page = qobject_cast<VKBulkCreatorController*>(m_host->page());
        ASSERT_NE(m_page, nullptr);
        EXPECT_EQ(m_page->selectedBrowserToken(), c.expected);
        EXPECT_EQ(m_page->browserButton()->text(), classicBrowser(c.expected)->displayTitle());
        // The menu's tick has to agree with the button's title.
        for (QAction* action : m_page->browserMenu()->actions())
            EXPECT_EQ(action->isChecked(), action->data().toString() == c.expected);
    }
}

TEST_F(BulkCreatorWindowTest, Screenshots)
{
    // The page served for this address names an icon, so the search in row 2 has something to find
    // without a real network.
    m_server.setResponse("http://site.test/",
                         Response::ok(R"(<html><head><link rel="icon" href="/icon.png"></head></html>)"));
    m_server.setResponse(
        "http://site.test/icon.png",
        Response::ok(TestPictures::qtPng(TestPictures::solid(64, 64, Qt::darkCyan)), "image/png"));
    // The steps run again for each appearance, so they must set up and clear away everything they
    // need themselves.
    inBothAppearances([this](const QString& scheme) {
        m_host->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Written each time because the steps below end on chrome, which would be remembered and
        // bring its notice into the first pictures of the next appearance.
        UserDefaults::standard().setString(u"SELECTED_BROWSER"_s, u"brave"_s);
        m_host = VKBulkCreatorController::showBulkCreator();
        m_page = qobject_cast<VKBulkCreatorController*>(m_host->page());
        QCoreApplication::processEvents();
        saveScreenshot(shot(), u"bulk-empty-"_s + scheme);

        typeRows({{u"Mail"_s, u"mail.example.com"_s},
                  {u"Team Calendar"_s, u"calendar.example.com"_s},
                  {u"Notes"_s, u"notes.example.com"_s}});
        m_page->tableView()->selectRowIndexes({1});
        saveScreenshot(shot(), u"bulk-three-rows-"_s + scheme);

        // Holding the answers keeps the fetch under way long enough to be pictured; otherwise it
        // could finish before the shot.
        m_server.setHoldAnswers(true);
        // Replaces the address typed earlier, where key clicks would add to it.
        cell(2)->urlField()->setText(u"site.test"_s);
        cell(2)->favButton()->click();
        ASSERT_TRUE(m_server.waitForRequests(1));
        saveScreenshot(shot(), u"bulk-fetching-"_s + scheme);
        // While a fetch runs, the same button cancels it. The answer is still held, so the
        // cancelling state can be pictured as well.
        cell(2)->favButton()->click();
        saveScreenshot(shot(), u"bulk-cancelling-"_s + scheme);
        // Turned off before the held answer is released, so the search started further down is
        // answered at once.
        m_server.setHoldAnswers(false);
        m_server.releaseHeld();
        // The row must be idle first: a click during the fetch would cancel instead of starting a
        // new search.
        ASSERT_TRUE(TestEnvironment::processEventsUntil([this] { return !cell(2)->iconBeingFetched(); }));
        // After a search that ends: the icon found, the button idle again.
        cell(2)->favButton()->click();
        ASSERT_TRUE(TestEnvironment::processEventsUntil([this] { return !cell(2)->iconBeingFetched(); }));
        saveScreenshot(shot(), u"bulk-fetched-"_s + scheme);

        cell(0)->styleButton()->click();
        QCoreApplication::processEvents();
        saveScreenshot(shot(), u"bulk-popover-"_s + scheme);
        cell(0)->styleButton()->click();

        m_page->chooseBrowser(u"chrome"_s);
        saveScreenshot(shot(), u"bulk-notice-"_s + scheme);
        QMenu* browsers = m_page->browserMenu();
        // popup() returns at once, unlike exec(), so the test can go on and take the picture. The
        // menu opens at the button's lower left corner.
        browsers->popup(m_page->browserButton()->mapToGlobal(QPoint(0, m_page->browserButton()->height())));
        QCoreApplication::processEvents();
        // Grabbed by itself, since shot() draws only popovers and the message window over the
        // page.
        saveScreenshot(grabbed(browsers), u"bulk-browser-menu-"_s + scheme);
        browsers->close();

        // The three apps made: the effect over their icons and the message over the page.
        // Made afresh in each appearance.
        for (const QString& name : {u"Mail"_s, u"Team Calendar"_s, u"Notes"_s})
            QDir(bundle(name)).removeRecursively();
        create();
        // Starts the effect first; the 600 ms after it then count from that start and end partway
        // through.
        m_clock.advance(0ms);
        m_clock.advance(600ms);
        saveScreenshot(shot(), u"bulk-created-"_s + scheme);
        // Lets the effect, the toast's display and its fading run out one after another, so
        // nothing of them is left in the next appearance's pictures.
        m_clock.advance(VKEffectsManager::EffectLength);
        m_clock.advance(VKMessageDisplayWindowController::DisplayTime);
        m_clock.advance(VKMessageDisplayWindowController::DismissDuration);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
