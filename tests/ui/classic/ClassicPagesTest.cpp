// The pieces the classic pages share: the slides between pages, leaving a page, the window
// that holds a page, the table of browsers and the chooser of a generated app.

#include "TestEnvironment.h"

#include "ui/classic/ClassicAppChooser.h"
#include "ui/classic/ClassicBrowsers.h"
#include "ui/classic/ClassicPageHost.h"
#include "ui/classic/ClassicPageSlide.h"
#include "ui/classic/MoveWindowProtocol.h"

#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/FrameAutosave.h"
#include "platform/gui/OpenPanel.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// A delegate that records what its pages told it.
class RecordingDelegate final : public QObject, public MoveWindowProtocol
{
public:
    // The pointer is kept but not followed, so it may outlive its widget. A list keeps repeats,
    // which lets a test tell one report from two.
    void viewWasRemovedFromSuperView(QWidget* view) override { removed << view; }
    QList<QWidget*> removed;
};

class ClassicPagesTest : public ::testing::Test
{
protected:
    // Each test starts from a reset home, so settings and bundles written by one are not found by
    // the next.
    void SetUp() override { TestEnvironment::resetHome(); }
    // The responder is shared by the whole program and may hold references to local variables of a
    // test. It is cleared before another test could call it.
    void TearDown() override { OpenPanel::setResponder({}); }

    /// A window holding one 400 × 300 page, as a page host would.
    struct Window
    {
        // Must stay above the page, whose initialiser uses its address. The window deletes the
        // page as its child, unless a test takes the page out, in which case the test has to
        // delete it.
        QWidget window;
        QWidget* page = new QWidget(&window);
        Window()
        {
            window.resize(400, 300);
            page->setGeometry(0, 0, 400, 300);
            window.show();
        }
    };
};

TEST_F(ClassicPagesTest, APanelSlidesOverItsPageAndThePageSlidesBack)
{
    Window w;
    auto* panel = new QWidget;
    // A size that is plainly wrong, so the check for 400 × 300 below proves that the slide fits
    // the panel to its page.
    panel->resize(10, 10);
    slideOver(panel, w.page);
    EXPECT_EQ(panel->parentWidget(), &w.window) << "the panel joins the page's parent";
    // The start of the slide: one page width to the right, just out of view, and fully
    // transparent.
    EXPECT_EQ(panel->pos(), QPoint(400, 0));
    EXPECT_EQ(panel->size(), QSize(400, 300));
    EXPECT_DOUBLE_EQ(classicSlideAlpha(panel), 0.0);
    EXPECT_TRUE(panel->isVisible());

    // Takes the window because both moving widgets are its children, and brings them to their end
    // positions without waiting.
    finishClassicSlides(&w.window);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_DOUBLE_EQ(classicSlideAlpha(panel), 1.0);
    // The page ends one width to the right, on the spot where the panel began.
    EXPECT_EQ(w.page->pos(), QPoint(400, 0));
    EXPECT_FALSE(w.page->isVisible()) << "what slid out of sight takes no keyboard focus";

    slideBack(panel, w.page);
    // Checked before the slide ends: a page that appeared only afterwards would leave an empty
    // area while the panel moves away.
    EXPECT_TRUE(w.page->isVisible()) << "the page shows again at once";
    finishClassicSlides(&w.window);
    EXPECT_EQ(w.page->pos(), QPoint(0, 0));
    EXPECT_EQ(panel->pos(), QPoint(400, 0));
    EXPECT_DOUBLE_EQ(classicSlideAlpha(panel), 0.0);
    EXPECT_FALSE(panel->isVisible());

    // Sliding over again before the way back has ended leaves the panel in front.
    slideOver(panel, w.page);
    // Three calls with no finish between them. The last one must win: if the end of the way back
    // still took effect, it would hide the panel that has just been called in again.
    slideBack(panel, w.page);
    slideOver(panel, w.page);
    finishClassicSlides(&w.window);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(w.page->pos(), QPoint(400, 0));
}

TEST_F(ClassicPagesTest, ALeavingPageTellsItsDelegateOnce)
{
    Window w;
    RecordingDelegate delegate;
    QPointer<QObject> guarded(&delegate);
    leavePage(w.page, guarded);
    // The page is taken out of the window but not deleted. It now belongs to the test, which
    // deletes it at the end.
    EXPECT_EQ(w.page->parentWidget(), nullptr);
    EXPECT_FALSE(w.page->isVisible());
    // The page has already left, so a second call must not report it again; the list below still
    // holds one entry.
    leavePage(w.page, guarded);
    EXPECT_EQ(delegate.removed, QList<QWidget*>{w.page});

    // A delegate that has gone or does not take part hears nothing, and nothing breaks.
    auto* other = new QWidget(&w.window);
    // An ordinary object that does not implement the protocol. The page must still leave, only
    // without a report.
    QObject bystander;
    leavePage(other, &bystander);
    EXPECT_EQ(other->parentWidget(), nullptr);
    leavePage(nullptr, &delegate);
    EXPECT_EQ(moveWindowDelegate(nullptr), nullptr);
    delete w.page;
    delete other;
}

TEST_F(ClassicPagesTest, TheHostHoldsThePageUntilItLeavesAndKeepsItsFrame)
{
    // The saved size of 999 × 999 differs from the page on purpose. Only the position (40, 50) may
    // be used from it, since the window takes its size from the page.
    FrameAutosave::saveFrame(u"ClassicPagesTest"_s, QRect(40, 50, 999, 999));
    auto* page = new QWidget;
    page->resize(420, 320);
    QPointer<QWidget> guardedPage(page);
    // Guarded pointers, because the host and the page are freed during the test and the last
    // checks ask whether that happened.
    QPointer<ClassicPageHost> host(ClassicPageHost::open(page, u"ClassicPagesTest"_s, u"Install"_s));
    ASSERT_TRUE(host);
    EXPECT_EQ(host->page(), page);
    EXPECT_EQ(page->parentWidget(), host.data());
    EXPECT_EQ(page->geometry(), QRect(0, 0, 420, 320));
    EXPECT_EQ(host->size(), QSize(420, 320)) << "the window takes the page's size";
    EXPECT_EQ(host->windowTitle(), u"Install"_s);
    EXPECT_EQ(host->geometry().topLeft(), QPoint(40, 50)) << "the window opens where it was left";
    EXPECT_TRUE(host->isVisible());
    // Starting from the host, the search for a delegate ends at the host itself, which is how the
    // pages inside reach it.
    EXPECT_EQ(moveWindowDelegate(host), host.data());

    // A child page leaving changes nothing; the page leaving closes the window.
    auto* child = new QWidget(host);
    // The host has to compare the widget that left with its own page. Closing on any report would
    // shut the window when a child page goes back.
    leavePage(child, host);
    EXPECT_TRUE(host->isVisible());
    delete child;
    leavePage(page, host);
    // The first half allows for a host that is already gone, so the check holds whether it is
    // freed at once or later.
    EXPECT_FALSE(host && host->isVisible());
    // Objects handed to deleteLater wait for control to return to the event loop. Sending these
    // events by hand frees them now.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(host) << "the window is freed";
    // The page had already been taken out of the window, so it is not freed as a child and its
    // deletion has to be arranged separately.
    EXPECT_FALSE(guardedPage) << "and the page with it";
}

TEST_F(ClassicPagesTest, TheBrowserRowsAreOneTable)
{
    struct Row
    {
        QString token, pathKey, title, image;
    };
    const QList<Row> expected{
        {u"chrome"_s, u"chromePath"_s, u"Google Chrome"_s, u"Chrome"_s},
        {u"canary"_s, u"canaryPath"_s, u"Chrome Canary"_s, u"canary"_s},
        {u"brave"_s, u"bravePath"_s, u"Brave Browser"_s, u"brave"_s},
        {u"edge"_s, u"edgePath"_s, u"Microsoft Edge"_s, u"edge"_s},
        {u"opera"_s, u"operaPath"_s, u"Opera"_s, u"opera"_s},
        {u"chromium"_s, u"chromiumPath"_s, u"Chromium"_s, u"Chrome"_s},
    };
    // Stops the test when the lengths differ, because the loop reads both lists by the same index.
    // The order of the rows is therefore checked as well.
    ASSERT_EQ(classicBrowsers().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ClassicBrowser& row = classicBrowsers().at(i);
        EXPECT_EQ(row.token, expected[i].token);
        EXPECT_EQ(row.pathKey, expected[i].pathKey);
        // The window and the engine must read the same setting, or a path chosen in one would have
        // no effect in the other.
        EXPECT_EQ(row.pathKey, BrowserKinds::forToken(row.token).pathSetting) << "the engine's setting";
        EXPECT_EQ(row.displayTitle(), expected[i].title);
        EXPECT_EQ(row.imageName, expected[i].image);
        const QPixmap image = classicBrowserImage(row.token, QSize(16, 16));
        EXPECT_FALSE(image.isNull()) << row.token.toStdString();
        // Measured in device independent pixels: on a dense screen the pixmap may hold more real
        // pixels and still count as 16 × 16.
        EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(16, 16));
    }
    EXPECT_EQ(classicBrowser(u"netscape"_s), nullptr);
    EXPECT_TRUE(classicBrowserImage(u"netscape"_s, QSize(16, 16)).isNull());
}

TEST_F(ClassicPagesTest, ABrowserIsInstalledWhereItsSettingOrItsFolderPoints)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString fake = TestEnvironment::home() + u"/bin/brave"_s;
    TestEnvironment::writeExecutable(fake, "#!/bin/sh\n");
    const QString operaDefault = BrowserKinds::forToken(u"opera"_s).defaultExecutable();
    TestEnvironment::writeExecutable(operaDefault, "#!/bin/sh\n");
    defaults.setString(u"bravePath"_s, fake);
    // A folder usually carries the execute permission too, so testing that permission alone would
    // wrongly accept it.
    defaults.setString(u"edgePath"_s, TestEnvironment::home() + u"/bin"_s); // a folder, not a file
    EXPECT_TRUE(isClassicBrowserInstalled(u"brave"_s));
    EXPECT_FALSE(isClassicBrowserInstalled(u"edge"_s));
    EXPECT_TRUE(isClassicBrowserInstalled(u"opera"_s)) << "no setting: the bundle-shaped folder";
    EXPECT_FALSE(isClassicBrowserInstalled(u"chrome"_s));
    // The executable in the default folder is still there. The setting takes precedence over it
    // even when it leads nowhere.
    defaults.setString(u"operaPath"_s, TestEnvironment::home() + u"/missing/opera"_s);
    EXPECT_FALSE(isClassicBrowserInstalled(u"opera"_s)) << "a setting that points nowhere hides it";
    TestEnvironment::writeFile(TestEnvironment::home() + u"/missing/opera"_s, "#!/bin/sh\n");
    EXPECT_FALSE(isClassicBrowserInstalled(u"opera"_s)) << "nor does a file that cannot run";
    defaults.setString(u"netscapePath"_s, fake);
    // The path is good, but the token is not one of the rows, so a setting with a matching name is
    // not enough.
    EXPECT_FALSE(isClassicBrowserInstalled(u"netscape"_s));
}

TEST_F(ClassicPagesTest, TheRememberedBrowserIsOneOfTheRowsOrChrome)
{
    struct Case
    {
        QVariant stored;
        QString token;
    };
    const QList<Case> cases{
        {QVariant(), u"chrome"_s},    {u"brave"_s, u"brave"_s}, {u"chromium"_s, u"chromium"_s},
        {u"netscape"_s, u"chrome"_s}, {u""_s, u"chrome"_s},
    };
    for (const Case& c : cases) {
        // An invalid value stands for no setting at all. The key is then removed, so that a value
        // from another case cannot answer for it.
        if (c.stored.isValid())
            UserDefaults::standard().setObject(u"SELECTED_BROWSER"_s, c.stored);
        else
            UserDefaults::standard().removeObject(u"SELECTED_BROWSER"_s);
        EXPECT_EQ(classicSelectedBrowserToken(), c.token) << c.stored.toString().toStdString();
    }
}

TEST_F(ClassicPagesTest, TheChooserGivesTheRegisteredAppOfTheChosenFolder)
{
    const QString apps = TestEnvironment::home() + u"/Applications"_s;
    const QString bundle = apps + u"/Mail.app"_s;
    TestEnvironment::writeExecutable(bundle + u"/Contents/MacOS/Mail"_s, "#!/bin/sh\n");
    Plist::writeXml(bundle + u"/Contents/Info.plist"_s, QVariantMap{{u"CFBundleExecutable"_s, u"Mail"_s}});
    // Registers the bundle and keeps the identifier it was given, which the chooser must find
    // again from the folder alone.
    const QString appID = VKAppTracker::addAppTracker(bundle).value(u"appID"_s).toString();
    const QString stranger = apps + u"/Stranger.app"_s;
    TestEnvironment::writeExecutable(stranger + u"/Contents/MacOS/Stranger"_s, "#!/bin/sh\n");
    UserDefaults::standard().setString(u"applicationsPath"_s, apps);

    QList<OpenPanel> panels;
    std::optional<QString> answer;
    // Answers in place of the person at the panel and keeps a copy of each panel for the checks.
    // An answer without a value means cancel. It reads the variable by reference, so the test
    // changes the reply by assigning to it.
    OpenPanel::setResponder([&](const OpenPanel& panel) {
        panels << panel;
        return answer;
    });
    AlertRecorder alerts;
    QList<VKAppItemPtr> chosen;
    auto record = [&](VKAppItemPtr item) {
        chosen << item;
    };

    // The trailing slash is deliberate: the folder must still match the registered app, and the
    // path reported below has no slash.
    answer = bundle + u"/"_s;
    chooseGeneratedApp(nullptr, record);
    // The lists are checked for length before they are indexed, since reading past the end would
    // stop the whole program.
    ASSERT_EQ(panels.size(), 1);
    EXPECT_TRUE(panels[0].canChooseDirectories);
    EXPECT_EQ(panels[0].directory, apps);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0]->appId(), appID);
    EXPECT_EQ(chosen[0]->path(), bundle);
    EXPECT_EQ(chosen[0]->name(), u"Mail"_s);
    EXPECT_TRUE(alerts.alerts().isEmpty());

    answer = stranger;
    chooseGeneratedApp(nullptr, record);
    answer.reset();
    chooseGeneratedApp(nullptr, record);
    EXPECT_EQ(chosen.size(), 1) << "neither an unregistered folder nor a cancel chooses anything";
    // The unregistered folder raises one alert and the cancel none, so exactly one is expected
    // after both calls.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, u"Tessavine Error"_s);
}

} // namespace
