// The catalogue and grid tiles: the browser menu over fake executables, what a choice stores,
// posts and says, every button's notification, the hover overlay and the selection notice;
// with pictures of the tiles at rest, hovered and with the menu open.

#include "ClassicAppsFixture.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/classic/ClassicTilesWindow.h"
#include "ui/classic/VKAppCatalogueViewItem.h"
#include "ui/classic/VKAppCollectionViewItem.h"

#include "engine/BrowserKind.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Settings key for the remembered browser's token. Tests seed it before the window opens and read
// it back after a choice.
const QString SelectedBrowser = u"SELECTED_BROWSER"_s;

/// Records the notifications of the given names while it lives.
class NotificationLog final : public QObject
{
public:
    // One callback per name appends to the same list, so `posted` keeps the order across all the
    // names. The callback captures `this` and writes into this very object.
    explicit NotificationLog(const QStringList& names)
    {
        for (const QString& name : names)
            NotificationCenter::defaultCenter().addObserver(
                name, this, [this](const Notification& notification) { posted << notification; });
    }

    QList<Notification> posted;
};

// Each test starts from a reset home and calls `open()` itself, so that it can store settings and
// fake executables before the window exists. `m_window` is null until then, and the menu helpers
// below dereference it unchecked, so they may only be called after `open()`.
class ClassicTilesTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    void TearDown() override
    {
        // A test may already have deleted its window; the QPointer is then null and this delete
        // does nothing.
        delete m_window;
        // No event loop runs between tests, so objects released with `deleteLater()` are destroyed
        // only by sending their deferred deletes explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Replaces `m_window` without deleting an earlier window, so a test that opens several must
    // delete each one first. Events are processed before returning so that the pending show and
    // layout work is done when callers read widths and visibility.
    ClassicTilesWindow& open()
    {
        m_window = new ClassicTilesWindow;
        m_window->show();
        QCoreApplication::processEvents();
        return *m_window;
    }

    /// A file standing for an installed browser's executable.
    static QString fakeExecutable(const QString& name)
    {
        // The name is also the file name, so different names give different files; the returned
        // path is what the callers store under a browser's path setting.
        const QString path = TestEnvironment::home() + u"/browsers/"_s + name;
        TestEnvironment::writeExecutable(path, "#!/bin/sh\n");
        return path;
    }

    /// Opens the install menu of the catalogue tile; its rows as "<title>" or "<title> ✓".
    QStringList installMenuRows()
    {
        // The menu is read straight after the click, which relies on the click returning while the
        // menu is still open. Without a menu the failure is recorded and an empty list comes back;
        // an ASSERT cannot be used here because it returns without a value.
        VKAppCatalogueViewItem* item = m_window->catalogueItem();
        item->findChild<QPushButton*>(u"install"_s)->click();
        QMenu* menu = item->browserMenu();
        EXPECT_NE(menu, nullptr);
        QStringList rows;
        if (!menu)
            return rows;
        for (QAction* row : menu->actions())
            rows << (row->isChecked() ? row->text() + u" ✓"_s : row->text());
        return rows;
    }

    // Finds a row of the menu already opened by a click; it opens nothing itself. Titles are
    // compared with the plain row text, without the tick that `installMenuRows()` adds. It gives
    // null when there is no menu or no such row, so callers check before triggering.
    QAction* menuRow(const QString& title) const
    {
        QMenu* menu = m_window->catalogueItem()->browserMenu();
        for (QAction* row : menu ? menu->actions() : QList<QAction*>()) {
            if (row->text() == title)
                return row;
        }
        return nullptr;
    }

    // A QPointer, so that it turns null when a test deletes the window in mid-run and `TearDown()`
    // does not delete it twice.
    QPointer<ClassicTilesWindow> m_window;
};

// Runs each case in its own home and window: executables and settings are laid out first, then the
// tile's Install menu is opened and its rows, tick and width are compared.
TEST_F(ClassicTilesTest, TheBrowserMenuOffersTheBrowsersPresentInTheirOrder)
{
    const QString missing = TestEnvironment::home() + u"/browsers/missing"_s;
    struct Case
    {
        const char* name;
        QMap<QString, QString> paths; // path setting -> executable ("" for a missing file)
        QStringList defaultsPresent;  // tokens whose bundle-shaped executable exists
        QString selected;
        QStringList rows;
    };
    // With no browser remembered, the first row is ticked: Chrome, when Chrome and Brave are
    // present. A stored path outranks the default place: Edge's executable exists at its default
    // place, but `edgePath` names a missing file, so the expected list is empty. In the last full
    // case all six rows come in menu order with only Edge ticked.
    const Case cases[] = {
        {"Chrome and Brave, nothing remembered",
         {{u"chromePath"_s, u"chrome"_s}, {u"bravePath"_s, u"brave"_s}},
         {},
         {},
         {u"Google Chrome ✓"_s, u"Brave Browser"_s}},
        {"Brave remembered",
         {{u"chromePath"_s, u"chrome"_s}, {u"bravePath"_s, u"brave"_s}},
         {},
         u"brave"_s,
         {u"Google Chrome"_s, u"Brave Browser ✓"_s}},
        {"a stored Opera path, Chromium at its default place",
         {{u"operaPath"_s, u"opera"_s}},
         {u"chromium"_s},
         u"chromium"_s,
         {u"Opera"_s, u"Chromium ✓"_s}},
        {"a stored path to a missing file hides an installed Edge",
         {{u"edgePath"_s, QString()}},
         {u"edge"_s},
         {},
         {}},
        {"every browser",
         {{u"chromePath"_s, u"c"_s},
          {u"canaryPath"_s, u"y"_s},
          {u"bravePath"_s, u"b"_s},
          {u"edgePath"_s, u"e"_s},
          {u"operaPath"_s, u"o"_s},
          {u"chromiumPath"_s, u"m"_s}},
         {},
         u"edge"_s,
         {u"Google Chrome"_s, u"Chrome Canary"_s, u"Brave Browser"_s, u"Microsoft Edge ✓"_s, u"Opera"_s,
          u"Chromium"_s}},
        {"none", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the paths, executables and remembered browser of the previous case, which would
        // otherwise add rows or move the tick.
        TestEnvironment::resetHome();
        // An empty value stores the path of a file that is never written; any other value creates
        // the executable and stores where it lies.
        for (auto it = c.paths.cbegin(); it != c.paths.cend(); ++it)
            UserDefaults::standard().setString(it.key(),
                                               it.value().isEmpty() ? missing : fakeExecutable(it.value()));
        // These browsers get a file at their default place and no path setting, so they can be
        // found only through the default.
        for (const QString& token : c.defaultsPresent)
            TestEnvironment::writeExecutable(BrowserKinds::forToken(token).defaultExecutable(),
                                             "#!/bin/sh\n");
        // An empty choice leaves the key unset instead of storing an empty token.
        if (!c.selected.isEmpty())
            UserDefaults::standard().setString(SelectedBrowser, c.selected);
        open();
        EXPECT_EQ(installMenuRows(), c.rows);
        QMenu* menu = m_window->catalogueItem()->browserMenu();
        ASSERT_NE(menu, nullptr);
        // The menu is at least as wide as the button it drops from, even when it has no rows.
        EXPECT_EQ(menu->minimumWidth(),
                  m_window->catalogueItem()->findChild<QPushButton*>(u"install"_s)->width());
        EXPECT_TRUE(menu->isVisible()) << "an empty menu pops up too";
        for (QAction* row : menu->actions())
            EXPECT_FALSE(row->icon().isNull()) << row->text().toStdString();
        // Clears `m_window` as well, ready for the next case's `open()`.
        delete m_window;
    }
}

// Triggers a menu row for each case and checks the stored token, the single notification and
// whether an alert was shown. All cases share one window, and each picks a different browser from
// the one before, so a token left over from the previous case cannot pass.
TEST_F(ClassicTilesTest, AChosenBrowserIsRememberedAnnouncedAndChromeIsWarnedAbout)
{
    for (const QString& key : {u"chromePath"_s, u"canaryPath"_s, u"edgePath"_s})
        UserDefaults::standard().setString(key, fakeExecutable(key));
    struct Case
    {
        const char* button;
        QString row;
        QString token;
        QString notification;
        bool warns;
    };
    // Edge brings no warning, while Chrome and Canary do. The button decides between the install
    // and duplicate notifications; the row decides the token.
    const Case cases[] = {
        {"install", u"Microsoft Edge"_s, u"edge"_s, u"AppWillInstall"_s, false},
        {"duplicate", u"Google Chrome"_s, u"chrome"_s, u"AppWillDuplicate"_s, true},
        {"install", u"Chrome Canary"_s, u"canary"_s, u"AppWillInstall"_s, true},
    };
    open();
    const VKEditorItemPtr entry = m_window->catalogueItem()->representedObject();
    ASSERT_NE(entry, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        NotificationLog log({u"AppWillInstall"_s, u"AppWillDuplicate"_s});
        // The alert comes after the choice was stored and announced.
        QStringList seenByAlert;
        // Each alert adds three strings: its text, the token stored at that moment and the number
        // of notifications so far. For Chrome the list must be the notice, "chrome" and "1"; a "0"
        // would mean that the alert came before the announcement.
        Alert::setResponder([&](const Alert& alert) {
            seenByAlert << alert.informativeText << UserDefaults::standard().string(SelectedBrowser)
                        << QString::number(log.posted.size());
            return Alert::FirstButtonReturn;
        });
        // Both buttons open their menu through the same `browserMenu()`, so `menuRow()` has to
        // follow the click it belongs to.
        m_window->catalogueItem()->findChild<QPushButton*>(QLatin1String(c.button))->click();
        QAction* row = menuRow(c.row);
        ASSERT_NE(row, nullptr);
        row->trigger();
        // The responder refers to locals of this iteration, so it is removed before they go out of
        // scope.
        Alert::setResponder({});

        EXPECT_EQ(UserDefaults::standard().string(SelectedBrowser), c.token);
        ASSERT_EQ(log.posted.size(), 1);
        EXPECT_EQ(log.posted.first().name, c.notification);
        EXPECT_EQ(log.posted.first().object.value<VKEditorItemPtr>(), entry);
        // Comparing the whole list also fails on a second alert, which would add three more
        // strings.
        if (c.warns)
            EXPECT_EQ(seenByAlert, (QStringList{BrowserKinds::extensionNotice(), c.token, u"1"_s}));
        else
            EXPECT_TRUE(seenByAlert.isEmpty());
    }
}

TEST_F(ClassicTilesTest, EveryButtonAnnouncesItsAction)
{
    open();
    struct Case
    {
        bool catalogue;
        QString button;
        QString notification;
    };
    const Case cases[] = {
        {true, u"launch"_s, u"AppWillLaunch"_s},
        {true, u"uninstall"_s, u"AppWillUninstall"_s},
        {true, u"configure"_s, u"AppWillConfigure"_s},
        {true, u"customezeInstall"_s, u"AppWillCustomizeInstall"_s},
        {false, u"runApp"_s, u"AppLaunchNotification"_s},
        {false, u"editApp"_s, u"AppEditNotification"_s},
        {false, u"deleteApp"_s, u"AppDeleteNotification"_s},
    };
    // The log listens for all seven names, so a button that posts one of the others besides its
    // own fails the size check.
    QStringList names;
    for (const Case& c : cases)
        names << c.notification;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        NotificationLog log(names);
        // The cast gives both branches a common type, as the two tiles are of different classes.
        QWidget* tile = c.catalogue ? static_cast<QWidget*>(m_window->catalogueItem()) : m_window->gridItem();
        tile->findChild<QPushButton*>(c.button)->click();
        ASSERT_EQ(log.posted.size(), 1);
        const Notification& posted = log.posted.first();
        EXPECT_EQ(posted.name, c.notification);
        // The two tiles carry their payload differently: the catalogue tile sends its entry as the
        // object with empty user info, the grid tile sends no object and puts its app under "app".
        if (c.catalogue) {
            EXPECT_EQ(posted.object.value<VKEditorItemPtr>(), m_window->catalogueItem()->representedObject());
            EXPECT_TRUE(posted.userInfo.isEmpty());
        } else {
            EXPECT_FALSE(posted.object.isValid());
            EXPECT_EQ(posted.userInfo.value(u"app"_s).value<VKAppItemPtr>(), m_window->gridItem()->appItem());
        }
    }

    // A grid tile without an app still announces, without "app".
    m_window->gridItem()->setRepresentedObject(nullptr);
    NotificationLog log({u"AppEditNotification"_s});
    m_window->gridItem()->findChild<QPushButton*>(u"editApp"_s)->click();
    ASSERT_EQ(log.posted.size(), 1);
    EXPECT_FALSE(log.posted.first().userInfo.contains(u"app"_s));
}

TEST_F(ClassicTilesTest, TheOverlayFollowsThePointerAndAnotherSelection)
{
    open();
    for (ClassicTileItem* tile : {static_cast<ClassicTileItem*>(m_window->catalogueItem()),
                                  static_cast<ClassicTileItem*>(m_window->gridItem())}) {
        SCOPED_TRACE(tile->objectName().toStdString());
        // One enter and one leave must give exactly two signals, so the spy is created before the
        // first of them.
        QSignalSpy changes(tile, &ClassicTileItem::isOverlayHiddenChanged);
        EXPECT_FALSE(tile->isOverlayHidden());
        EXPECT_TRUE(tile->overlayView()->isVisible());
        sendEnter(tile);
        EXPECT_TRUE(tile->isOverlayHidden());
        EXPECT_FALSE(tile->overlayView()->isVisible());
        sendLeave(tile);
        EXPECT_FALSE(tile->isOverlayHidden());
        EXPECT_EQ(changes.size(), 2);
    }
    // The watched area is made anew, over the current bounds, at every appearance.
    for (ClassicTileItem* tile : {static_cast<ClassicTileItem*>(m_window->catalogueItem()),
                                  static_cast<ClassicTileItem*>(m_window->gridItem())}) {
        EXPECT_EQ(tile->trackingArea(), tile->rect());
        // Counted before hiding, so the check covers the pair: hiding and showing together add
        // exactly one update.
        const int updates = tile->trackingAreaUpdates();
        tile->hide();
        tile->show();
        EXPECT_EQ(tile->trackingAreaUpdates(), updates + 1);
    }

    VKAppCollectionViewItem* grid = m_window->gridItem();
    struct Case
    {
        const char* name;
        QObject* sender;
        bool hiddenAfter;
    };
    QObject other;
    // The overlay stays hidden only if the notice names the grid tile itself as sender; any other
    // object, here a bare QObject, brings it back.
    const Case cases[] = {{"this item", grid, true}, {"another item", &other, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the overlay first; otherwise the second case could pass without the notice having
        // done anything.
        sendEnter(grid);
        NotificationCenter::defaultCenter().post(u"AppSelectionChange"_s, QVariant(),
                                                 {{u"sender"_s, QVariant::fromValue(c.sender)}});
        EXPECT_EQ(grid->isOverlayHidden(), c.hiddenAfter);
    }
}

TEST_F(ClassicTilesTest, TheKeyboardReachesTheCoveredButtons)
{
    open();
    QPushButton* edit = m_window->gridItem()->findChild<QPushButton*>(u"editApp"_s);
    // Focus events are delivered only within an active window.
    m_window->activateWindow();
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(m_window->gridItem()->isOverlayHidden());
    // Moving the focus to the other tile takes it from the first, so one step checks both the
    // return of one overlay and the hiding of the other.
    m_window->catalogueItem()->findChild<QPushButton*>(u"launch"_s)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(m_window->gridItem()->isOverlayHidden());
    EXPECT_TRUE(m_window->catalogueItem()->isOverlayHidden());
}

TEST_F(ClassicTilesTest, Pictures)
{
    for (const QString& key : {u"chromePath"_s, u"bravePath"_s, u"edgePath"_s, u"chromiumPath"_s})
        UserDefaults::standard().setString(key, fakeExecutable(key));
    UserDefaults::standard().setString(SelectedBrowser, u"brave"_s);
    // The scheme is part of each file name, so the appearances do not overwrite each other's
    // pictures.
    forEachAppearance([this](const QString& scheme) {
        open();
        saveWindow(m_window, u"classic-tiles-rest-"_s + scheme);
        // Neither tile gets a leave event, so both overlays are still hidden in the same picture.
        sendEnter(m_window->catalogueItem());
        sendEnter(m_window->gridItem());
        saveWindow(m_window, u"classic-tiles-hovered-"_s + scheme);
        m_window->catalogueItem()->findChild<QPushButton*>(u"install"_s)->click();
        QMenu* menu = m_window->catalogueItem()->browserMenu();
        ASSERT_NE(menu, nullptr);
        // The menu is a window of its own and is therefore grabbed separately from the tiles
        // window.
        const QImage picture = menu->grab().toImage();
        ASSERT_TRUE(picture.save(TestEnvironment::screenshotFolder() + u"/classic-tiles-menu-"_s + scheme +
                                 u".png"_s));
        delete m_window;
    });
}

} // namespace
