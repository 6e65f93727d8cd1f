/*
 * Drives the basics step inside a whole wizard, with timers moved by hand and a loopback server in
 * place of the network. A test types or clicks, advances m_clock until a delay runs out, lets the
 * event loop finish the icon search, then compares the store with the widgets. An address travels
 * from the field to the store, waits there for the delay, and may come back to the field in
 * normalised form. The server takes over before the wizard is shown, and the wizard goes before
 * the server and the clock do.
 */
#include "LoopbackHttpServer.h"
#include "TestPictures.h"
#include "WizardViewsTestSupport.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/wizard/views/WizardPillButton.h"

#include "platform/core/MainBundle.h"
#include "platform/core/OneShotTimer.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Response = LoopbackHttpServer::Response;

// Every site the test names is answered by the loopback server, acting as the proxy.
class BasicsStepViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        // Has to come before the wizard is shown, so that no request of the wizard can go out to
        // the real network.
        m_server.standInForNetwork();
        m_view = shownWizard();
    }

    void TearDown() override
    {
        // A search still running answers a wizard that is gone.
        m_view.reset();
    }

    void serveIcon(const QByteArray& site, QColor color)
    {
        m_server.setResponse(site + "/",
                             Response::ok("<html><head><link rel=\"icon\" href=\"/i.png\"></head></html>"));
        m_server.setResponse(site + "/i.png",
                             Response::ok(TestPictures::qtPng(filled(64, 64, color)), "image/png"));
    }

    // Watches the store's loading flag alone, so it also succeeds when no search was started.
    // Whether an icon was found has to be checked separately.
    bool waitForSearchEnd() const
    {
        return TestEnvironment::processEventsUntil([this] { return !store().isLoadingFavicon(); });
    }

    AppCreationWizardStore& store() const { return m_view->store(); }
    // Looked up at each call instead of being kept, because the step's view goes away when the
    // wizard moves on and the result is then null.
    BasicsStepView* basics() const { return basicsStep(*m_view); }

    // Declared first, so the clock is there before the wizard starts a timer and is destroyed
    // after it.
    ManualTimers m_clock;
    LoopbackHttpServer m_server;
    std::unique_ptr<AppCreationWizardView> m_view;
};

TEST_F(BasicsStepViewTest, TheIconIsFetchedOneSecondAfterTheLastChangeOfTheAddress)
{
    serveIcon("http://icons.test", Qt::green);
    QSignalSpy applied(&store(), &AppCreationWizardStore::fetchedFaviconApplied);
    // The address comes in two bursts. The second, 900 ms after the first, starts the second anew:
    // 999 ms later, 1899 ms after the first burst, there is still no search.
    typeInto(basics()->urlField(), u"http://icons.tes"_s);
    m_clock.advance(900ms);
    typeInto(basics()->urlField(), u"t"_s);
    m_clock.advance(999ms);
    EXPECT_FALSE(store().isLoadingFavicon()) << "a pause shorter than a second starts nothing";
    EXPECT_TRUE(m_server.requests().isEmpty());

    // This millisecond completes the full second since the last change.
    m_clock.advance(1ms);
    EXPECT_TRUE(store().isLoadingFavicon());
    EXPECT_TRUE(basics()->getIconButton()->isBusy());
    EXPECT_TRUE(basics()->getIconButton()->spinner()->isVisible());
    EXPECT_FALSE(basics()->getIconButton()->isEnabled());
    ASSERT_TRUE(waitForSearchEnd());
    // The picture is read next, so a missing icon has to end the test here.
    ASSERT_FALSE(store().appIcon().isNull());
    EXPECT_EQ(store().appIcon().largestRepresentation().pixelColor(4, 4), QColor(Qt::green));
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(m_server.requestedPaths().count("http://icons.test/"), 1) << "one search for the whole burst";
    EXPECT_FALSE(basics()->getIconButton()->isBusy());
    EXPECT_TRUE(basics()->getIconButton()->isEnabled());
}

TEST_F(BasicsStepViewTest, TheAddressIsNormalisedBeforeTheSearch)
{
    struct Case
    {
        QString typed;
        QString written;
        bool searches;
    } const cases[] = {
        {u"icons.test"_s, u"https://icons.test"_s, true},
        {u"  http://icons.test  "_s, u"http://icons.test"_s, true},
        {u"https://icons.test/a b"_s, u"https://icons.test/a b"_s, false}, // no URL can be made
        {u"HTTP://icons.test"_s, u"https://HTTP://icons.test"_s, true},
        {u"file:///tmp/x"_s, u"file:///tmp/x"_s, true},
        {u"abc"_s, u"abc"_s, false},
    };
    for (const Case& c : cases) {
        // A new wizard for each row starts with an empty address, so typeInto does not add to the
        // text of the row before.
        m_view = shownWizard();
        typeInto(basics()->urlField(), c.typed);
        m_clock.advance(AppCreationWizardStore::FaviconLoadDelay);
        EXPECT_EQ(store().appURL(), c.written) << c.typed.toStdString();
        EXPECT_EQ(basics()->urlField()->text(), c.written) << "the field shows what was written back";
        EXPECT_EQ(store().isLoadingFavicon(), c.searches) << c.typed.toStdString();
        // Ends the search of this row before the next one replaces the wizard; rows without a
        // search pass as well.
        ASSERT_TRUE(waitForSearchEnd());
    }
}

TEST_F(BasicsStepViewTest, TheWriteBackSchedulesOneMoreSearchThatWaitsForTheFirst)
{
    // Held answers keep the first search running for as long as the test needs it.
    m_server.setHoldAnswers(true);
    typeInto(basics()->urlField(), u"http://slow.test"_s);
    m_clock.advance(AppCreationWizardStore::FaviconLoadDelay);
    // The request must have reached the server before the address changes, or the first search
    // might not be under way yet.
    ASSERT_TRUE(m_server.waitForRequests(1));
    // Clicking "Get Icon" or the next pause asks nothing more while one search runs.
    store().setAppURL(u"http://slow.test/"_s);
    // Lets the delay of the second address run out while the first search is still held. The
    // counts below show that it sent no request of its own.
    m_clock.advance(AppCreationWizardStore::FaviconLoadDelay);
    EXPECT_FALSE(basics()->getIconButton()->isEnabled());
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    ASSERT_TRUE(waitForSearchEnd());
    EXPECT_EQ(m_server.requestedPaths().count("http://slow.test/"), 1);
    EXPECT_EQ(m_server.requestedPaths().count("http://slow.test//"), 0);
}

TEST_F(BasicsStepViewTest, AnIconArrivingAfterTenSecondsIsDropped)
{
    // The site does have a good icon, so if none arrives in the store, it is the time limit that
    // kept it out.
    serveIcon("http://late.test", Qt::green);
    m_server.setHoldAnswers(true);
    typeInto(basics()->urlField(), u"http://late.test"_s);
    m_clock.advance(AppCreationWizardStore::FaviconLoadDelay);
    ASSERT_TRUE(m_server.waitForRequests(1));
    // The answers are still held here, so the limit passes with the search unanswered.
    m_clock.advance(AppCreationWizardStore::FaviconTimeLimit);
    EXPECT_TRUE(store().isLoadingFavicon()) << "the limit cancels the search, not the loading state";
    m_server.setHoldAnswers(false);
    // The late answer is let through now: it ends the loading state but no longer sets the icon.
    m_server.releaseHeld();
    ASSERT_TRUE(waitForSearchEnd());
    EXPECT_TRUE(store().appIcon().isNull());
    EXPECT_TRUE(basics()->getIconButton()->isEnabled()) << "Get Icon is offered again";
}

TEST_F(BasicsStepViewTest, GetIconSearchesAtOnceAndOnlyWithAnAddress)
{
    serveIcon("http://icons.test", Qt::blue);
    EXPECT_FALSE(basics()->getIconButton()->isEnabled());
    EXPECT_EQ(basics()->getIconButton()->toolTip(), u"Download icon from website"_s);
    typeInto(basics()->urlField(), u"http://icons.test"_s);
    ASSERT_TRUE(basics()->getIconButton()->isEnabled());
    // The clock has not moved since the typing, so this search can come from the button alone and
    // not from the delay.
    click(basics()->getIconButton());
    EXPECT_TRUE(store().isLoadingFavicon());
    ASSERT_TRUE(waitForSearchEnd());
    EXPECT_EQ(store().appIcon().largestRepresentation().pixelColor(4, 4), QColor(Qt::blue));
}

TEST_F(BasicsStepViewTest, TheChatSiteTakesTheShippedIconAndKeepsIt)
{
    // Builds a small bundle with its own chatgpt.png, so the test does not depend on the icon that
    // is really shipped.
    const QString bundle = TestEnvironment::home() + u"/Main.app"_s;
    ASSERT_TRUE(QDir().mkpath(bundle + u"/Contents/Resources"_s));
    ASSERT_TRUE(filled(32, 32, Qt::darkGreen).save(bundle + u"/Contents/Resources/chatgpt.png"_s));
    // Set before the address is typed, since the icon is looked up in the bundle when the delay
    // ends.
    MainBundle::setBundlePathOverride(bundle);
    typeInto(basics()->urlField(), u"ChatGPT.com"_s);
    m_clock.advance(AppCreationWizardStore::FaviconLoadDelay);
    EXPECT_TRUE(store().isCustomAssetIcon());
    EXPECT_FALSE(store().isLoadingFavicon());
    EXPECT_EQ(store().appIcon().largestRepresentation().pixelColor(1, 1), QColor(Qt::darkGreen));
    EXPECT_EQ(store().appURL(), u"ChatGPT.com"_s) << "no search, so no write-back";

    // Another site later fetches nothing: the shipped icon stays.
    replaceText(basics()->urlField(), u"http://other.test"_s);
    m_clock.advance(AppCreationWizardStore::FaviconLoadDelay);
    // Both ways to a search are tried with the new address, first the delay and then the button.
    click(basics()->getIconButton());
    // Taken back before the checks, so the override does not stay for later tests. The icon is
    // already in the store and no longer needs the bundle.
    MainBundle::setBundlePathOverride(QString());
    EXPECT_FALSE(store().isLoadingFavicon());
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(store().appIcon().largestRepresentation().pixelColor(1, 1), QColor(Qt::darkGreen));
}

TEST_F(BasicsStepViewTest, PasteTakesTheClipboardTextAsItIs)
{
    QGuiApplication::clipboard()->setText(u"  https://pasted.test/x?a=1  "_s);
    // The clock stands still, so the normalising that drops outer blanks after the delay has not
    // run and the text is still as pasted.
    click(basics()->pasteButton());
    EXPECT_EQ(store().appURL(), u"  https://pasted.test/x?a=1  "_s);
    EXPECT_EQ(basics()->urlField()->text(), u"  https://pasted.test/x?a=1  "_s);

    QGuiApplication::clipboard()->clear();
    click(basics()->pasteButton());
    EXPECT_EQ(store().appURL(), u"  https://pasted.test/x?a=1  "_s) << "nothing to paste changes nothing";
}

TEST_F(BasicsStepViewTest, AnInvalidAddressShowsTheOrangeErrorRow)
{
    struct Case
    {
        QString address;
        bool error;
    } const cases[] = {
        {QString(), false},
        {u"example.com"_s, false},
        {u"http://"_s, true},
        {u"https://exa mple.com"_s, true},
        {u"https://example.com/path"_s, false},
    };
    for (const Case& c : cases) {
        replaceText(basics()->urlField(), c.address);
        // The same wizard serves all rows, so the row must also disappear again when a good
        // address follows a bad one.
        EXPECT_EQ(basics()->urlErrorRow()->isVisible(), c.error) << c.address.toStdString();
        if (c.error) {
            // The message is looked for among all labels below the row, whatever their order.
            const QList<QLabel*> labels = basics()->urlErrorRow()->findChildren<QLabel*>();
            QStringList texts;
            for (const QLabel* label : labels)
                texts << label->text();
            EXPECT_TRUE(texts.contains(u"Please enter a valid URL"_s));
        }
    }
    // An empty or slashed name shows nothing here; only Continue waits.
    replaceText(basics()->nameField(), u"a/b"_s);
    replaceText(basics()->urlField(), u"example.com"_s);
    EXPECT_FALSE(basics()->urlErrorRow()->isVisible());
}

// What keeps the name from becoming an app is said under it as the user types, in the engine's
// words, and the step cannot be left with it.
TEST_F(BasicsStepViewTest, ANameThatCannotBecomeAnAppIsToldUnderItAndHoldsTheStep)
{
    // A valid address comes first, so that the name alone can hold the step.
    replaceText(basics()->urlField(), u"example.com"_s);
    struct Case
    {
        QString name;
        QString problem;
    } const cases[] = {
        {QString(300, u'x'), u"The app name is too long."_s},
        {QString(220, u'x'), u"The app name is too long."_s},
        {u"a/b"_s, u"App name contains invalid characters"_s},
        {u"a\\b"_s, u"App name contains invalid characters"_s},
        {QString(219, u'x'), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        replaceText(basics()->nameField(), c.name);
        EXPECT_EQ(basics()->nameErrorLabel()->isVisible(), !c.problem.isEmpty());
        EXPECT_EQ(basics()->nameErrorLabel()->text(), c.problem);
        if (c.problem.isEmpty())
            continue;
        // The button is clicked in spite of the problem, and the wizard must still be on the
        // basics step after any slide.
        click(primaryButton(*m_view));
        finishSlide(*m_view);
        EXPECT_EQ(store().currentStep(), WizardStep::basics);
    }
    click(primaryButton(*m_view));
    finishSlide(*m_view);
    EXPECT_EQ(store().currentStep(), WizardStep::browser) << "the longest name goes on";
}

TEST_F(BasicsStepViewTest, TheSuggestedNameIsOfferedAndTakenWithUseThis)
{
    EXPECT_FALSE(basics()->suggestionBox()->isVisible());
    typeInto(basics()->urlField(), u"mail.example.com"_s);
    // Detection counts as running from the first change of the address, and the spinner shows it
    // until the delay is over.
    EXPECT_TRUE(store().isAutoDetecting());
    EXPECT_TRUE(basics()->nameSpinner()->isVisible());
    m_clock.advance(AppCreationWizardStore::NameDetectionDelay);
    EXPECT_FALSE(basics()->nameSpinner()->isVisible());
    ASSERT_TRUE(basics()->suggestionBox()->isVisible());
    // The suggestion comes from the first part of the host: "mail.example.com" gives "Mail".
    EXPECT_EQ(basics()->suggestionBox()->nameLabel()->text(), u"Mail"_s);
    // Plain text keeps a name derived from an address from being read as markup.
    EXPECT_EQ(basics()->suggestionBox()->nameLabel()->textFormat(), Qt::PlainText);

    click(basics()->suggestionBox()->useButton());
    EXPECT_EQ(store().appName(), u"Mail"_s);
    EXPECT_EQ(basics()->nameField()->text(), u"Mail"_s);
    // Taking the suggestion also uses it up, which is what hides the box.
    EXPECT_EQ(store().autoDetectedName(), std::nullopt);
    EXPECT_FALSE(basics()->suggestionBox()->isVisible());
    EXPECT_TRUE(primaryButton(*m_view)->isEnabled()) << "the name counts at once";

    // With no suggestion, Use This changes nothing.
    basics()->useSuggestedName();
    // The method is called directly here, since the box with its button is hidden by now.
    EXPECT_EQ(store().appName(), u"Mail"_s);
}

TEST_F(BasicsStepViewTest, LeavingTheStepDoesNotCancelAPendingSearch)
{
    serveIcon("http://icons.test", Qt::green);
    typeInto(basics()->urlField(), u"http://icons.test"_s);
    typeInto(basics()->nameField(), u"Icons"_s);
    // The step is left before the delay has passed, so the search is only scheduled at this point.
    click(primaryButton(*m_view));
    finishSlide(*m_view);
    ASSERT_EQ(store().currentStep(), WizardStep::browser);
    // The view that took the typing is gone. What follows therefore shows that the pending search
    // belongs to the store and not to the step.
    ASSERT_EQ(basicsStep(*m_view), nullptr);
    m_clock.advance(AppCreationWizardStore::FaviconLoadDelay);
    EXPECT_TRUE(store().isLoadingFavicon());
    ASSERT_TRUE(waitForSearchEnd());
    EXPECT_FALSE(store().appIcon().isNull());
}

} // namespace
