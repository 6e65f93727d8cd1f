// The classic app editor: installing a real app, editing a generator-made one, the browser
// kind at install, the tabs button, the icon from a file, from a site's favicon and from the
// style popover; and its browser panel. Pictures of every state go to build/screenshots/.

#include "ClassicTestSupport.h"
#include "FolderSnapshot.h"
#include "LoopbackHttpServer.h"
#include "OfflineAppsFolderTest.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include "ui/classic/ClassicBrowserTile.h"
#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ClassicPageSlide.h"
#include "ui/classic/ClassicPopover.h"
#include "ui/classic/ClassicTabSheet.h"
#include "ui/classic/IconComposition.h"
#include "ui/classic/IconEditorController.h"
#include "ui/classic/VKAppEditor.h"
#include "ui/classic/VKAppEditorWindows.h"
#include "ui/classic/VKBulkCell.h"
#include "ui/classic/VKCheckBoxButton.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/BundleModes.h"
#include "engine/Profile.h"
#include "engine/VKAppTracker.h"
#include "engine/VKFaviconHelper.h"
#include "engine/VKRecentAppsManager.h"
#include "engine/VKSandboxSupport.h"
#include "engine/VKUpdaterHelper.h"
#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Alert.h"
#include "platform/gui/Appearance.h"
#include "platform/gui/IcnsWriter.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/UserDefaultsColor.h"
#include "ui/classic/ClassicImageView.h"
#include "ui/kit/ActivitySpinner.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using Response = LoopbackHttpServer::Response;

/// A delegate that counts what the page told it.
class RecordingDelegate final : public QObject, public MoveWindowProtocol
{
public:
    // Records the page and does not delete it. A page that has left has no parent any more, so the
    // test that opened it deletes it.
    void viewWasRemovedFromSuperView(QWidget* view) override { removed << view; }
    QList<QWidget*> removed;
};

// Base for the editor tests. One window at a time holds the page under test, owned by the fixture:
// openEditor() deletes the last one before it makes the next, and TearDown() deletes what remains.
// A page that has left its window is no longer covered by that.
class VKAppEditorTest : public OfflineAppsFolderTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the folders first. The download pages are kept for the whole
        // process, so they are emptied both here and in TearDown() and no test sees those of
        // another.
        OfflineAppsFolderTest::SetUp();
        BrowserKinds::setDownloadPagesForTesting({});
    }
    void TearDown() override
    {
        // Responders set by the tests capture their local variables by reference, so one that
        // stayed set after its test would refer to variables that are gone.
        OpenPanel::setResponder({});
        BrowserKinds::setDownloadPagesForTesting({});
        delete m_window;
        // Popovers and tab sheets are deleted through deferred events. Sending them here ends
        // those objects inside the test that made them.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// A blank record with a browser token, as "New App…" makes it.
    static VKEditorItemPtr blankItem(const QString& browser = u"chromium"_s)
    {
        // The token is stored as given, known or not: the browser kind test passes an unknown one
        // and an empty one through here.
        auto item = std::make_shared<VKEditorItem>();
        item->setAppItem(std::make_shared<VKBulkApp>());
        item->setBrowser(browser);
        return item;
    }

    /// The editor as a page of a window, shown; the test's delegate hears it leave.
    VKAppEditor* openEditor(VKEditorItemPtr item, bool install, VKAppItemPtr appItem = nullptr)
    {
        // Takes with it any page still inside the old window, so an editor pointer from an earlier
        // call is dead after the next one, unless its page had already left.
        delete m_window;
        m_window = new QWidget;
        m_window->setWindowTitle(u"Editor"_s);
        auto* editor = new VKAppEditor(m_window);
        // Mode, record and listed app are all in place before the window is shown. A null appItem
        // is allowed and means that no listed app is there to be refreshed after a save.
        editor->setIsInstall(install);
        editor->setAppEditorItem(std::move(item));
        editor->setAppItem(std::move(appItem));
        editor->setDelegate(&m_delegate);
        editor->setPresenter(m_window);
        // The editor is the window's only content and has its own size; the window is fitted to
        // it, so both share the same origin and extent.
        m_window->resize(editor->size());
        m_window->show();
        return editor;
    }

    // Works through key events because QLineEdit reports textEdited just for user edits, not for
    // setText(). Empty text leaves the field cleared, which the refused address and refused name
    // cases rely on.
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    /// Installs an app through the editor and returns its bundle.
    QString install(const QString& name, const QString& address, const QString& browser = u"chromium"_s)
    {
        // Runs the whole install path, so an edit test starts from a real bundle. The returned
        // path is worked out from the name and says nothing about success; a test that depends on
        // the bundle checks for it.
        VKAppEditor* editor = openEditor(blankItem(browser), true);
        type(editor->appNameField(), name);
        type(editor->urlField(), address);
        editor->installButton()->click();
        return bundle(name);
    }

    /// The listed app and editor item of a generated app, as "Edit App…" makes them.
    std::pair<VKEditorItemPtr, VKAppItemPtr> editorItemsFor(const QString& bundlePath)
    {
        // Goes from the bundle to its id, from the id to the listed app and from that to the
        // editor's record. An EXPECT is used since ASSERT cannot stand in a function that returns
        // a value. If nothing is found, value(0) gives an empty id instead of failing, and the
        // pair comes back with null in it, so callers assert on both halves.
        const QStringList ids = VKAppTracker::appIDsForPath(bundlePath);
        EXPECT_FALSE(ids.isEmpty());
        VKAppItemPtr appItem = VKRecentAppsManager::appItemForRecord(ids.value(0), bundlePath);
        EXPECT_TRUE(appItem);
        return {appItem ? VKEditorItem::initWithAppItem(*appItem) : nullptr, appItem};
    }

    bool waitForFavicon(VKAppEditor* editor)
    {
        // The result of a search is handed over through the main thread's events, so the wait has
        // to process them. False means that the fetch was still going when the wait gave up.
        return TestEnvironment::processEventsUntil([editor] { return !editor->iconBeingFetched(); });
    }

    // Editors keep a pointer to this delegate. TearDown() deletes the window before the fixture's
    // members go, so the delegate outlives a page that is still in it.
    RecordingDelegate m_delegate;
    QWidget* m_window = nullptr;
};

TEST_F(VKAppEditorTest, InstallWritesARealAppAndLeavesThePageOnce)
{
    LogCapture log;
    VKAppEditor* editor = openEditor(blankItem(u"chromium"_s), true);
    EXPECT_EQ(editor->viewTitle()->text(), u"Install application"_s);
    EXPECT_TRUE(editor->installButton()->isVisible());
    EXPECT_TRUE(editor->choosePathButton()->isEnabled());
    // The applications folder appears as placeholder text: the field stays empty until the user
    // picks another place, and the bundle is still created in that folder.
    EXPECT_EQ(editor->path()->placeholderText(), m_applications);
    type(editor->appNameField(), u"Mail Box"_s);
    type(editor->urlField(), u"https://mail.example.com/inbox"_s);
    editor->installButton()->click();

    const QString created = bundle(u"Mail Box"_s);
    const QVariantMap data = VKRecentAppsManager::getAppData(created);
    EXPECT_EQ(data.value(u"appName"_s).toString(), u"Mail Box"_s);
    EXPECT_EQ(data.value(u"appURLs"_s).toStringList(), QStringList{u"https://mail.example.com/inbox"_s});
    EXPECT_EQ(data.value(u"browserType"_s).toString(), u"chromium"_s);
    EXPECT_EQ(data.value(u"isTabbed"_s).toString(), u"No"_s);
    // The generated app is registered under one id, and its configuration is found through that
    // id, not through the bundle's path.
    const QStringList ids = VKAppTracker::appIDsForPath(created);
    ASSERT_EQ(ids.size(), 1);
    // The token "chromium" is stored as kind 5; the log lines below must name the same token and
    // number.
    EXPECT_EQ(AppConfigFile::read(ids[0]).value(AppConfigFile::ApplicationType).toInt(), 5);
    // Comparing the whole list checks the page and the count together: a second call would make it
    // longer.
    EXPECT_EQ(m_delegate.removed, QList<QWidget*>{editor}) << "the delegate hears once";
    EXPECT_EQ(editor->parentWidget(), nullptr);
    EXPECT_TRUE(log.contains(u"🔍 TESSAVINE: Setting browser type: 'chromium'"_s));
    EXPECT_TRUE(log.contains(u"🔍 TESSAVINE: Final applicationType set to: 5"_s));
    // The page was detached from the window when it left, so deleting m_window would not reach it.
    delete editor;
}

TEST_F(VKAppEditorTest, ATabbedRecordInstallsItsTabs)
{
    auto item = blankItem(u"brave"_s);
    item->appItem()->setAppName(u"Office"_s);
    // Tabs are set but the tabbed flag is not. Three tabs are enough for the app to be written as
    // tabbed, and the address field takes the first of them.
    item->appItem()->setTabsList(
        makeTabList({VKTabModel::initWithUrlString(u"https://mail.example.com"_s),
                     VKTabModel::initWithUrlString(u"https://calendar.example.com"_s),
                     VKTabModel::initWithUrlString(u"https://docs.example.com"_s)}));
    VKAppEditor* editor = openEditor(item, true);
    EXPECT_EQ(editor->urlField()->text(), u"https://mail.example.com"_s);
    editor->installButton()->click();
    const QVariantMap data = VKRecentAppsManager::getAppData(bundle(u"Office"_s));
    EXPECT_EQ(data.value(u"isTabbed"_s).toString(), u"Yes"_s);
    EXPECT_EQ(data.value(u"appURLs"_s).toStringList(),
              (QStringList{u"https://mail.example.com"_s, u"https://calendar.example.com"_s,
                           u"https://docs.example.com"_s}));
    EXPECT_EQ(data.value(u"browserType"_s).toString(), u"brave"_s);
    delete editor;
}

// Neither a refused address nor a creation the generator refuses writes anything, and the
// page stays with what the user typed.
TEST_F(VKAppEditorTest, ARefusedAddressOrAFailedCreationKeepsThePage)
{
    struct Case
    {
        const char* name;
        QString appName;
        QString address;
    };
    const Case cases[] = {
        {"empty address", u"Mail"_s, QString()},
        {"not a web address", u"Mail"_s, u"file:///etc/passwd"_s},
        {"a name that cannot be a bundle", u"Mail/Box"_s, u"https://mail.example.com"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so the count of one alert belongs to this case alone.
        AlertRecorder alerts;
        VKAppEditor* editor = openEditor(blankItem(), true);
        type(editor->appNameField(), c.appName);
        type(editor->urlField(), c.address);
        editor->installButton()->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts()[0].messageText, u"Tessavine Error"_s);
        EXPECT_EQ(editor->parentWidget(), m_window) << "the page stays";
        EXPECT_EQ(editor->urlField()->text(), c.address);
        EXPECT_TRUE(m_delegate.removed.isEmpty());
        // No app has been installed in this test, so even the folder for apps must still be
        // missing: a refusal may not leave an empty one behind.
        EXPECT_FALSE(QFileInfo::exists(m_applications)) << "nothing written";
    }
}

TEST_F(VKAppEditorTest, TheBrowserKindComesFromTheTokenTheConfigurationOrTheLauncher)
{
    // One id and one bundle path serve all the cases; what differs is which of the two files exist
    // and what they say.
    const QString appID = VKAppTracker::uuid();
    const QString app = m_applications + u"/Old.app"_s;
    const QString script = app + u"/Contents/Resources/script"_s;
    struct Case
    {
        const char* name;
        QString token;
        QString configured;  // "browserType" of the configuration; empty: none
        QByteArray launcher; // empty: no launcher
        int kind;
        QStringList lines;
    };
    // A missing token appears in the log as "(nil)", while an unknown one appears as it was typed.
    const QString unknownNil =
        u"Unknown or missing browser type: '(nil)'. Attempting to preserve from config."_s;
    // The cases fix an order of sources. A known token wins, so "chromium" gives 5 although the
    // configuration says opera. Without one the configuration wins over the launcher: opera gives
    // 4 although the launcher mentions Brave. Next comes the launcher's text, where Brave is taken
    // even if Canary stands before it. With none of these the kind is 0, Chrome.
    const Case cases[] = {
        {"edge token",
         u"edge"_s,
         {},
         {},
         3,
         {u"Setting browser type: 'edge'"_s, u"Final applicationType set to: 3"_s}},
        {"chromium token",
         u"chromium"_s,
         u"opera"_s,
         {},
         5,
         {u"Setting browser type: 'chromium'"_s, u"Final applicationType set to: 5"_s}},
        {"configured opera",
         {},
         u"opera"_s,
         "echo Brave\n",
         4,
         {u"Setting browser type: '(nil)'"_s, unknownNil, u"Restored browser type from config: 'opera'"_s,
          u"Final applicationType set to: 4"_s}},
        {"launcher naming Brave",
         {},
         {},
         "#!/bin/bash\n# Brave\n",
         2,
         {u"Setting browser type: '(nil)'"_s, unknownNil, u"Restored browser type from config: 'brave'"_s,
          u"Final applicationType set to: 2"_s}},
        {"launcher naming Canary and Brave", {}, {}, "# Canary\n# Brave\n", 2, {}},
        {"unknown token, nothing saved",
         u"netscape"_s,
         {},
         {},
         0,
         {u"Setting browser type: 'netscape'"_s,
          u"Unknown or missing browser type: 'netscape'. Attempting to preserve from config."_s,
          u"Could not restore browser type. Defaulting to Chrome."_s, u"Final applicationType set to: 0"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed before each case, since a configuration or launcher left by the
        // last one would be restored from and hide a wrong result.
        QFile::remove(AppConfigFile::configPath(appID));
        QFile::remove(script);
        if (!c.configured.isEmpty()) {
            ASSERT_TRUE(AppConfigFile::write(appID, {{AppConfigFile::BrowserType, c.configured}}));
        }
        if (!c.launcher.isEmpty())
            TestEnvironment::writeFile(script, c.launcher);
        auto item = blankItem(c.token);
        item->setAppId(appID);
        item->setPath(app);
        // No window is needed: choosing the kind depends on the record alone.
        VKAppEditor editor;
        editor.setAppEditorItem(item);
        // -1 is none of the expected kinds, so a kind left from the case before cannot pass for
        // this one's result.
        ApplicationManager::sharedManager().setApplicationType(-1);
        // Capturing starts after the preparation, because the log is compared as a complete list
        // and any earlier line would break the match.
        LogCapture log;
        editor.applyInstallBrowserKind();
        EXPECT_EQ(ApplicationManager::sharedManager().applicationType(), c.kind);
        // A case without expected lines checks just the kind.
        if (!c.lines.isEmpty()) {
            QStringList expected;
            for (const QString& line : c.lines)
                expected << u"🔍 TESSAVINE: "_s + line;
            EXPECT_EQ(log.systemLines(), expected);
        }
    }
}

TEST_F(VKAppEditorTest, TheTabsButtonShowsTheCountFromTwoTabs)
{
    struct Case
    {
        int tabs;
        bool tabbed;
        QString title;
        bool picture;
        bool tabbedAfter;
    };
    // Two tabs or more decide by themselves: three tabs on an untabbed record show "3" in place of
    // the picture and set the flag. Below that the flag is kept as it was, so a tabbed app with
    // one tab stays tabbed and a standard app with one tab stays standard.
    const Case cases[] = {
        {0, false, QString(), true, false},
        {1, true, QString(), true, true},
        {1, false, QString(), true, false},
        {3, false, u"3"_s, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs);
        auto item = blankItem();
        item->appItem()->setAppURL(u"https://start.example.com"_s);
        VKTabList tabs;
        for (int i = 0; i < c.tabs; ++i)
            tabs << VKTabModel::initWithUrlString(u"https://tab%1.example.com"_s.arg(i));
        item->appItem()->setTabsList(makeTabList(tabs));
        item->appItem()->setTabbedApp(c.tabbed);
        VKAppEditor* editor = openEditor(item, true);
        EXPECT_EQ(editor->tabsButton()->text(), c.title);
        EXPECT_EQ(!editor->tabsButton()->icon().isNull(), c.picture);
        EXPECT_EQ(item->appItem()->tabbedApp(), c.tabbedAfter);
        // From two tabs on, the address field shows the first tab; with fewer it shows the app's
        // own address, also when the app is tabbed with a single tab.
        EXPECT_EQ(editor->urlField()->text(),
                  c.tabs >= 2 ? u"https://tab0.example.com"_s : u"https://start.example.com"_s);
    }
}

TEST_F(VKAppEditorTest, TheAddressFieldsAndThePasteEditTheRecord)
{
    auto item = blankItem();
    item->appItem()->setTabsList(makeTabList({VKTabModel::initWithUrlString(u"https://old.example.com"_s)}));
    item->appItem()->setTabbedApp(true);
    VKAppEditor* editor = openEditor(item, true);
    type(editor->appNameField(), u"Notes"_s);
    type(editor->urlField(), u"notes.example.com"_s);
    // The record follows the typing at once, before any save. The address is kept just as typed,
    // still without a scheme.
    EXPECT_EQ(item->appItem()->appName(), u"Notes"_s);
    EXPECT_EQ(item->appItem()->appURL(), u"notes.example.com"_s);
    EXPECT_EQ(item->appItem()->tabsList()->at(0)->tabUrlString(), u"notes.example.com"_s)
        << "a tabbed app's first tab follows the address";

    // Pasting sets the field from code and must still update the record, which is why both are
    // checked.
    QApplication::clipboard()->setText(u"https://pasted.example.com"_s);
    editor->findChild<QPushButton*>(u"pasteButton"_s)->click();
    EXPECT_EQ(editor->urlField()->text(), u"https://pasted.example.com"_s);
    EXPECT_EQ(item->appItem()->appURL(), u"https://pasted.example.com"_s);
    QApplication::clipboard()->clear();
    editor->pasteFromCliboard();
    EXPECT_EQ(editor->urlField()->text(), u"https://pasted.example.com"_s) << "no text: the field stays";

    const QString folder = TestEnvironment::home() + u"/Elsewhere"_s;
    QList<OpenPanel> panels;
    // The responder answers in place of a file dialog and keeps a copy of each request, so the
    // test can check how the panel was set up.
    OpenPanel::setResponder([&](const OpenPanel& panel) {
        panels << panel;
        return std::optional(folder);
    });
    editor->findChild<QPushButton*>(u"chooseCreationPathButton"_s)->click();
    ASSERT_EQ(panels.size(), 1);
    EXPECT_TRUE(panels[0].canChooseDirectories);
    EXPECT_EQ(panels[0].prompt, u"OK"_s);
    // The chosen folder goes both to the field and to the record; the record is what creation
    // works from.
    EXPECT_EQ(editor->path()->text(), folder);
    EXPECT_EQ(item->appItem()->creationPath(), folder);
}

TEST_F(VKAppEditorTest, AnIconFileMustBeSquare)
{
    const QString wide = TestEnvironment::home() + u"/wide.png"_s;
    const QString square = TestEnvironment::home() + u"/square.png"_s;
    TestEnvironment::writeFile(wide, TestPictures::qtPng(TestPictures::solid(600, 400, Qt::red)));
    TestEnvironment::writeFile(square, TestPictures::qtPng(TestPictures::solid(256, 256, Qt::blue)));
    VKAppEditor* editor = openEditor(blankItem(), true);
    // Captured by reference: assigning to it later changes what the next panel returns without a
    // new responder.
    std::optional<QString> answer = square;
    QList<OpenPanel> panels;
    OpenPanel::setResponder([&](const OpenPanel& panel) {
        panels << panel;
        return answer;
    });
    AlertRecorder alerts;
    // The first pick goes through the button and the second calls the method itself; both must
    // take the same path.
    editor->findChild<QPushButton*>(u"browseForIconButton"_s)->click();
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0].allowedFileTypes, (QStringList{u"jpg"_s, u"gif"_s, u"icns"_s, u"png"_s, u"tiff"_s}));
    EXPECT_FALSE(editor->iconView()->image().isNull());
    EXPECT_FALSE(editor->appEditorItem()->appItem()->appIcon().isNull());
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A readable picture of the wrong proportions, 600 by 400, clears the icon that was set
    // before. A file that cannot be read is treated differently: it leaves the icon alone.
    answer = wide;
    editor->browseForIcon();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].informativeText, u"The image you provided is not square."_s);
    EXPECT_TRUE(editor->iconView()->image().isNull());
    EXPECT_TRUE(editor->appEditorItem()->appItem()->appIcon().isNull()) << "the app is left without an icon";
}

TEST_F(VKAppEditorTest, AnUnreadableOrCancelledIconFileKeepsTheIcon)
{
    const QString square = TestEnvironment::home() + u"/square.png"_s;
    const QString broken = TestEnvironment::home() + u"/broken.png"_s;
    TestEnvironment::writeFile(square, TestPictures::qtPng(TestPictures::solid(256, 256, Qt::blue)));
    TestEnvironment::writeFile(broken, "not a picture"_ba);
    VKAppEditor* editor = openEditor(blankItem(), true);
    std::optional<QString> answer = square;
    OpenPanel::setResponder([&](const OpenPanel&) { return answer; });
    AlertRecorder alerts;
    editor->browseForIcon();
    // Kept as the reference for the two attempts that follow; both must leave exactly this picture
    // in the well and in the record.
    const Image shown = editor->iconView()->image();
    ASSERT_FALSE(shown.isNull());

    answer = broken;
    editor->browseForIcon();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].informativeText, u"The image could not be opened."_s);
    EXPECT_EQ(editor->iconView()->image(), shown);
    EXPECT_EQ(editor->appEditorItem()->appItem()->appIcon(), shown) << "the app keeps its icon";
    // An empty answer is how the panel reports that the user cancelled.
    answer = std::nullopt;
    editor->browseForIcon();
    // Still the one alert from the broken file: cancelling is no error and says nothing.
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(editor->appEditorItem()->appItem()->appIcon(), shown) << "a cancelled panel changes nothing";
}

TEST_F(VKAppEditorTest, TheFaviconIsComposedAndFetchedOncePerAddress)
{
    // The page names its icon by a relative address, so a full search takes two requests, one for
    // the page and one for the picture.
    m_server.setResponse("http://site.test/",
                         Response::ok("<html><head><link rel=\"icon\" href=\"/big.png\"></head></html>"));
    m_server.setResponse(
        "http://site.test/big.png",
        Response::ok(TestPictures::qtPng(TestPictures::solid(256, 256, Qt::red)), "image/png"));
    // Shape 1 is the circle. Shape and colour are stored before the fetch because the fetched
    // picture is composed with whatever the defaults hold.
    UserDefaults::standard().setInteger(u"SELECTED_ICON_TYPE"_s, 1);
    UserDefaultsColor::setColor(UserDefaults::standard(), QColor(0, 0, 255), u"SELECTED_ICON_COLOR"_s);
    VKAppEditor* editor = openEditor(blankItem(), true);
    type(editor->urlField(), u"site.test"_s);
    editor->favButton()->click();
    // The missing scheme is filled in before the request goes out, and the field shows the address
    // that is really used.
    EXPECT_EQ(editor->urlField()->text(), u"http://site.test"_s);
    EXPECT_TRUE(editor->iconBeingFetched());
    EXPECT_TRUE(editor->faviconIndicator()->isVisible());
    EXPECT_TRUE(editor->faviconIndicator()->isSpinning());
    ASSERT_TRUE(waitForFavicon(editor));
    EXPECT_FALSE(editor->faviconIndicator()->isVisible());
    const QImage icon = editor->iconView()->image().largestRepresentation();
    ASSERT_EQ(icon.size(), QSize(512, 512));
    // The picture is 260 wide in the middle of 512, so it covers 126 to 385. The point 256,256
    // lies in it. The point 256,60 lies above it and within the circle. The point 45,45 is about
    // 298 from the centre, more than the 256 that any circle in this square can reach.
    EXPECT_EQ(icon.pixelColor(256, 256), QColor(Qt::red)) << "the picture in the middle";
    EXPECT_EQ(icon.pixelColor(256, 60), QColor(0, 0, 255)) << "on the blue circle";
    EXPECT_EQ(icon.pixelColor(45, 45).alpha(), 0) << "outside the circle";
    EXPECT_FALSE(editor->appEditorItem()->appItem()->appIcon().isNull());

    // Counted before the second click, so the comparison covers that click alone. Running the
    // events once gives a fetch that was started by mistake the chance to show itself.
    const qsizetype requests = m_server.requests().size();
    editor->favButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->iconBeingFetched()) << "the same address is not fetched again";
    EXPECT_EQ(m_server.requests().size(), requests);
}

TEST_F(VKAppEditorTest, OnlyTheThreeSchemesInLowerCaseAreKept)
{
    const std::pair<QString, QString> cases[] = {
        {u"example.test"_s, u"http://example.test"_s},
        {u"https://example.test"_s, u"https://example.test"_s},
        {u"http://example.test"_s, u"http://example.test"_s},
        {u"HTTPS://example.test"_s, u"http://HTTPS://example.test"_s},
        {u"file:///tmp/page.html"_s, u"file:///tmp/page.html"_s},
    };
    VKAppEditor* editor = openEditor(blankItem(), true);
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed.toStdString());
        type(editor->urlField(), typed);
        editor->getFavicon();
        EXPECT_EQ(editor->urlField()->text(), shown);
        // The address last searched is remembered in its completed form; it is what a repeated
        // request is compared with.
        EXPECT_EQ(editor->lastIconURL(), QUrl(shown));
        // Each search is finished before the next address is typed, so the cases do not run into
        // one another.
        ASSERT_TRUE(waitForFavicon(editor));
        EXPECT_TRUE(editor->iconView()->image().isNull()) << "nothing found empties the well";
    }
}

TEST_F(VKAppEditorTest, ACancelledFetchEndsIdleWithAnEmptyWell)
{
    // While the server holds its answers the search cannot finish, which leaves time to press the
    // button in its "Stop" state.
    m_server.setHoldAnswers(true);
    VKAppEditor* editor = openEditor(blankItem(), true);
    type(editor->urlField(), u"http://slow.test"_s);
    editor->favButton()->click();
    // Waiting for the request to arrive makes sure that a search already under way is cancelled,
    // not one that has yet to begin.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !m_server.requests().isEmpty(); }));
    EXPECT_EQ(editor->favButton()->text(), u"Stop"_s);
    editor->favButton()->click();
    EXPECT_TRUE(editor->favicon()->isCancelled());
    // Between the cancel and the end of the search the button is disabled, so no second search can
    // start while the first is still winding down.
    EXPECT_FALSE(editor->favButton()->isEnabled());
    // The cancelled search is still waiting for its answer; it ends after the server lets go.
    m_server.releaseHeld();
    m_server.setHoldAnswers(false);
    ASSERT_TRUE(waitForFavicon(editor));
    EXPECT_TRUE(editor->iconView()->image().isNull());
    EXPECT_TRUE(editor->favButton()->isEnabled());
    EXPECT_EQ(editor->favButton()->text(), u"Get Favicon"_s);
    // The cancelled state is reset at the end, or the next search would count as cancelled from
    // the start.
    EXPECT_FALSE(editor->favicon()->isCancelled());
    EXPECT_FALSE(editor->faviconIndicator()->isVisible());
}

TEST_F(VKAppEditorTest, AFaviconForAPageThatHasGoneIsDropped)
{
    m_server.setResponse("http://late.test/",
                         Response::ok("<html><head><link rel=icon href=/i.png></head></html>"));
    m_server.setResponse(
        "http://late.test/i.png",
        Response::ok(TestPictures::qtPng(TestPictures::solid(64, 64, Qt::green)), "image/png"));
    // Holding the first answer makes sure that the page is deleted in the middle of a search.
    m_server.setHoldAnswers(true);
    VKAppEditor* editor = openEditor(blankItem(), true);
    type(editor->urlField(), u"http://late.test"_s);
    editor->getFavicon();
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !m_server.requests().isEmpty(); }));
    // Deletes the editor along with its window. The pointer is cleared because TearDown() deletes
    // it too.
    delete m_window;
    m_window = nullptr;
    // Holding is switched off before the held answer is released. In the other order the picture
    // request that follows could be held as well, and the wait for two requests would not end.
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    // The search ends on its own thread and hands its result to the main thread, where
    // nobody takes it; the sanitizers see any use of the page that has gone.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return m_server.requests().size() >= 2; }));
    // Two requests show that the search went on without its page. Nothing signals the moment its
    // result arrives, so events are run for a number of short rounds to let it come in.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(VKAppEditorTest, ThePopoverSetsTheOptionsAndComposesTheIcon)
{
    auto item = blankItem();
    // Set on the record before the popover opens: its check boxes must be read from the record,
    // here incognito on and the others off.
    item->appItem()->setIncognito(true);
    item->appItem()->setAppIcon(Image(TestPictures::solid(128, 128, Qt::red)));
    VKAppEditor* editor = openEditor(item, true);
    editor->styleButton()->click();
    ClassicPopover* popover = editor->iconPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    auto* controller = qobject_cast<IconEditorController*>(popover->content());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->incognito()->state(), 1);
    EXPECT_EQ(controller->whiteListing()->state(), 0);
    EXPECT_EQ(controller->tabbed()->state(), 0);

    // One click on an option that was off turns it on in the record. Incognito is checked again
    // afterwards, since an option change must not disturb the others.
    controller->whiteListing()->click();
    controller->selectRound();
    EXPECT_TRUE(item->appItem()->whitelistingEnabled());
    EXPECT_TRUE(item->appItem()->incognito());
    const QImage icon = editor->iconView()->image().largestRepresentation();
    // The icon went in at 128 by 128. Coming out at 512 by 512 with a clear corner shows that it
    // was composed onto the shape.
    ASSERT_EQ(icon.size(), QSize(512, 512)) << "composed on the circle";
    EXPECT_EQ(icon.pixelColor(45, 45).alpha(), 0);

    // A standard app's control opens the popover anew; a tabbed app's toggles it.
    editor->styleButton()->click();
    ASSERT_TRUE(editor->iconPopover());
    // A newly opened popover has a controller of its own, so the pointer is fetched again; the old
    // one may belong to a popover that has closed.
    controller = qobject_cast<IconEditorController*>(editor->iconPopover()->content());
    controller->tabbed()->click();
    EXPECT_TRUE(item->appItem()->tabbedApp());
    EXPECT_TRUE(editor->isTabbed());
    // Taken before the click, so that after the deferred deletes it tells whether this very
    // popover went away.
    QPointer<ClassicPopover> open = editor->iconPopover();
    editor->styleButton()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open) << "the tabbed app's control closed it";
    EXPECT_FALSE(editor->iconPopover());

    editor->styleButton()->click();
    controller = qobject_cast<IconEditorController*>(editor->iconPopover()->content());
    // A tab is added while the app is tabbed, so that there is something to lose when the option
    // is switched off.
    item->appItem()->tabsList()->append(VKTabModel::initWithUrlString(u"https://a.example.com"_s));
    controller->tabbed()->click();
    EXPECT_FALSE(editor->isTabbed());
    EXPECT_TRUE(item->appItem()->tabsList()->isEmpty()) << "a standard app has no tabs";
}

// A new style for an app whose icon is already shaped is composed over the site's picture,
// not over the shaped icon, which would be drawn at half its size inside the new shape.
TEST_F(VKAppEditorTest, AStyleChosenInAnEditIsComposedOverTheSitesPicture)
{
    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    const QColor green(40, 152, 88);
    // Shape 1 is the circle. Composing here and writing the result over the bundle's icon gives
    // the test an app whose saved icon is already shaped, in a green it can search for.
    const QImage saved =
        IconComposition::compose(Image(TestPictures::framedSite()), 1, green).largestRepresentation();
    ASSERT_TRUE(IcnsWriter::write(created + u"/Contents/Resources/icon.icns"_s, {saved}));
    auto [item, appItem] = editorItemsFor(created);
    ASSERT_TRUE(item && appItem);
    VKAppEditor* editor = openEditor(item, false, appItem);
    // This point lies within the circle but above its picture, so it shows the colour of the
    // shape.
    EXPECT_EQ(editor->iconView()->image().largestRepresentation().pixelColor(255, 59), green)
        << "the saved icon is shown";

    editor->styleButton()->click();
    auto* controller = qobject_cast<IconEditorController*>(editor->iconPopover()->content());
    ASSERT_NE(controller, nullptr);
    controller->selectRoundedRectangle();
    const QImage restyled = item->appItem()->appIcon().largestRepresentation();
    ASSERT_EQ(restyled.size(), QSize(512, 512));
    // The picture's green border went with the old shape; its middle is 56 of its 64 pixels (and
    // a few more where its edge was smoothed into the border).
    const QColor shapeColor =
        UserDefaultsColor::colorForKey(UserDefaults::standard(), IconComposition::ColorKey)
            .value_or(Qt::white);
    // The same point lies inside the rounded rectangle too, so it must now have the new shape's
    // colour. That is the stored one, or white if none is stored.
    EXPECT_EQ(restyled.pixelColor(255, 59), shapeColor);
    // Counts pixels of exactly the old green over the whole icon; a single one would mean that the
    // shaped icon was used as the source.
    int oldShape = 0;
    for (int y = 0; y < restyled.height(); ++y)
        for (int x = 0; x < restyled.width(); ++x)
            oldShape += restyled.pixelColor(x, y) == green ? 1 : 0;
    EXPECT_EQ(oldShape, 0) << "the old green shape is not drawn inside the new one";
    // The rounded rectangle gives its picture 320 of the 512 pixels, and 56 of 64 parts of that
    // are 280. The circle below gives it 260, which makes 227.5. The tolerance of 8 allows for the
    // smoothed edge.
    EXPECT_NEAR(TestPictures::pictureExtent(restyled, shapeColor), 56.0 / 64.0 * 320, 8);
    // A second style in the same popover must also start from the site's picture; drawn over the
    // first result, it would come out much smaller.
    controller->selectRound();
    EXPECT_NEAR(TestPictures::pictureExtent(item->appItem()->appIcon().largestRepresentation(), shapeColor),
                56.0 / 64.0 * 260, 8);
    delete editor;
}

// Every style is drawn under the very picture the app was made from, never under the icon the
// last style made: a second pick while installing, and a colour chosen in an edit, leave a logo
// whose band has the old shape's colour as a new app of the same picture would have it.
TEST_F(VKAppEditorTest, EveryStyleIsDrawnOverThePictureTheAppWasMadeFrom)
{
    const QColor navy(20, 40, 120);
    // A navy frame of 4 pixels surrounds a yellow square with a navy band of 8 across its middle.
    // The band has the same colour as the shape used below, so removing an old shape by its colour
    // would damage the logo as well.
    QImage logo = TestPictures::solid(64, 64, navy);
    {
        QPainter painter(&logo);
        painter.fillRect(QRect(4, 4, 56, 56), QColor(250, 200, 40));
        painter.fillRect(QRect(4, 28, 56, 8), navy);
    }
    // Counts the differences between an icon and a fresh composition of the same logo in the same
    // colour. Both are brought to one pixel format first so that their values can be compared. An
    // icon of another size counts as changed throughout, so it cannot pass by accident.
    const auto changedPicturePixels = [&logo](const Image& icon, const QColor& color) {
        const QImage shown = icon.largestRepresentation().convertToFormat(QImage::Format_ARGB32);
        const QImage fresh = IconComposition::compose(Image(logo), 1, color)
                                 .largestRepresentation()
                                 .convertToFormat(QImage::Format_ARGB32);
        if (shown.size() != fresh.size())
            return int(fresh.width() * fresh.height());
        // The picture takes 260 of the 512 pixels, so it begins at (512 - 260) / 2 = 126 and ends
        // before 386. The shape around it is not compared.
        int changed = 0;
        // The circle's picture place: 260 wide, centred.
        for (int y = 126; y < 386; ++y)
            for (int x = 126; x < 386; ++x)
                changed += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
        return changed;
    };
    const QString file = TestEnvironment::home() + u"/logo.png"_s;
    TestEnvironment::writeFile(file, TestPictures::qtPng(logo));
    OpenPanel::setResponder([&](const OpenPanel&) { return std::optional(file); });
    UserDefaults& defaults = UserDefaults::standard();
    // The shape's colour equals the logo's navy, the case in which shape and picture are hardest
    // to tell apart.
    UserDefaultsColor::setColor(defaults, navy, IconComposition::ColorKey);

    VKAppEditor* editor = openEditor(blankItem(u"chromium"_s), true);
    type(editor->appNameField(), u"Mail"_s);
    type(editor->urlField(), u"https://mail.example.com"_s);
    editor->browseForIcon();
    editor->styleButton()->click();
    auto* controller = qobject_cast<IconEditorController*>(editor->iconPopover()->content());
    // Two picks in a row, so the second has an icon made by the first to go wrong with. It ends on
    // the circle because the comparison composes shape 1.
    controller->selectRoundedRectangle();
    controller->selectRound();
    EXPECT_EQ(changedPicturePixels(editor->iconView()->image(), navy), 0) << "the second pick";
    editor->installButton()->click();
    const QString created = bundle(u"Mail"_s);
    ASSERT_TRUE(QFileInfo::exists(created));

    // From here on everything comes from the saved bundle. The picture the app was made from must
    // have been kept with it, as the editor that chose the file plays no further part.
    auto [item, appItem] = editorItemsFor(created);
    ASSERT_TRUE(item && appItem);
    editor = openEditor(item, false, appItem);
    const QColor red(230, 60, 60);
    // The new colour is stored before the popover opens, so the composition uses red while the
    // saved icon is navy.
    UserDefaultsColor::setColor(defaults, red, IconComposition::ColorKey);
    editor->styleButton()->click();
    // Opening the popover sets the stored shape back to the default, so the circle has to be
    // picked again.
    qobject_cast<IconEditorController*>(editor->iconPopover()->content())->selectRound();
    const int changed = changedPicturePixels(item->appItem()->appIcon(), red);
    std::printf("Classic colour edit: %d changed picture pixels\n", changed);
    EXPECT_EQ(changed, 0);
    delete editor;
}

// Editing a generator-made app renames it, gives it a new address and icon, and the listed
// app follows the bundle.
TEST_F(VKAppEditorTest, AnEditIsSavedAndTheListedAppFollowsTheBundle)
{
    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    ASSERT_TRUE(QFileInfo::exists(created));
    auto [item, appItem] = editorItemsFor(created);
    ASSERT_TRUE(item && appItem);
    // The install above went through the same delegate and left its own page in the list; without
    // clearing it, the check for one entry at the end would fail.
    m_delegate.removed.clear();
    VKAppEditor* editor = openEditor(item, false, appItem);
    EXPECT_EQ(editor->viewTitle()->text(), u"Edit application"_s);
    // In an edit there is nothing to install: leaving through the back button is what saves.
    EXPECT_FALSE(editor->installButton()->isVisible());
    EXPECT_FALSE(editor->choosePathButton()->isEnabled()) << "a saved edit never moves the bundle";
    EXPECT_EQ(editor->path()->text(), m_applications);
    EXPECT_EQ(editor->appNameField()->text(), u"Mail"_s);

    const QString square = TestEnvironment::home() + u"/square.png"_s;
    TestEnvironment::writeFile(square, TestPictures::qtPng(TestPictures::solid(256, 256, Qt::blue)));
    OpenPanel::setResponder([&](const OpenPanel&) { return std::optional(square); });
    editor->browseForIcon();
    type(editor->appNameField(), u"Post"_s);
    type(editor->urlField(), u"https://post.example.com"_s);
    AlertRecorder alerts;
    // Saves the name, the address and the icon in one go, then lets the page leave.
    editor->backButton()->click();

    EXPECT_TRUE(alerts.alerts().isEmpty());
    const QString renamed = bundle(u"Post"_s);
    // The rename moves the bundle: the old path must be gone, not left beside the new one.
    EXPECT_FALSE(QFileInfo::exists(created));
    const QVariantMap data = VKRecentAppsManager::getAppData(renamed);
    EXPECT_EQ(data.value(u"appName"_s).toString(), u"Post"_s);
    EXPECT_EQ(data.value(u"appURLs"_s).toStringList(), QStringList{u"https://post.example.com"_s});
    // The configuration is looked up by the app's id, which stays the same although the name and
    // the path have changed.
    EXPECT_EQ(AppConfigFile::read(item->appId()).value(AppConfigFile::AppURL).toString(),
              u"https://post.example.com"_s)
        << "the export window lists the edited address";
    EXPECT_FALSE(
        TestEnvironment::readFile(renamed + u"/Contents/Resources/script"_s).contains("--load-extension="))
        << "an app made without the extension loads none after the edit";
    // A bundle without an icon gives a null image, whose pixel is no valid colour, so the
    // comparison fails instead of passing by chance.
    const QImage icon =
        VKAppItem::bundleIconPath(renamed).isEmpty() ? QImage() : QImage(VKAppItem::bundleIconPath(renamed));
    EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::blue));
    // The listed app is the object that was handed to the editor, updated in place; whoever holds
    // the same pointer sees the new values without loading the list again.
    EXPECT_EQ(appItem->path(), renamed);
    EXPECT_EQ(appItem->name(), u"Post"_s);
    EXPECT_EQ(appItem->urls(), QStringList{u"https://post.example.com"_s});
    EXPECT_EQ(appItem->type(), u"Standard app"_s);
    EXPECT_EQ(appItem->typeIcon(), u"app_type_standard_icon"_s);
    EXPECT_EQ(appItem->browserIcon(), u"chromium"_s);
    EXPECT_EQ(appItem->browserName(), u"Chromium"_s);
    EXPECT_EQ(m_delegate.removed, QList<QWidget*>{editor});
    delete editor;
}

// An address typed without a scheme is saved with "http://" in front, as creation writes it,
// also when "Get Favicon" has shown it so in the field only.
TEST_F(VKAppEditorTest, AnAddressWithoutSchemeIsSavedOverHttp)
{
    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    const QString launcherPath = created + u"/Contents/Resources/script"_s;
    // Both rounds edit the same bundle, so the second starts from the address saved by the first.
    // A different host in each round keeps a left-over address from passing.
    for (const QString& host : {u"post.example.com"_s, u"news.example.com"_s}) {
        const bool fetchedFirst = host == u"news.example.com"_s;
        SCOPED_TRACE(fetchedFirst ? "after Get Favicon" : "typed");
        auto [item, appItem] = editorItemsFor(created);
        ASSERT_TRUE(item && appItem);
        VKAppEditor* editor = openEditor(item, false, appItem);
        type(editor->urlField(), host);
        // "Get Favicon" shows the completed address in the field only; the record keeps the
        // typed one.
        if (fetchedFirst)
            editor->urlField()->setText(u"http://"_s + host);
        AlertRecorder alerts;
        editor->backButton()->click();
        EXPECT_TRUE(alerts.alerts().isEmpty());
        const QString launcher = QString::fromUtf8(TestEnvironment::readFile(launcherPath));
        // The text includes the line breaks on both sides, so the complete launcher line has to
        // match; a doubled scheme or a leftover at its end would not.
        EXPECT_TRUE(launcher.contains(u"\nlaunchArray[4]=\"--app=http://%1\"\n"_s.arg(host)))
            << launcher.toStdString();
        // The launcher holds the address in two places, and a save has to change both.
        EXPECT_TRUE(launcher.contains(u"\nHOMEPAGE=\"http://%1\"\n"_s.arg(host)));
        EXPECT_EQ(appItem->urls(), QStringList{u"http://"_s + host});
        delete editor;
    }
}

// A rename that fails half-way: the listed app is what the list reads from disk, not the
// name that was typed.
TEST_F(VKAppEditorTest, AFailedRenameListsWhatIsOnDisk)
{
    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    // Taken before the obstacle is put in place, so the editor starts from a healthy app.
    auto [item, appItem] = editorItemsFor(created);
    ASSERT_TRUE(item && appItem);
    // The executable cannot be renamed (a folder holds its new name); the bundle folder can.
    TestEnvironment::writeFile(created + u"/Contents/MacOS/Post/in-the-way"_s, "x");
    VKAppEditor* editor = openEditor(item, false, appItem);
    type(editor->appNameField(), u"Post"_s);
    AlertRecorder alerts;
    editor->backButton()->click();
    // Read from the listed app and not assumed: the folder may have been renamed before the
    // executable failed, so either path is possible.
    const QString now = appItem->path();
    EXPECT_EQ(alerts.alerts().size(), 1) << "the failure is reported";
    ASSERT_TRUE(QFileInfo::exists(now));
    const QStringList ids = VKAppTracker::appIDsForPath(now);
    ASSERT_FALSE(ids.isEmpty());
    // A second, independent reading of the bundle. The listed app has to agree with it and must
    // not show the typed "Post".
    const VKAppItemPtr fromDisk = VKRecentAppsManager::appItemForRecord(ids.value(0), now);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(appItem->name(), fromDisk->name());
    EXPECT_EQ(appItem->name(), u"Mail"_s);
    delete editor;
}

// The Tabs button opens the tab sheet over the page's tabs; its Save gives the app those tabs,
// and a single-site app with tabs becomes a tabbed app, as creation decides.
TEST_F(VKAppEditorTest, TheTabSheetEditsTheTabsAndTheSaveWritesThem)
{
    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    auto [item, appItem] = editorItemsFor(created);
    ASSERT_TRUE(item && appItem);
    // The app starts as a single-site one with an empty list of tabs, which the next steps depend
    // on.
    VKAppEditor* editor = openEditor(item, false, appItem);
    EXPECT_FALSE(item->appItem()->tabbedApp());

    // Cancel leaves the tabs as they were.
    editor->tabsButton()->click();
    // The sheet is a descendant of the page's window, so it is looked up from there, before and
    // after it has closed.
    auto* sheet = m_window->findChild<ClassicTabSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_EQ(sheet->fields().size(), 1);
    EXPECT_EQ(sheet->fields().first()->text(), u"https://mail.example.com"_s)
        << "the app's own address first";
    sheet->cancelButton()->click();
    // The closed sheet is deleted through a deferred event. Without sending it, the next search
    // for a sheet could find this one instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The single row came from the app's own address and was not in the list; cancelling must not
    // put it there.
    EXPECT_TRUE(item->appItem()->tabsList()->isEmpty());

    editor->tabsButton()->click();
    sheet = m_window->findChild<ClassicTabSheet*>();
    ASSERT_NE(sheet, nullptr);
    // A new row goes to the end, so last() is the one to type in.
    sheet->addButton()->click();
    QTest::keyClicks(sheet->fields().last(), u"not an address"_s);
    sheet->saveButton()->click();
    EXPECT_TRUE(sheet->isVisible()) << "a refused tab keeps the sheet";
    // Rows are numbered from 1 for the user, so the second one is "Tab 2".
    EXPECT_EQ(sheet->problemLabel()->text(), u"Tab 2: \"not an address\" is not a web address."_s);
    sheet->fields().last()->clear();
    QTest::keyClicks(sheet->fields().last(), u"docs.example.com"_s);
    sheet->addButton()->click(); // an empty row is left out
    sheet->saveButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_window->findChild<ClassicTabSheet*>(), nullptr);

    QStringList tabs;
    for (const VKTabModelPtr& tab : *item->appItem()->tabsList())
        tabs << tab->tabUrlString();
    EXPECT_EQ(tabs, (QStringList{u"https://mail.example.com"_s, u"http://docs.example.com"_s}));
    EXPECT_TRUE(item->appItem()->tabbedApp());
    EXPECT_EQ(editor->tabsButton()->text(), u"2"_s);

    // Saving the sheet changed just the record. The bundle is written when the page is left
    // through the back button.
    AlertRecorder alerts;
    editor->backButton()->click();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    const QVariantMap data = VKRecentAppsManager::getAppData(created);
    EXPECT_EQ(data.value(u"isTabbed"_s).toString(), u"Yes"_s);
    EXPECT_EQ(data.value(u"appURLs"_s).toStringList(), tabs);
    EXPECT_EQ(appItem->type(), u"Tabbed app"_s);
    delete editor;
}

// The tab sheet of the editor and of a bulk row opens a single-site app with its own address as
// its first tab: only a list that differs from the one the sheet opened with is handed back,
// so looking at the tabs and saving them unchanged never turns an app into a tabbed one.
TEST_F(VKAppEditorTest, OnlyAChangedTabListChangesTheApp)
{
    const QString single = u"https://mail.example.com"_s;
    const QStringList three{u"https://a.example.com"_s, u"https://b.example.com"_s,
                            u"https://c.example.com"_s};
    // The change works on the open sheet, between its opening and the Save. Before it, an empty
    // list of tabs means a single-site app; after it, it means that the record has no tabs.
    struct Case
    {
        const char* name;
        QStringList tabsBefore; // none: a single-site app
        std::function<void(ClassicTabSheet&)> change;
        bool tabbed;
        QStringList tabsAfter;
    };
    const auto addDocs = [](ClassicTabSheet& sheet) {
        sheet.addButton()->click();
        QTest::keyClicks(sheet.fields().last(), u"docs.example.com"_s);
    };
    // Adding a tab to a single-site app hands back two, its own address and the new one. Removing
    // its only tab leaves none, so it stays a single-site app. A tabbed app that loses its middle
    // tab keeps the first and third in order.
    const QList<Case> cases{
        {"single-site, unchanged", {}, [](ClassicTabSheet&) {}, false, {}},
        {"single-site, a tab added", {}, addDocs, true, {single, u"http://docs.example.com"_s}},
        {"single-site, its tab removed", {}, [](ClassicTabSheet& sheet) { sheet.removeTab(0); }, false, {}},
        {"tabbed, unchanged", three, [](ClassicTabSheet&) {}, true, three},
        {"tabbed, a tab removed",
         three,
         [](ClassicTabSheet& sheet) { sheet.removeTab(1); },
         true,
         {three.at(0), three.at(2)}},
    };
    for (const Case& c : cases) {
        // The same cases run against the editor and against a bulk row, since both open this sheet
        // and have to treat its result alike.
        for (const bool bulkRow : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bulkRow ? ", bulk row" : ", editor"));
            auto item = blankItem();
            // The test shares this record with the editor or the row, so it can look at the
            // outcome directly.
            const VKBulkAppPtr record = item->appItem();
            record->setAppName(u"Mail"_s);
            record->setAppURL(single);
            VKTabList tabs;
            for (const QString& tab : c.tabsBefore)
                tabs << VKTabModel::initWithUrlString(tab);
            record->setTabsList(makeTabList(tabs));
            record->setTabbedApp(!tabs.isEmpty());

            // Declared outside the branch so that the row, and the sheet below it, live until the
            // checks are done.
            std::unique_ptr<VKBulkCell> cell;
            QWidget* owner = nullptr;
            if (bulkRow) {
                cell = std::make_unique<VKBulkCell>();
                cell->setBulkApp(record);
                cell->setup();
                cell->show();
                cell->addTabs();
                owner = cell.get();
            } else {
                openEditor(item, false)->tabsButton()->click();
                owner = m_window;
            }
            auto* sheet = owner->findChild<ClassicTabSheet*>();
            ASSERT_NE(sheet, nullptr);
            // An app without tabs still opens with one row, filled with its own address; otherwise
            // there is one row for each tab.
            ASSERT_EQ(sheet->fields().size(), c.tabsBefore.isEmpty() ? 1 : c.tabsBefore.size());
            c.change(*sheet);
            sheet->saveButton()->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(owner->findChild<ClassicTabSheet*>(), nullptr) << "Save closes the sheet";

            EXPECT_EQ(record->tabbedApp(), c.tabbed);
            QStringList after;
            for (const VKTabModelPtr& tab : *record->tabsList())
                after << tab->tabUrlString();
            EXPECT_EQ(after, c.tabsAfter);
        }
    }
}

/// The bundle's own files outside the profile: only folders and programs may run.
void expectOnlyProgramsRun(const QString& bundle)
{
    // Checks both directions: a program has to be executable and no other file may be. A folder
    // needs the bit to be entered, and the profile keeps the modes it came with, so both are
    // passed over. Any of the three execute bits counts: 0644 & 0111 is 0, 0755 & 0111 is not.
    for (const auto& [relative, mode] : modesBelow(bundle).asKeyValueRange()) {
        if (relative.startsWith(u"Contents/Profile"_s) || QFileInfo(bundle + u"/"_s + relative).isDir())
            continue;
        EXPECT_EQ((mode & 0111) != 0, BundleModes::mustRun(relative)) << relative.toStdString();
    }
}

// The profile is the user's: creation with an imported browser profile, a save in the
// classic editor and a rebuild all sign the bundle, and none of them changes a mode in it.
TEST_F(VKAppEditorTest, TheBrowserProfileKeepsItsModesThroughCreationEditAndRebuild)
{
    // The browser's own data folder below the home folder, where the import looks for the profile.
    const QString data =
        VKSandboxSupport::realHomeDir() + BrowserKinds::forKind(ApplicationTypeChromium).profileDataFolder;
    TestEnvironment::writeFile(data + u"Local State"_s,
                               R"({"profile": {"info_cache": {"Profile 1": {"name": "Work"}}}})");
    // The modes are set with chmod, which does not depend on the umask, so the later comparisons
    // can expect exactly 0600 for the files and 0700 for the folders.
    for (const char* file : {"Profile 1/Cookies", "Profile 1/Sessions/Tabs"}) {
        TestEnvironment::writeFile(data + QLatin1String(file), "private");
        ASSERT_EQ(::chmod(QFile::encodeName(data + QLatin1String(file)).constData(), 0600), 0);
    }
    for (const char* folder : {"Profile 1", "Profile 1/Sessions"})
        ASSERT_EQ(::chmod(QFile::encodeName(data + QLatin1String(folder)).constData(), 0700), 0);
    Profile work;
    // The key is the profile's folder name, as in the "Local State" file above; the name is what
    // the user sees.
    work.setProfileKey(u"Profile 1"_s);
    work.setProfileName(u"Work"_s);
    work.setUserDict({{u"name"_s, u"Work"_s}});
    work.setShouldImport(true);
    // The profile comes with a creation that is handed it, as the extension chooser's is.
    ApplicationManager::Choices choices;
    choices.usersArray = {work};
    ApplicationManager& generator = ApplicationManager::sharedManager();
    // Creation takes the kind from the shared manager, so it must be set first; it also has to
    // match the browser whose profile is imported.
    generator.setApplicationType(ApplicationTypeChromium);
    auto mail = std::make_shared<VKBulkApp>();
    mail->setAppName(u"Mail"_s);
    mail->setAppURL(u"https://mail.example.com"_s);
    mail->setCreationPath(m_applications);
    // Replaces whatever list the shared manager still held, so that this one app is created and
    // nothing else.
    generator.bulkApps() = {mail};
    ASSERT_TRUE(generator.create(
        false, [] {}, nullptr, choices));

    const QString created = bundle(u"Mail"_s);
    const QString profile = created + u"/Contents/Profile"_s;
    // Taken once, straight after creation. Comparing the complete map later also notices a file
    // that has appeared or gone, not just a changed mode.
    const QMap<QString, uint> modes = modesBelow(profile);
    EXPECT_EQ(modes.value(u"Profile 1"_s), 0700u);
    EXPECT_EQ(modes.value(u"Profile 1/Cookies"_s), 0600u);
    EXPECT_EQ(modes.value(u"Profile 1/Sessions/Tabs"_s), 0600u);
    expectOnlyProgramsRun(created);

    auto [item, appItem] = editorItemsFor(created);
    ASSERT_TRUE(item && appItem);
    VKAppEditor* editor = openEditor(item, false, appItem);
    type(editor->urlField(), u"https://post.example.com"_s);
    {
        // Its own block ends the recording of alerts with the save, before the rebuild begins.
        AlertRecorder alerts;
        editor->backButton()->click();
        EXPECT_TRUE(alerts.alerts().isEmpty());
    }
    delete editor;
    // Makes sure that the edit really rewrote the bundle; unchanged modes would mean little if
    // nothing had been saved.
    ASSERT_EQ(VKRecentAppsManager::getAppData(created).value(u"appURLs"_s).toStringList(),
              QStringList{u"https://post.example.com"_s});
    EXPECT_EQ(modesBelow(profile), modes) << "after the edit";
    expectOnlyProgramsRun(created);

    // Works on the same bundle after the edit, so the profile has now been through creation, save
    // and rebuild.
    ASSERT_TRUE(VKUpdaterHelper::updateApp(created));
    EXPECT_EQ(modesBelow(profile), modes) << "after the rebuild";
    expectOnlyProgramsRun(created);
}

TEST_F(VKAppEditorTest, AnEditWithoutAListedAppIsSavedAndClosesThePage)
{
    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    auto [item, appItem] = editorItemsFor(created);
    // Drops the page that the install above reported, so the list below holds the edit's page
    // alone.
    m_delegate.removed.clear();
    VKAppEditor* editor = openEditor(item, false, nullptr);
    type(editor->urlField(), u"https://post.example.com"_s);
    editor->backButton()->click();
    EXPECT_EQ(VKRecentAppsManager::getAppData(created).value(u"appURLs"_s).toStringList(),
              QStringList{u"https://post.example.com"_s});
    EXPECT_EQ(m_delegate.removed, QList<QWidget*>{editor});
    // The editor was given no listed app. The one the test still holds was therefore out of its
    // reach and keeps the old address, although the bundle has the new one.
    EXPECT_EQ(appItem->urls(), QStringList{u"https://mail.example.com"_s}) << "nothing listed to refresh";
    delete editor;
}

TEST_F(VKAppEditorTest, ARefusedNameChangesNothingAndKeepsThePage)
{
    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    // A second app whose name the last case tries to take.
    install(u"Calendar"_s, u"https://calendar.example.com"_s);
    // The state of the whole applications folder, so a half-done rename or a left-over file would
    // be noticed. The configuration is read separately.
    const auto before = folderSnapshot(m_applications);
    const QString config = AppConfigFile::configPath(VKAppTracker::appIDsForPath(created).value(0));
    const QByteArray configBefore = TestEnvironment::readFile(config);
    struct Case
    {
        QString name;
        QString message;
    };
    // A slash cannot be part of a bundle's name, an empty name is no name, 220 letters are too
    // many and "Calendar" is taken. The first two share a message; the others say what is wrong.
    const Case cases[] = {
        {u"Mail/Box"_s, u"Invalid Application Name. Please correct the name."_s},
        {QString(), u"Invalid Application Name. Please correct the name."_s},
        {QString(220, u'n'), u"The app name is too long."_s},
        {u"Calendar"_s, u"Application already exists with that name."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Read anew for each case, because typing changes the record and the refused name of one
        // case must not carry over to the next.
        auto [item, appItem] = editorItemsFor(created);
        m_delegate.removed.clear();
        VKAppEditor* editor = openEditor(item, false, appItem);
        type(editor->appNameField(), c.name);
        AlertRecorder alerts;
        editor->backButton()->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts()[0].informativeText, c.message);
        EXPECT_EQ(editor->parentWidget(), m_window) << "the page stays";
        EXPECT_TRUE(m_delegate.removed.isEmpty());
        EXPECT_EQ(folderSnapshot(m_applications), before);
        EXPECT_EQ(TestEnvironment::readFile(config), configBefore);
        // The listed app must still point to the old bundle, since nothing has been renamed.
        EXPECT_EQ(appItem->path(), created);
    }
}

TEST_F(VKAppEditorTest, AFailedSaveShowsItsReasonAndThePageCloses)
{
    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    // A launcher that is no text cannot be rewritten: that step fails.
    TestEnvironment::writeFile(created + u"/Contents/Resources/script"_s,
                               QByteArray("\xff\xfe\x00broken", 9));
    // Read after the launcher was overwritten. The byte 0xff cannot occur in UTF-8 text, yet the
    // app must still be found and open in the editor for the save to get as far as the launcher.
    auto [item, appItem] = editorItemsFor(created);
    m_delegate.removed.clear();
    VKAppEditor* editor = openEditor(item, false, appItem);
    type(editor->urlField(), u"https://other.example.com"_s);
    AlertRecorder alerts;
    editor->backButton()->click();
    // Unlike a refused name, which is caught before anything is written, this error comes up
    // during the save. It is reported once and the page leaves all the same.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, u"Tessavine Error"_s);
    EXPECT_FALSE(alerts.alerts()[0].informativeText.isEmpty());
    EXPECT_EQ(m_delegate.removed, QList<QWidget*>{editor}) << "the page closes after saying why";
    delete editor;
}

// Debug ▸ "Classic Windows": "New App…" opens install mode over a blank app in a window of
// its own; "Edit App…" asks for a generated app first. The window goes when the page leaves.
TEST_F(VKAppEditorTest, TheTwoMenuWindowsHoldTheEditorUntilItLeaves)
{
    // A new app starts with the browser that was chosen last, so the token has to reappear in the
    // record.
    UserDefaults::standard().setString(u"SELECTED_BROWSER"_s, u"edge"_s);
    // The host and its page are deleted when the page leaves; these pointers become null then,
    // which is what the test checks after the cancel.
    QPointer<VKAppEditor> editor(VKAppEditorWindows::showNewApp());
    ASSERT_TRUE(editor);
    QPointer<ClassicPageHost> host(qobject_cast<ClassicPageHost*>(editor->window()));
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->page(), editor.data());
    // The host serves both as the window that the page presents from and as the delegate that
    // hears it leave.
    EXPECT_EQ(editor->presenter(), host.data());
    EXPECT_EQ(editor->delegate(), host.data());
    EXPECT_TRUE(editor->isInstall());
    EXPECT_EQ(editor->appEditorItem()->browser(), u"edge"_s);
    EXPECT_EQ(host->windowTitle(), u"Install application"_s);
    editor->backButton()->click(); // "Cancel"
    // The window is deleted through a deferred event, so it has to be sent before the pointers can
    // be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(host);
    EXPECT_FALSE(editor);

    const QString created = install(u"Mail"_s, u"https://mail.example.com"_s);
    // Captured by reference, so the second call below can be answered with a different folder.
    std::optional<QString> answer = created;
    OpenPanel::setResponder([&](const OpenPanel&) { return answer; });
    VKAppEditorWindows::showEditApp();
    VKAppEditor* edit = nullptr;
    // The edit window is looked for among the top-level windows. Asking for a visible one passes
    // over hosts that have closed but have not been deleted yet.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<ClassicPageHost*>(window); candidate && candidate->isVisible())
            edit = qobject_cast<VKAppEditor*>(candidate->page());
    }
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isInstall());
    EXPECT_EQ(edit->appItem()->path(), created);
    EXPECT_EQ(edit->appNameField()->text(), u"Mail"_s);
    EXPECT_EQ(edit->appEditorItem()->browser(), u"chromium"_s);
    edit->window()->close();

    AlertRecorder alerts;
    // The folder that contains the app is not an app itself: the choice must end in one alert.
    answer = m_applications;
    VKAppEditorWindows::showEditApp();
    EXPECT_EQ(alerts.alerts().size(), 1) << "a folder that is no generated app";
}

// The row of tiles: centred, one step of w + 16 apart, 12 above the bottom.
TEST(VKAppEditorGeometry, TheTilesAreCentredInSinglePrecision)
{
    // Two tiles of 100 and a gap of 16 make 216. Centred in 600 that leaves 192 on the left, and
    // the next tile starts 116 further on, at 308.
    const QList<QRectF> two = VKAppEditor::browserTileFrames(600, QSizeF(100, 120), 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], QRectF(192, 12, 100, 120));
    EXPECT_EQ(two[1], QRectF(308, 12, 100, 120));
    // Tile frames are measured from the bottom and widgets from the top. In a panel 440 high, a
    // tile 120 high that sits 12 above the bottom has its top at 440 - 12 - 120 = 308.
    EXPECT_EQ(VKAppEditor::panelFrame(two[0], 440), QRect(192, 308, 100, 120));
    const QList<QRectF> one = VKAppEditor::browserTileFrames(640, QSizeF(88, 104), 1);
    EXPECT_DOUBLE_EQ(one[0].center().x(), 320.0) << "a lone tile sits in the middle";
    // No tiles give an empty list, so a panel without browsers needs no special case for the
    // layout.
    EXPECT_TRUE(VKAppEditor::browserTileFrames(640, QSizeF(88, 104), 0).isEmpty());
}

// Adds a controlled set of installed browsers and the opened panel to the editor fixture; what its
// tests see does not depend on the machine they run on.
class VKAppEditorPanelTest : public VKAppEditorTest
{
protected:
    /// Points every path setting at a fake executable for the installed tokens and at
    /// nothing for the others.
    void installOnly(const QStringList& tokens)
    {
        // All kinds get a path, the absent ones too. Without one for those, a browser that is
        // really installed on the machine could turn up as a tile.
        for (const BrowserKindInfo& kind : BrowserKinds::all()) {
            const QString fake = TestEnvironment::home() + u"/bin/"_s + kind.token;
            if (tokens.contains(kind.token)) {
                TestEnvironment::writeExecutable(fake, "#!/bin/sh\n");
                UserDefaults::standard().setString(kind.pathSetting, fake);
            } else {
                // Nothing is written at this path, so the browser counts as not installed.
                UserDefaults::standard().setString(kind.pathSetting, fake + u"-missing"_s);
            }
        }
    }

    // The click starts a slide from the page to the panel. It is finished at once, so that
    // positions and visibility have their final values when the caller looks. The installed
    // browsers must have been set up before.
    VKAppEditor* openPanel(const QString& token, bool incognito = false)
    {
        auto item = blankItem(token);
        item->appItem()->setIncognito(incognito);
        VKAppEditor* editor = openEditor(item, true);
        editor->browserButton()->click();
        finishClassicSlides(m_window);
        return editor;
    }

    // A widget is visible just when its parents are, so this gives tiles for an open panel. The
    // tokens come back in the fixed order below, not in the order on screen, and callers compare
    // against that.
    static QStringList visibleTiles(VKAppEditor* editor)
    {
        QStringList tokens;
        for (const QString& token :
             {u"chrome"_s, u"canary"_s, u"brave"_s, u"edge"_s, u"opera"_s, u"chromium"_s}) {
            if (editor->wrapperView(token)->isVisible())
                tokens << token;
        }
        return tokens;
    }
};

TEST_F(VKAppEditorPanelTest, TheInstalledBrowsersGetTilesAndTheAppsBrowserIsHighlighted)
{
    installOnly({u"chrome"_s, u"brave"_s, u"edge"_s});
    VKAppEditor* editor = openPanel(u"brave"_s);
    QWidget* panel = editor->browserSelectView();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_FALSE(editor->isVisible()) << "the page slid away";
    EXPECT_EQ(visibleTiles(editor), (QStringList{u"chrome"_s, u"brave"_s, u"edge"_s}));
    // Three browsers are installed and brave is the second of them, so its tile takes the middle
    // frame. The frame is turned from bottom-based to top-based before it is compared.
    const QList<QRectF> frames = VKAppEditor::browserTileFrames(VKAppEditor::PageWidth, QSizeF(88, 104), 3);
    EXPECT_EQ(editor->wrapperView(u"brave"_s)->geometry(),
              VKAppEditor::panelFrame(frames[1], VKAppEditor::PageHeight));
    EXPECT_TRUE(editor->foundInstalledBrowsersLabel()->isVisible());
    EXPECT_FALSE(editor->noInstalledBrowsersLabel()->isVisible());
    // An invalid colour means that no highlight is drawn. The lambda reads the colour anew on each
    // call, so it can be used again after another choice.
    auto background = [&](const QString& token) {
        return static_cast<ClassicTileHighlight*>(editor->containerView(token))->backgroundColor();
    };
    EXPECT_EQ(background(u"brave"_s), VKAppEditor::browserSelectionBackgroundColor());
    EXPECT_FALSE(background(u"chrome"_s).isValid());
    // The highlight and the label's colour change together: white for the chosen browser, light
    // blue for the others.
    EXPECT_EQ(editor->wrapperView(u"brave"_s)->labelColor(), QColor(255, 255, 255));
    EXPECT_EQ(editor->wrapperView(u"chrome"_s)->labelColor(), QColor(160, 210, 250));
    EXPECT_EQ(VKAppEditor::browserSelectionBackgroundColor(),
              QColor::fromRgbF(160 / 255.f, 210 / 255.f, 250 / 255.f, 0.15f));
    EXPECT_FALSE(editor->chromeNote()->isVisible());

    // A click chooses the browser for the app and for the next new app.
    QTest::mouseClick(editor->wrapperView(u"chrome"_s), Qt::LeftButton);
    // Both places matter: the record decides what this app runs in, and the setting is what the
    // next new app begins with.
    EXPECT_EQ(editor->appEditorItem()->browser(), u"chrome"_s);
    EXPECT_EQ(UserDefaults::standard().string(u"SELECTED_BROWSER"_s), u"chrome"_s);
    EXPECT_EQ(background(u"chrome"_s), VKAppEditor::browserSelectionBackgroundColor());
    EXPECT_FALSE(background(u"brave"_s).isValid());
    EXPECT_TRUE(editor->chromeNote()->isVisible()) << "Google Chrome ignores the app's own extension";
    EXPECT_EQ(editor->chromeNote()->text(), BrowserKinds::extensionNotice());
    // A tile can be chosen from the keyboard as well. The key goes to the tile itself once it has
    // the focus.
    editor->wrapperView(u"edge"_s)->setFocus();
    QTest::keyClick(editor->wrapperView(u"edge"_s), Qt::Key_Space);
    EXPECT_EQ(editor->appEditorItem()->browser(), u"edge"_s);
    // Edge is not one of the browsers the note is about, so it has to go away with the choice.
    EXPECT_FALSE(editor->chromeNote()->isVisible());

    // The way back slides as well and is finished in the same manner. After it the page shows the
    // browser chosen on the panel.
    panel->findChild<QPushButton*>(u"backBrowserSelectButton"_s)->click();
    finishClassicSlides(m_window);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->pos(), QPoint(0, 0));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(editor->browserButton()->text(), u"Microsoft Edge…"_s);
}

TEST_F(VKAppEditorPanelTest, AMissingBrowserIsNotHighlightedButStaysTheAppsBrowser)
{
    installOnly({u"chrome"_s, u"edge"_s});
    VKAppEditor* editor = openPanel(u"brave"_s);
    // With the app's browser missing there is no tile to mark, and no other may be marked in its
    // place: that would look like a choice nobody made.
    for (const QString& token : visibleTiles(editor)) {
        EXPECT_FALSE(
            static_cast<ClassicTileHighlight*>(editor->containerView(token))->backgroundColor().isValid());
        EXPECT_EQ(editor->wrapperView(token)->labelColor(), VKAppEditor::browserLabelColor());
    }
    // Opening the panel must not quietly replace the browser with one that is installed.
    EXPECT_EQ(editor->appEditorItem()->browser(), u"brave"_s);
    EXPECT_EQ(UserDefaults::standard().string(u"SELECTED_BROWSER"_s), u"brave"_s);
}

// An edit keeps the app's browser when it has gone, which may be installed again, and says
// on the page and on the panel that the app cannot start with it until an installed one is
// chosen. A new app starts on an installed browser and says nothing.
TEST_F(VKAppEditorPanelTest, AnEditOfAnAppWhoseBrowserIsGoneSaysSoUntilAnotherIsChosen)
{
    installOnly({u"chromium"_s});
    const QString note = u"Microsoft Edge is not installed, so this app can't start. Choose an installed "
                         "browser, or install Microsoft Edge."_s;
    // An empty listed app is enough here: the note depends on the edit mode and on the record's
    // browser, not on a bundle on disk.
    VKAppEditor* editor = openEditor(blankItem(u"edge"_s), false, std::make_shared<VKAppItem>());
    EXPECT_EQ(editor->browserButton()->text(), u"Microsoft Edge…"_s);
    EXPECT_TRUE(editor->missingBrowserNote()->isVisible());
    // Compared as std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(editor->missingBrowserNote()->text().toStdString(), note.toStdString());

    editor->browserButton()->click();
    finishClassicSlides(m_window);
    EXPECT_EQ(editor->appEditorItem()->browser(), u"edge"_s) << "nothing is chosen for the user";
    EXPECT_TRUE(editor->panelMissingBrowserNote()->isVisible());
    EXPECT_EQ(editor->panelMissingBrowserNote()->text().toStdString(), note.toStdString());

    QTest::mouseClick(editor->wrapperView(u"chromium"_s), Qt::LeftButton);
    EXPECT_EQ(editor->appEditorItem()->browser(), u"chromium"_s);
    EXPECT_FALSE(editor->panelMissingBrowserNote()->isVisible());
    // The note on the page is brought up to date on the way back from the panel, so the test goes
    // there before checking it.
    editor->browserSelectView()->findChild<QPushButton*>(u"backBrowserSelectButton"_s)->click();
    finishClassicSlides(m_window);
    EXPECT_FALSE(editor->missingBrowserNote()->isVisible());
    EXPECT_EQ(editor->browserButton()->text(), u"Chromium…"_s);

    // Opening this page deletes the window of the one above, so that editor must not be used any
    // more.
    VKAppEditor* install = openEditor(blankItem(u"chromium"_s), true);
    EXPECT_FALSE(install->missingBrowserNote()->isVisible());
}

// A Chromium-only machine, usual on Linux, can choose Chromium: its one tile sits in the
// middle, and every other browser is offered for download.
TEST_F(VKAppEditorPanelTest, OnlyChromiumShowsOneCentredTile)
{
    installOnly({u"chromium"_s});
    VKAppEditor* editor = openPanel(u"chrome"_s);
    EXPECT_EQ(visibleTiles(editor), QStringList{u"chromium"_s});
    const QRect tile = editor->wrapperView(u"chromium"_s)->geometry();
    // For a width that is even, QRect puts the centre on the pixel left of the middle. A tile 88
    // wide at 276 ends at 363 and has its centre at 319, one short of half of 640.
    EXPECT_EQ(tile.center().x() + 1, VKAppEditor::PageWidth / 2);
    // QRect's bottom is the last row inside the rectangle, so one is added to get the edge.
    EXPECT_EQ(tile.bottom() + 1, VKAppEditor::PageHeight - VKAppEditor::TileBottom);
    EXPECT_EQ(editor->wrapperView(u"chromium"_s)->label()->text(), u"Chromium"_s);
    editor->wrapperView(u"chromium"_s)->click();
    EXPECT_EQ(editor->appEditorItem()->browser(), u"chromium"_s);
    EXPECT_FALSE(editor->chromeNote()->isVisible());

    // The menu is built when the button is pressed and offers the browsers that have no tile.
    editor->downloadButton()->click();
    QMenu* menu = editor->downloadMenu();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* action : menu->actions()) {
        titles << action->text();
        // The first available size is looked at because an icon may carry several.
        EXPECT_EQ(action->icon().availableSizes().value(0), QSize(16, 16));
        EXPECT_FALSE(action->isEnabled()) << "a build without download pages has nowhere to go";
    }
    EXPECT_EQ(titles, (QStringList{u"Google Chrome"_s, u"Chrome Canary"_s, u"Brave Browser"_s,
                                   u"Microsoft Edge"_s, u"Opera"_s}));
    // The menu opens 4 pixels below the button, starts at its left edge and is at least as wide.
    EXPECT_GE(menu->width(), editor->downloadButton()->width());
    EXPECT_EQ(menu->pos(),
              editor->downloadButton()->mapToGlobal(QPoint(0, editor->downloadButton()->height() + 4)));
    menu->close();
}

TEST_F(VKAppEditorPanelTest, WithoutBrowsersTheOtherHeadingShowsAndADownloadOpensItsPage)
{
    installOnly({});
    // One page uses https and one http, and the other browsers have none: the three situations
    // that the menu and the download methods have to tell apart.
    BrowserKinds::setDownloadPagesForTesting({{ApplicationTypeBrave, u"https://brave.example.com/download"_s},
                                              {ApplicationTypeOpera, u"http://opera.example.com/"_s}});
    VKAppEditor* editor = openPanel(u"chrome"_s);
    EXPECT_TRUE(visibleTiles(editor).isEmpty());
    EXPECT_FALSE(editor->foundInstalledBrowsersLabel()->isVisible());
    EXPECT_TRUE(editor->noInstalledBrowsersLabel()->isVisible());

    ToolRecorder tools;
    // The program that opens web pages is replaced by a recorded success, so no browser starts and
    // the calls can be examined.
    tools.fake(Workspace::openTool(), ToolResult{true, 0, {}, {}});
    editor->downloadButton()->click();
    ASSERT_TRUE(editor->downloadMenu());
    // Brave alone has an https page, so its entry alone can be used; the http page does not count.
    for (QAction* action : editor->downloadMenu()->actions())
        EXPECT_EQ(action->isEnabled(), action->objectName() == u"braveDownload"_s)
            << action->objectName().toStdString();
    editor->downloadMenu()->findChild<QAction*>(u"braveDownload"_s)->trigger();
    // Called directly because the menu entries for these two are disabled: the methods have to
    // refuse by themselves and not rely on the menu.
    editor->operaDownload(); // not an https page: opens nothing
    editor->edgeDownload();  // no page: opens nothing
    std::vector<ToolRunner::Call> calls = tools.calls();
    // A single call for three requests: the two that were refused never reached the program.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, Workspace::openTool());
    EXPECT_EQ(calls[0].arguments, QStringList{u"https://brave.example.com/download"_s});
}

// The menu's download opens the page as every other window does: a malformed page opens
// nothing, and a desktop that cannot open one leaves a log line.
TEST_F(VKAppEditorPanelTest, AMalformedDownloadPageOpensNothingAndAFailedOpeningIsLogged)
{
    installOnly({});
    // The space makes Brave's address malformed although it begins with https; Edge's is well
    // formed and gets as far as being opened.
    BrowserKinds::setDownloadPagesForTesting({{ApplicationTypeBrave, u"https://brave.example.com/get it"_s},
                                              {ApplicationTypeEdge, u"https://edge.example.com/download"_s}});
    VKAppEditor* editor = openPanel(u"chrome"_s);
    ToolRecorder tools;
    // The first value says that the program did not even start, which is the reason the log line
    // has to repeat.
    tools.fake(Workspace::openTool(), ToolResult{false, 0, {}, {}});
    LogCapture log;
    editor->braveDownload();
    editor->edgeDownload();
    std::vector<ToolRunner::Call> calls = tools.calls();
    // The one call is Edge's. For the malformed page the program was not run, so there was no
    // failure to log for it either.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, QStringList{u"https://edge.example.com/download"_s});
    EXPECT_TRUE(log.contains(u"Could not open the download page of Microsoft Edge: Could not start "_s +
                             Workspace::openTool()))
        << log.lines().join(u'\n').toStdString();
}

TEST_F(VKAppEditorPanelTest, WithEveryBrowserTheDownloadMenuIsEmpty)
{
    installOnly({u"chrome"_s, u"canary"_s, u"brave"_s, u"edge"_s, u"opera"_s, u"chromium"_s});
    VKAppEditor* editor = openPanel(u"chrome"_s);
    // All six have tiles, so nothing is left to offer; the button still gives a menu, just an
    // empty one.
    EXPECT_EQ(visibleTiles(editor).size(), 6);
    editor->downloadButton()->click();
    ASSERT_TRUE(editor->downloadMenu());
    EXPECT_TRUE(editor->downloadMenu()->actions().isEmpty());
    editor->downloadMenu()->close();
}

TEST_F(VKAppEditorPanelTest, TheNotesFollowTheChoiceAndIncognito)
{
    installOnly({u"chrome"_s, u"canary"_s, u"opera"_s, u"brave"_s});
    struct Case
    {
        QString choose;
        bool incognito;
        bool warning;
        bool chromeNote;
    };
    // Two independent rules meet here. The warning shows for Opera and for any browser in the
    // table with incognito on. The other note shows for Chrome and Canary whatever incognito says.
    // Chrome with incognito therefore shows both, and Brave without it shows neither.
    const Case cases[] = {
        {u"opera"_s, false, true, false},  {u"chrome"_s, false, false, true},
        {u"canary"_s, false, false, true}, {u"chrome"_s, true, true, true},
        {u"brave"_s, false, false, false}, {u"brave"_s, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choose.toStdString() + (c.incognito ? " incognito" : ""));
        // The panel opens on Brave, which is why the notes have to follow the click and cannot be
        // right just from opening.
        VKAppEditor* editor = openPanel(u"brave"_s, c.incognito);
        editor->wrapperView(c.choose)->click();
        EXPECT_EQ(editor->warningNote()->isVisible(), c.warning);
        EXPECT_EQ(editor->chromeNote()->isVisible(), c.chromeNote);
    }
    // A menu item only changes the app's browser.
    VKAppEditor* editor = openPanel(u"brave"_s);
    editor->selectBrowser(u"opera"_s);
    EXPECT_EQ(editor->appEditorItem()->browser(), u"opera"_s);
    // A click on a tile also sets the browser for the next new app; this call does not, so the
    // setting still names brave.
    EXPECT_EQ(UserDefaults::standard().string(u"SELECTED_BROWSER"_s), u"brave"_s);
}

// Pictures of every state of the page and the panel, in both appearances.
class VKAppEditorPictures : public VKAppEditorPanelTest,
                            public ::testing::WithParamInterface<Appearance::Scheme>
{
protected:
    void SetUp() override
    {
        VKAppEditorPanelTest::SetUp();
        // The palette is set after the base has been prepared and before any widget is made, so
        // the pages are built in the appearance under test.
        QApplication::setPalette(Appearance::standardPalette(GetParam()));
    }
    void TearDown() override
    {
        // The palette belongs to the application, not to this test. It goes back to light so that
        // tests run later in the same process are not drawn dark.
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        VKAppEditorPanelTest::TearDown();
    }
    // Part of each picture's file name, so the light and dark runs do not overwrite each other.
    QString scheme() const { return GetParam() == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s; }
};

TEST_P(VKAppEditorPictures, EveryState)
{
    // Three of the six browsers, for a panel with some tiles; the picture with none and the one
    // with all are made further down.
    installOnly({u"chrome"_s, u"brave"_s, u"chromium"_s});
    auto item = blankItem(u"brave"_s);
    item->appItem()->setAppName(u"Mail Box"_s);
    item->appItem()->setAppURL(u"https://mail.example.com"_s);
    item->appItem()->setAppIcon(Image(TestPictures::solid(256, 256, QColor(40, 120, 220))));
    VKAppEditor* editor = openEditor(item, true);
    saveScreenshot(m_window, u"editor-install-"_s + scheme());

    // With the answers held, the page stays in its fetching state for as long as the picture
    // takes.
    m_server.setHoldAnswers(true);
    type(editor->urlField(), u"mail.test"_s);
    editor->getFavicon();
    saveScreenshot(m_window, u"editor-fetching-"_s + scheme());
    // The search is cancelled before the held answer is released, then waited for, so that its end
    // does not fall into one of the later pictures.
    editor->cancelRequests();
    m_server.releaseHeld();
    m_server.setHoldAnswers(false);
    ASSERT_TRUE(waitForFavicon(editor));

    // A cancelled search leaves the well empty, so the icon is put back for the pictures that
    // follow.
    editor->setAppIconImage(Image(TestPictures::solid(256, 256, QColor(40, 120, 220))));
    editor->styleButton()->click();
    ASSERT_TRUE(editor->iconPopover());
    // The popover is a window of its own and is missing from a picture of the page, so both are
    // drawn onto one larger canvas. The extra 260 by 40 makes room for the part that reaches
    // beyond the page.
    QImage withPopover(m_window->size() + QSize(260, 40), QImage::Format_ARGB32_Premultiplied);
    withPopover.fill(Qt::gray);
    {
        QPainter painter(&withPopover);
        m_window->render(&painter, QPoint(0, 0));
        ClassicPopover* popover = editor->iconPopover();
        // The difference between the two global positions gives the popover's place relative to
        // the page.
        const QPoint at = popover->mapToGlobal(QPoint(0, 0)) - m_window->mapToGlobal(QPoint(0, 0));
        popover->render(&painter, at);
    }
    saveScreenshot(withPopover, u"editor-popover-"_s + scheme());
    editor->iconPopover()->close();

    editor->browserButton()->click();
    finishClassicSlides(m_window);
    saveScreenshot(m_window, u"editor-panel-some-"_s + scheme());
    editor->wrapperView(u"chrome"_s)->click();
    saveScreenshot(m_window, u"editor-panel-chrome-note-"_s + scheme());
    // Changing the record tells no one, so the click on a tile is what brings the note up to date.
    item->appItem()->setIncognito(true);
    editor->wrapperView(u"brave"_s)->click();
    saveScreenshot(m_window, u"editor-panel-warning-note-"_s + scheme());
    item->appItem()->setIncognito(false);
    // Here no tile is clicked after the change, so the note is updated by hand.
    editor->updateWarningLabel();

    installOnly({});
    // The paths have changed behind the open panel; it looks for the installed browsers again and
    // lays out its tiles.
    editor->setupSelectableBrowsers();
    saveScreenshot(m_window, u"editor-panel-none-"_s + scheme());
    installOnly({u"chrome"_s, u"canary"_s, u"brave"_s, u"edge"_s, u"opera"_s, u"chromium"_s});
    editor->setupSelectableBrowsers();
    // Gives one tile the keyboard focus, so the picture shows how that looks as well.
    editor->wrapperView(u"edge"_s)->setFocus();
    saveScreenshot(m_window, u"editor-panel-all-"_s + scheme());

    // Built in memory with no bundle behind it. The path is set so that the page has a location to
    // show, and the three tabs make the button show a count.
    auto [editItem, appItem] = std::pair(blankItem(u"edge"_s), std::make_shared<VKAppItem>());
    editItem->appItem()->setAppName(u"Calendar"_s);
    editItem->appItem()->setAppURL(u"https://calendar.example.com"_s);
    editItem->setPath(m_applications + u"/Calendar.app"_s);
    editItem->appItem()->setTabsList(
        makeTabList({VKTabModel::initWithUrlString(u"https://calendar.example.com"_s),
                     VKTabModel::initWithUrlString(u"https://mail.example.com"_s),
                     VKTabModel::initWithUrlString(u"https://docs.example.com"_s)}));
    // Deletes the window used so far; from here on m_window is the one with the edit page.
    VKAppEditor* editEditor = openEditor(editItem, false, appItem);
    saveScreenshot(m_window, u"editor-edit-"_s + scheme());

    // The tab sheet over the editor's tabs.
    editEditor->tabsButton()->click();
    auto* sheet = m_window->findChild<ClassicTabSheet*>();
    ASSERT_NE(sheet, nullptr);
    // Lets the sheet finish its layout, since its size is read on the next line.
    QCoreApplication::processEvents();
    // The larger of the two in each direction, so neither the page nor the sheet is cut off.
    const QSize canvas = m_window->size().expandedTo(sheet->size());
    QImage withSheet(canvas, QImage::Format_ARGB32_Premultiplied);
    withSheet.fill(Qt::gray);
    {
        QPainter painter(&withSheet);
        m_window->render(&painter, QPoint(0, 0));
        // A translucent black goes between the page and the sheet to dim the page behind it. The
        // order of drawing matters: page, shade, sheet.
        painter.fillRect(QRect(QPoint(0, 0), canvas), QColor(0, 0, 0, 60));
        sheet->render(&painter, QPoint((canvas.width() - sheet->width()) / 2, 0));
    }
    saveScreenshot(withSheet, u"editor-tab-sheet-"_s + scheme());
    // Closes the sheet without handing tabs back.
    sheet->reject();

    // An edit whose browser has gone says so on the page and on the panel.
    installOnly({u"chromium"_s});
    // An empty listed app and a browser with no path are enough to bring up the note; no bundle is
    // needed.
    VKAppEditor* missing = openEditor(blankItem(u"edge"_s), false, std::make_shared<VKAppItem>());
    missing->appNameField()->setText(u"Calendar"_s);
    QCoreApplication::processEvents();
    saveScreenshot(m_window, u"editor-edit-missing-browser-"_s + scheme());
    missing->browserButton()->click();
    finishClassicSlides(m_window);
    saveScreenshot(m_window, u"editor-panel-missing-browser-"_s + scheme());
}

INSTANTIATE_TEST_SUITE_P(Appearances, VKAppEditorPictures,
                         ::testing::Values(Appearance::Scheme::Light, Appearance::Scheme::Dark),
                         [](const auto& info) {
                             // GoogleTest builds the test's name from this text and accepts only
                             // letters, digits and underscores in it.
                             return std::string(info.param == Appearance::Scheme::Dark ? "Dark" : "Light");
                         });

} // namespace
