// One row of the bulk creator, offscreen, with clicks and keys: the fetch of the site's icon
// when editing ends (against a loopback site), its cancellation, picked pictures, the tabs
// button and the icon style popover.

#include "BulkTestSupport.h"
#include "LoopbackHttpServer.h"
#include "TestPictures.h"

#include "ui/classic/ClassicPopover.h"
#include "ui/classic/ClassicTabSheet.h"
#include "ui/classic/IconComposition.h"
#include "ui/classic/IconEditorController.h"
#include "ui/classic/VKBulkCell.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/kit/ActivitySpinner.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Response = LoopbackHttpServer::Response;

// The page as it stands in the server's list of requests, with the closing slash that the address
// field does not show. pageRequests() counts the entries equal to it, so the request for
// "/icon.png" is not counted.
const QByteArray SitePage = "http://site.test/";

// Each test gets its own server, record and window, with one real row in it. The tests drive the
// row through its buttons and fields, then look at both the row and the record, since the two can
// differ: the field shows a completed address while the record keeps what was typed.
class BulkRowTest : public ::testing::Test
{
protected:
    // The home is reset before the row is made, because a row takes its folder from the settings
    // when it is constructed. The row gets its record, its window and its number before setup() is
    // called.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_server.standInForNetwork();
        m_server.setResponse(SitePage,
                             Response::ok(R"(<html><head><link rel="icon" href="/icon.png"></head></html>)"));
        // Both the colour and the size matter: green tells the favicon from the red pictures
        // picked by hand, and 64 by 64 tells an untouched picture from a composed one, which is
        // 512 by 512.
        m_server.setResponse(
            "http://site.test/icon.png",
            Response::ok(TestPictures::qtPng(TestPictures::solid(64, 64, Qt::green)), "image/png"));
        m_window.setWindowTitle(u"Bulk Row"_s);
        m_window.resize(1000, 120);
        auto* layout = new QVBoxLayout(&m_window);
        m_cell = new VKBulkCell;
        m_cell->setBulkApp(m_app);
        m_cell->setController(&m_window);
        m_cell->setRow(0);
        m_cell->setup();
        layout->addWidget(m_cell);
        m_window.show();
        QCoreApplication::processEvents();
    }

    // The responder is set through a static call and outlives the fixture, so it is emptied here
    // to keep one test's answer out of the next.
    void TearDown() override { OpenPanel::setResponder({}); }

    /// Types into the address field and ends the editing with Return.
    void typeAddress(const QString& text)
    {
        QLineEdit* field = m_cell->urlField();
        field->setFocus();
        // With everything selected, the first key replaces the old text instead of adding to it.
        field->selectAll();
        // An empty text has no keys to send, so Backspace deletes the selection instead.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        // Return makes the line edit report the end of editing, which setText() alone does not do.
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Idle means that no icon is being fetched and that the button no longer stands for
    // cancelling. A row that started nothing is idle already, so this also returns at once after
    // input that must not start a fetch.
    bool waitUntilIdle()
    {
        return TestEnvironment::processEventsUntil(
            [this] { return !m_cell->iconBeingFetched() && !m_cell->favButtonCancels(); });
    }

    int pageRequests() const { return int(m_server.requestedPaths().count(SitePage)); }

    // Saves the image, arranges for the open panel to answer with that file and presses the icon
    // button. Each call overwrites the same picture.png. A failed save only leaves this method,
    // not the calling test, as ASSERT_TRUE returns from the function it stands in.
    void pickPicture(const QImage& image)
    {
        const QString path = TestEnvironment::home() + u"/picture.png"_s;
        ASSERT_TRUE(image.save(path));
        // The path is captured by value because the responder stays installed after this method
        // has returned.
        OpenPanel::setResponder([path](const OpenPanel& panel) {
            EXPECT_EQ(panel.allowedFileTypes,
                      (QStringList{u"jpg"_s, u"gif"_s, u"icns"_s, u"png"_s, u"tiff"_s}));
            return std::optional<QString>(path);
        });
        m_cell->iconButton()->click();
    }

    // Members are destroyed in reverse order, so the window and the row inside it go first, while
    // the record and the server still exist. The layout makes the row a child of the window, so
    // m_cell is not deleted by hand.
    LoopbackHttpServer m_server;
    VKBulkAppPtr m_app = std::make_shared<VKBulkApp>();
    QWidget m_window;
    VKBulkCell* m_cell = nullptr;
};

TEST_F(BulkRowTest, StartsIdleWithTheApplicationsFolder)
{
    EXPECT_FALSE(m_cell->iconBeingFetched());
    EXPECT_FALSE(m_cell->tabsButton()->isEnabled());
    // The folder the apps are really made in.
    EXPECT_EQ(m_cell->path()->toolTip(), TestEnvironment::home() + u"/Applications"_s);
    EXPECT_TRUE(m_app->creationPath().isEmpty()) << "the record has no folder until one is picked";
    EXPECT_TRUE(m_cell->removeButton()->isHidden()) << "row 0";

    // The setting is read when a row is constructed, so each value is tried with a new row.
    // Neither of these rows has a record or has been set up.
    UserDefaults::standard().setString(u"applicationsPath"_s, u"/home/me/Apps"_s);
    VKBulkCell another;
    EXPECT_EQ(another.path()->toolTip(), u"/home/me/Apps"_s);
    // The registered default means the home's applications folder on this desktop.
    UserDefaults::standard().setString(u"applicationsPath"_s, u"/Applications"_s);
    VKBulkCell third;
    EXPECT_EQ(third.path()->toolTip(), TestEnvironment::home() + u"/Applications"_s);
    // setRow() alone shows the remove button and gives it the row number as its tag.
    another.setRow(2);
    EXPECT_FALSE(another.removeButton()->isHidden());
    EXPECT_EQ(another.removeButton()->property("tag").toInt(), 2);
}

// The steps run on the same row and build on each other, so their order matters: an address counts
// as new only in comparison with the one before it.
TEST_F(BulkRowTest, EndOfEditingFetchesOnceForANewAddress)
{
    struct Step
    {
        const char* what;
        QString typed; // typed over the field's text, then Return
        // The total since the start of the test, not the requests of this step.
        int pageRequestsAfter;
        bool tabsEnabled;
        QString fieldAfter;
    };
    const QList<Step> steps{
        {"one character", u"s"_s, 0, true, u"s"_s},
        {"an address without a scheme", u"site.test"_s, 1, true, u"http://site.test"_s},
        {"the same completed address again", u"http://site.test"_s, 1, true, u"http://site.test"_s},
        // Compared as typed: the host in capitals is not taken for a new address each time.
        {"an address with capitals", u"Site.Test"_s, 2, true, u"http://Site.Test"_s},
        {"the same address with capitals again", u"http://Site.Test"_s, 2, true, u"http://Site.Test"_s},
        {"a cleared field", u""_s, 2, false, u""_s},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        typeAddress(step.typed);
        ASSERT_TRUE(waitUntilIdle());
        // The wait ends at once when nothing was started, so one more turn of the event loop gives
        // a fetch that is queued by mistake a chance to show up in the count.
        QCoreApplication::processEvents();
        EXPECT_EQ(pageRequests(), step.pageRequestsAfter);
        EXPECT_EQ(m_cell->tabsButton()->isEnabled(), step.tabsEnabled);
        EXPECT_EQ(m_cell->urlField()->text(), step.fieldAfter);
        // The wrapping in QByteArray compares the characters; two plain char pointers would be
        // compared by address.
        if (QByteArray(step.what) == "an address without a scheme") {
            EXPECT_EQ(m_app->appURL(), u"site.test"_s) << "the record keeps the text as typed";
            EXPECT_EQ(m_cell->lastIconURL(), QUrl(u"http://site.test"_s));
            ASSERT_FALSE(m_cell->iconView()->image().isNull());
            // The middle of the picture is looked at, as composing may leave the corners
            // uncovered.
            EXPECT_EQ(m_cell->iconView()->image().largestRepresentation().pixelColor(32, 32),
                      QColor(Qt::green));
            EXPECT_EQ(m_app->appIcon(), m_cell->iconView()->image());
        }
    }
    // Leaving the field again without a change starts nothing either.
    QTest::keyClick(m_cell->appNameField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(pageRequests(), 2);
}

// Cancelling is a request, not an immediate stop. While the server holds its answer the button
// stays disabled with "Cancelling", and only the end of the search brings the idle button back.
TEST_F(BulkRowTest, CancellingWaitsForTheSearchToEnd)
{
    // Answers are held before the address is typed, otherwise the search could be over before the
    // click.
    m_server.setHoldAnswers(true);
    typeAddress(u"site.test"_s);
    // The same button starts a search when idle, so the click has to wait until it stands for
    // cancelling.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([this] { return m_cell->favButtonCancels(); }));
    EXPECT_TRUE(m_cell->faviconIndicator()->isVisible());
    // The request has reached the server by now, so a search that is really under way gets
    // cancelled.
    ASSERT_TRUE(m_server.waitForRequests(1));

    m_cell->favButton()->click();
    EXPECT_EQ(m_cell->favButton()->text(), u"Cancelling"_s);
    EXPECT_FALSE(m_cell->favButton()->isEnabled());

    // Holding is switched off before the release, so that requests made after the released answer
    // are not held in turn.
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_cell->favButton()->isEnabled());
    EXPECT_EQ(m_cell->favButton()->text(), QString()) << "the title goes back to the idle button's";
    EXPECT_FALSE(m_cell->faviconIndicator()->isVisible());
    EXPECT_TRUE(m_cell->iconView()->image().isNull()) << "the icon view keeps what it showed";
    // The mark of the cancelled search must be gone, or it would spoil the next one.
    EXPECT_FALSE(m_cell->favicon().isCancelled());

    // The button fetches again afterwards.
    m_cell->favButton()->click();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(m_cell->iconView()->image().isNull());
}

// The row loses its record in the middle of a search. The late answer must still bring the row
// back to idle, without showing the icon or touching a record that may no longer exist.
TEST_F(BulkRowTest, AFaviconForARemovedRecordIsDropped)
{
    m_server.setHoldAnswers(true);
    typeAddress(u"site.test"_s);
    ASSERT_TRUE(m_server.waitForRequests(1));
    m_cell->setBulkApp(nullptr);
    // The fixture gives up its own share too, so that it does not keep the record alive.
    m_app.reset();
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(m_cell->iconView()->image().isNull());
}

// Whether a picture or a favicon wins depends on which was asked for last. A picked picture beats
// searches started before it and searches started by editing; only a later press on the fetch
// button overrides it. Each part starts from the state the one before it left.
TEST_F(BulkRowTest, PickedPictures)
{
    // The recorder collects alerts over the whole test, so the counts below add up: 1 after the
    // oblong picture, still 1 after the square one, 2 after the broken file.
    AlertRecorder alerts;
    pickPicture(TestPictures::solid(512, 256, Qt::red));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"Tessavine Error"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText, u"The image you provided is not square."_s);
    EXPECT_TRUE(m_cell->iconView()->image().isNull());
    EXPECT_TRUE(m_app->appIcon().isNull());
    EXPECT_FALSE(m_cell->hasManuallySelectedIcon());

    // A square picture is shown as it is, and a favicon arriving later leaves the record alone.
    UserDefaults::standard().setInteger(IconComposition::ShapeKey, 1);
    pickPicture(TestPictures::solid(64, 64, Qt::red));
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(m_cell->hasManuallySelectedIcon());
    const Image picture = m_cell->iconView()->image();
    // The shape is set by now, so a composed picture would measure 512 by 512.
    EXPECT_EQ(picture.largestRepresentation().size(), QSize(64, 64)) << "not composed";
    EXPECT_EQ(m_app->appIcon(), picture);

    // A search that was already running when the picture was picked changes neither the row
    // nor the record.
    m_server.setHoldAnswers(true);
    // setText() does not end the editing, so the press on the button is the only thing that starts
    // this search.
    m_cell->urlField()->setText(u"site.test"_s);
    m_cell->favButton()->click();
    ASSERT_TRUE(m_server.waitForRequests(1));
    pickPicture(TestPictures::solid(64, 64, Qt::red));
    const Image picked = m_cell->iconView()->image();
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    ASSERT_TRUE(waitUntilIdle());
    // The server did send the green icon, so equality with the red picture shows that the answer
    // was dropped.
    EXPECT_EQ(m_cell->iconView()->image(), picked) << "the row shows the picture";
    EXPECT_EQ(m_app->appIcon(), picked) << "the record keeps the picture";

    // Nor does a search started at the end of editing.
    typeAddress(u"site.test/other"_s);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(m_cell->iconView()->image(), picked);
    EXPECT_EQ(m_app->appIcon(), picked);

    // A press on the fetch button asks for the favicon: it replaces both.
    m_cell->urlField()->setText(u"site.test"_s);
    // This is the same press as before, but now it comes after the pick. It therefore replaces the
    // picture and clears the mark of a manual choice.
    m_cell->favButton()->click();
    ASSERT_TRUE(waitUntilIdle());
    const QImage shown = m_cell->iconView()->image().largestRepresentation();
    EXPECT_EQ(shown.size(), QSize(512, 512)) << "the favicon composed in a circle";
    EXPECT_EQ(m_app->appIcon(), m_cell->iconView()->image()) << "the record takes the favicon";
    EXPECT_FALSE(m_cell->hasManuallySelectedIcon());

    // Cancelled panels change nothing.
    pickPicture(TestPictures::solid(64, 64, Qt::red));
    const Image repicked = m_app->appIcon();
    // An empty optional stands for a cancelled panel.
    OpenPanel::setResponder([](const OpenPanel&) { return std::nullopt; });
    m_cell->iconButton()->click();
    EXPECT_EQ(m_app->appIcon(), repicked);

    // Nor does a file that holds no picture, which is said.
    const QString broken = TestEnvironment::home() + u"/broken.png"_s;
    // The name ends in .png, so only reading the contents can show that it is no picture.
    TestEnvironment::writeFile(broken, "not a picture"_ba);
    OpenPanel::setResponder([broken](const OpenPanel&) { return std::optional<QString>(broken); });
    m_cell->iconButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().last().informativeText, u"The image could not be opened."_s);
    EXPECT_EQ(m_app->appIcon(), repicked);
    EXPECT_FALSE(m_cell->iconView()->image().isNull());
}

// The button shows either a number or an image, never both: one tab gives the image, three tabs
// give "3". Several tabs make the record tabbed by themselves, while a single tab does so only
// when the tabbed box was ticked.
TEST_F(BulkRowTest, TabsButtonShowsTheTabCount)
{
    struct Case
    {
        int tabs;
        // Whether this case ticks the tabbed box before the update. The row is shared by the
        // cases, so the tick comes after the case that needs it unset.
        bool isTabbedBefore;
        QString title;
        bool image;
        bool tabbed;
    };
    const QList<Case> cases{
        {1, false, u""_s, true, false},
        {1, true, u""_s, true, true},
        {3, false, u"3"_s, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabs);
        VKTabList tabs;
        for (int i = 0; i < c.tabs; ++i)
            tabs << VKTabModel::initWithUrlString(u"https://%1.example.com"_s.arg(i));
        m_app->setTabsList(makeTabList(tabs));
        if (c.isTabbedBefore) {
            // The popover's tabbed box is how the row learns it.
            m_cell->styleButton()->click();
            // The first press on the style button opens the popover, which makes its editor
            // findable below the window; the second press closes it.
            auto* editor = m_window.findChild<IconEditorController*>();
            ASSERT_NE(editor, nullptr);
            editor->tabbed()->click();
            m_cell->styleButton()->click();
        }
        // The list was put straight into the record, so the row is told of it here.
        m_cell->tabsUpdated();
        EXPECT_EQ(m_cell->tabsButton()->text(), c.title);
        EXPECT_EQ(!m_cell->tabsButton()->icon().isNull(), c.image);
        EXPECT_EQ(m_app->tabbedApp(), c.tabbed);
    }
}

// The row's tabs button opens the tab sheet for that row; its Save gives the record the tabs.
TEST_F(BulkRowTest, TabsButtonOpensTheTabSheetForTheRow)
{
    m_server.setResponse(SitePage, Response::ok("<html></html>"));
    typeAddress(u"site.test"_s);
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_TRUE(m_cell->tabsButton()->isEnabled());
    m_cell->tabsButton()->click();
    auto* sheet = m_window.findChild<ClassicTabSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_EQ(sheet->fields().size(), 1);
    EXPECT_EQ(sheet->fields().first()->text(), u"site.test"_s) << "the record's address first";
    sheet->addButton()->click();
    // The added field comes last, after the one with the record's own address.
    QTest::keyClicks(sheet->fields().last(), u"https://other.example.com"_s);
    sheet->saveButton()->click();
    // Carries out deletions that were put off with deleteLater() before the record is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList tabs;
    for (const VKTabModelPtr& tab : *m_app->tabsList())
        tabs << tab->tabUrlString();
    // The sheet showed "site.test" as typed, but the saved tab has the scheme. Two tabs also make
    // the record tabbed and put "2" on the button.
    EXPECT_EQ(tabs, (QStringList{u"http://site.test"_s, u"https://other.example.com"_s}));
    EXPECT_TRUE(m_app->tabbedApp());
    EXPECT_EQ(m_cell->tabsButton()->text(), u"2"_s);
}

// The popover starts from the record's values and writes each choice back at once, without a
// separate save.
TEST_F(BulkRowTest, StyleButtonTogglesThePopoverWhichWritesTheRecord)
{
    // Set before the popover opens, so that the editor has one box on and one off to read from the
    // record.
    m_app->setWhitelistingEnabled(true);
    pickPicture(TestPictures::solid(64, 64, Qt::red));
    m_cell->styleButton()->click();
    QList<ClassicPopover*> shown = VKBulkCell::presentedPopovers(&m_window);
    ASSERT_EQ(shown.size(), 1);
    auto* editor = qobject_cast<IconEditorController*>(shown.first()->content());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->whiteListing()->state(), VKCheckBoxButton::OnState);
    EXPECT_EQ(editor->incognito()->state(), VKCheckBoxButton::OffState);
    saveScreenshot(grabbed(shown.first()), u"bulk-row-popover"_s);

    editor->incognito()->click();
    EXPECT_TRUE(m_app->incognito());
    EXPECT_TRUE(m_app->whitelistingEnabled());
    editor->roundButton()->click();
    // The picked picture was 64 by 64 and shown as it was; choosing a shape composes it to 512 by
    // 512.
    EXPECT_EQ(m_cell->iconView()->image().largestRepresentation().size(), QSize(512, 512)) << "composed";
    EXPECT_EQ(m_app->appIcon(), m_cell->iconView()->image());
    editor->tabbed()->click();
    EXPECT_TRUE(m_cell->isTabbed());
    EXPECT_TRUE(m_app->tabbedApp());

    m_cell->styleButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(VKBulkCell::presentedPopovers(&m_window).isEmpty()) << "the button closes it again";
}

// The handler arranges for the popover to return the next time it closes. The first close uses
// that up, so the second one is final.
TEST_F(BulkRowTest, AfterTheColourPanelThePopoverComesBackOnce)
{
    m_cell->styleButton()->click();
    auto* editor =
        qobject_cast<IconEditorController*>(VKBulkCell::presentedPopovers(&m_window).first()->content());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->colorPickerHandler());
    // The first call fetches the handler and the second runs it, which is why it was checked for
    // being set.
    editor->colorPickerHandler()();

    VKBulkCell::presentedPopovers(&m_window).first()->close();
    QCoreApplication::processEvents();
    QList<ClassicPopover*> shown = VKBulkCell::presentedPopovers(&m_window);
    ASSERT_EQ(shown.size(), 1) << "presented again";
    // It is the same editor object, so the choices made in it survive the first popover.
    EXPECT_EQ(shown.first()->content(), editor) << "with the same choices";

    shown.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(VKBulkCell::presentedPopovers(&m_window).isEmpty()) << "only once";
}

TEST_F(BulkRowTest, PasteAndFolder)
{
    // The first line of the clipboard becomes the record's address, and its icon is looked for.
    QApplication::clipboard()->setText(u"site.test\nsecond line"_s);
    m_cell->pasteButton()->click();
    EXPECT_EQ(m_app->appURL(), u"site.test"_s);
    EXPECT_TRUE(m_cell->tabsButton()->isEnabled());
    // The request is awaited first, because a row whose search has not begun yet would already
    // pass as idle.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([this] { return pageRequests() == 1; }));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(m_cell->urlField()->text(), u"http://site.test"_s);
    EXPECT_FALSE(m_app->appIcon().isNull());
    // A clipboard without text changes nothing.
    QApplication::clipboard()->clear();
    m_cell->pasteButton()->click();
    EXPECT_EQ(m_app->appURL(), u"site.test"_s);

    OpenPanel::setResponder([](const OpenPanel& panel) {
        EXPECT_TRUE(panel.canChooseDirectories);
        return std::optional<QString>(u"/home/me/Web Apps"_s);
    });
    m_cell->folderButton()->click();
    EXPECT_EQ(m_cell->path()->toolTip(), u"/home/me/Web Apps"_s);
    EXPECT_EQ(m_app->creationPath(), u"/home/me/Web Apps"_s);
    // The new responder replaces the one that answered with a folder, and the record must keep
    // that folder.
    OpenPanel::setResponder([](const OpenPanel&) { return std::nullopt; });
    m_cell->folderButton()->click();
    EXPECT_EQ(m_app->creationPath(), u"/home/me/Web Apps"_s) << "cancel changes nothing";
}

} // namespace
