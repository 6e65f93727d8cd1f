// One suggestion card: what it shows for an entry, its hover and popover, its Install, and
// how it finds its icon (bundle picture, downloaded catalogue, favicon within a deadline).
#include "SuggestionsViewsTestSupport.h"
#include "TestPictures.h"

#include "tests/ui/wizard/store/WizardStoreTestSupport.h"

#include "ui/suggestions/SuggestionInstallButton.h"
#include "ui/suggestions/WorkspacePopover.h"

#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"

#include <QVariantAnimation>

using namespace Qt::StringLiterals;
using namespace SuggestionsViewsTestSupport;
using Response = LoopbackHttpServer::Response;

namespace {

// Drives single suggestion cards through their content, hover, popover, install and icon lookup.
// Tests that need a visible card get one from shownCard(), which counts installs in the fixture;
// sites are answered by the base fixture's server, filled through serveIcon(). Time is moved by
// hand where a delay or deadline matters, so the clock is created before the card that starts
// timers on it. Icon tests give each source its own colour, and the pixel read back tells which
// source was used.
class SuggestionCardTest : public SuggestionsViewsTest
{
protected:
    /// A card of grid size, shown, with its install count.
    std::unique_ptr<SuggestionCard> shownCard(const AppSuggestion& entry)
    {
        // The callback captures the fixture, so the card must not outlive the test. The caller
        // owns the card and normally lets it go at the end of its scope.
        auto card = std::make_unique<SuggestionCard>(entry, nullptr, [this] { ++m_installs; });
        card->resize(card->sizeHint());
        card->show();
        // Crossings the window system sends on showing are over before the test's own.
        QCoreApplication::processEvents();
        return card;
    }

    // A site takes two answers: its page, which links to /i.png, and then the picture itself.
    // Tests that count answers rely on this pair.
    void serveIcon(const QByteArray& site, QColor color)
    {
        m_server.setResponse(site + "/",
                             Response::ok("<html><head><link rel=\"icon\" href=\"/i.png\"></head></html>"));
        m_server.setResponse(site + "/i.png",
                             Response::ok(TestPictures::qtPng(filled(64, 64, color)), "image/png"));
    }

    // Gives false when loading has not ended within the wait, so callers assert the result before
    // they look at the icon.
    static bool waitForLoadingEnd(const SuggestionCard& card)
    {
        return TestEnvironment::processEventsUntil([&] { return !card.isLoadingIcon(); });
    }

    int m_installs = 0;
};

const QStringList ThreeSites{u"https://www.alpha.example.com/inbox"_s, u"https://beta.example.com"_s,
                             u"https://docs.www.gamma.example.com/x"_s};

TEST_F(SuggestionCardTest, ContentFollowsTheEntry)
{
    // The stacked look needs both a template and more than one tab: two tabs without the flag, or
    // the flag with one tab, keep the plain address line. Bare words count in the badge but are
    // left out of the tooltip, so "slack" plus one address gives "2 tabs" and a single host.
    struct Case
    {
        const char* what;
        AppSuggestion entry;
        bool stack;
        QString address;
        QString tabBadge;
        bool incognito;
        // True just for the entry that has neither a tab badge nor an incognito badge.
        bool spacer;
        QString tooltip;
    } const cases[] = {
        {"three-tab template",
         suggestion(u"Suite"_s, u"https://alpha.example.com"_s, {.tabs = ThreeSites, .isTemplate = true}),
         true, u"Multi-tab workspace"_s, u"3 tabs"_s, false, false,
         u"Workspace includes:\nalpha.example.com\nbeta.example.com\ndocs.gamma.example.com"_s},
        {"two tabs, no template",
         suggestion(u"Pair"_s, u"https://pair.example.com"_s, {.tabs = ThreeSites.mid(0, 2)}), false,
         u"https://pair.example.com"_s, u"2 tabs"_s, false, false, QString()},
        {"one-tab template",
         suggestion(u"Solo"_s, u"https://solo.example.com"_s,
                    {.tabs = ThreeSites.mid(1, 1), .isTemplate = true}),
         false, u"https://solo.example.com"_s, QString(), false, true, QString()},
        {"incognito, one tab",
         suggestion(u"Quiet"_s, u"https://quiet.example.com"_s,
                    {.tabs = ThreeSites.mid(1, 1), .incognito = true}),
         false, u"https://quiet.example.com"_s, QString(), true, false, QString()},
        {"template with a bare word",
         suggestion(u"Words"_s, u"https://a.example.com"_s,
                    {.tabs = {u"slack"_s, u"https://www.b.example.com"_s}, .isTemplate = true}),
         true, u"Multi-tab workspace"_s, u"2 tabs"_s, false, false, u"Workspace includes:\nb.example.com"_s},
        {"template without a host",
         suggestion(u"Nothing"_s, u"x"_s, {.tabs = {u"one"_s, u"two"_s}, .isTemplate = true}), true,
         u"Multi-tab workspace"_s, u"2 tabs"_s, false, false, u"Workspace includes:\n"_s},
    };
    for (const Case& c : cases) {
        const SuggestionCard card(c.entry, nullptr, {});
        // Asked of the entry and not of the card, so the rule can be checked without building a
        // widget.
        EXPECT_EQ(SuggestionCard::isMultiTabTemplate(c.entry), c.stack) << c.what;
        EXPECT_EQ(card.addressLine(), c.address) << c.what;
        EXPECT_EQ(card.tabBadgeText(), c.tabBadge) << c.what;
        EXPECT_EQ(card.showsIncognitoBadge(), c.incognito) << c.what;
        EXPECT_EQ(card.showsBadgeSpacer(), c.spacer) << c.what;
        EXPECT_EQ(card.workspaceTooltip(), c.tooltip) << c.what;
        // Only emptiness is compared, which leaves the widget's own tool tip free to format the
        // text in its own way.
        EXPECT_EQ(card.toolTip().isEmpty(), c.tooltip.isEmpty()) << c.what;
    }
}

TEST_F(SuggestionCardTest, InstalledMarkAndDescriptionRow)
{
    const SuggestionCard installed(
        suggestion(u"Have"_s, u"https://have.example.com"_s, {.isInstalled = true}), nullptr, {});
    EXPECT_TRUE(installed.showsInstalledMark());
    // An installed entry has no button at all, so installButton() can be null and its users have
    // to allow for that.
    EXPECT_EQ(installed.installButton(), nullptr);

    const SuggestionCard none(suggestion(u"A"_s, u"https://a.example.com"_s), nullptr, {});
    const SuggestionCard space(suggestion(u"B"_s, u"https://b.example.com"_s, {.description = u" "_s}),
                               nullptr, {});
    // 200 repeats of five characters make 1000, far more than two lines can hold at the width used
    // below.
    const SuggestionCard longer(
        suggestion(u"C"_s, u"https://c.example.com"_s, {.description = u"word "_s.repeated(200)}), nullptr,
        {});
    EXPECT_FALSE(none.showsDescription());
    EXPECT_TRUE(space.showsDescription()) << "a space keeps the row";
    ASSERT_NE(none.installButton(), nullptr);
    EXPECT_EQ(none.installButton()->text(), u"Install"_s);
    const int width = 280;
    EXPECT_LT(none.heightForWidth(width), space.heightForWidth(width));
    // The gain from one line includes any gap above it. Twice that gain is therefore an upper
    // bound for a description of two lines, whatever the font's height.
    const int oneLine = space.heightForWidth(width) - none.heightForWidth(width);
    EXPECT_LE(longer.heightForWidth(width) - none.heightForWidth(width), 2 * oneLine) << "at most two lines";
}

TEST_F(SuggestionCardTest, PopoverOpensAfterRestingAndClosesOnLeave)
{
    // Has to exist before the card, so that the hover delay started by the card runs on this
    // clock.
    ManualTimers clock;
    const auto card = shownCard(suggestion(u"Suite"_s, u"x"_s, {.tabs = ThreeSites, .isTemplate = true}));
    sendEnter(card.get());
    EXPECT_TRUE(card->isHovered());
    // The delay is 1500 ms: at 1499 the popover must still be closed, and the single millisecond
    // below completes it.
    clock.advance(std::chrono::milliseconds(1499));
    QCoreApplication::processEvents();
    EXPECT_FALSE(card->showingPopover());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return card->showingPopover(); }));
    ASSERT_NE(card->popover(), nullptr);
    EXPECT_TRUE(card->popover()->isVisible());
    EXPECT_TRUE(card->popover()->windowFlags().testFlag(Qt::ToolTip));

    // Closing takes effect within the leave itself, with no events run in between. The popover
    // object is hidden and kept, so the pointer can still be asked.
    sendLeave(card.get());
    EXPECT_FALSE(card->showingPopover());
    EXPECT_FALSE(card->popover()->isVisible());

    // Leaving after one second: no popover, then or later.
    sendEnter(card.get());
    // Leaving at 1000 ms must cancel the pending delay. The further 2000 ms bring the total to
    // 3000, well past 1500, so a timer left running would show itself.
    clock.advance(std::chrono::milliseconds(1000));
    sendLeave(card.get());
    clock.advance(std::chrono::milliseconds(2000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(card->showingPopover());
    EXPECT_FALSE(card->popover()->isVisible());
}

TEST_F(SuggestionCardTest, PopoverClosesWhenTheCardLeavesTheGrid)
{
    ManualTimers clock;
    const auto card = shownCard(suggestion(u"Suite"_s, u"x"_s, {.tabs = ThreeSites, .isTemplate = true}));
    sendEnter(card.get());
    clock.advance(SuggestionCard::PopoverDelay);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return card->showingPopover(); }));
    // No leave event is sent by the test here, so hiding has to close the popover and clear the
    // hover state by itself.
    card->hide(); // a search took its entry away
    EXPECT_FALSE(card->showingPopover());
    EXPECT_FALSE(card->popover()->isVisible());
    EXPECT_FALSE(card->isHovered());
}

TEST_F(SuggestionCardTest, PopoverClosesOnEscapeAndOutsideClick)
{
    ManualTimers clock;
    const auto card = shownCard(suggestion(u"Suite"_s, u"x"_s, {.tabs = ThreeSites, .isTemplate = true}));
    // Both ways of closing run on the same card, so the second pass also shows that a dismissed
    // popover can be opened again.
    for (const bool escape : {true, false}) {
        sendEnter(card.get());
        clock.advance(SuggestionCard::PopoverDelay);
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return card->showingPopover(); }));
        if (escape) {
            QTest::keyClick(card.get(), Qt::Key_Escape);
        } else {
            // A separate top-level widget placed 100 points beyond the popover's corner, so the
            // click lands on neither the popover nor the card.
            QWidget outside;
            outside.resize(50, 50);
            outside.move(card->popover()->geometry().bottomRight() + QPoint(100, 100));
            outside.show();
            QTest::mouseClick(&outside, Qt::LeftButton);
        }
        EXPECT_FALSE(card->showingPopover()) << escape;
        EXPECT_FALSE(card->popover()->isVisible()) << escape;
        // Dismissing the popover does not send a leave, so the hover is ended here to let the next
        // enter start a fresh delay.
        sendLeave(card.get());
    }
}

TEST_F(SuggestionCardTest, NoPopoverForOtherEntries)
{
    ManualTimers clock;
    // The same three tabs without the template flag. After twice the delay popover() is still
    // null: the object was never made, unlike the hidden one a closed popover leaves behind.
    const auto card = shownCard(suggestion(u"Pair"_s, u"x"_s, {.tabs = ThreeSites}));
    sendEnter(card.get());
    clock.advance(std::chrono::milliseconds(3000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(card->showingPopover());
    EXPECT_EQ(card->popover(), nullptr);
}

TEST_F(SuggestionCardTest, HoverGrowsTheCardAndBrightensInstall)
{
    const auto card = shownCard(suggestion(u"A"_s, u"x"_s));
    EXPECT_DOUBLE_EQ(card->installButton()->opacity(), 0.8);
    sendEnter(card.get());
    QVariantAnimation* animation = card->hoverAnimation();
    EXPECT_EQ(animation->duration(), 150);
    // Jumps to the end of the run, so the final values can be read without waiting 150 ms.
    animation->setCurrentTime(animation->duration());
    EXPECT_DOUBLE_EQ(card->currentScale(), 1.02);
    EXPECT_DOUBLE_EQ(card->shadowOpacity(), 0.15);
    EXPECT_DOUBLE_EQ(card->shadowRadius(), 8);
    EXPECT_DOUBLE_EQ(card->installButton()->opacity(), 1.0);
    sendLeave(card.get());
    // Leaving has to run forward towards the resting values. In a run merely played backwards,
    // this moment would still hold the hover values.
    animation->setCurrentTime(animation->duration());
    EXPECT_DOUBLE_EQ(card->currentScale(), 1.0);
    EXPECT_DOUBLE_EQ(card->shadowOpacity(), 0.05);
    EXPECT_DOUBLE_EQ(card->shadowRadius(), 4);
    EXPECT_DOUBLE_EQ(card->installButton()->opacity(), 0.8);
}

TEST_F(SuggestionCardTest, InstallPrintsAndRunsOnce)
{
    // The capture has to be in place before the click that prints. The name contains "<b>" to show
    // that it reaches the log unescaped.
    LogCapture log;
    const auto card = shownCard(suggestion(u"Board <b>"_s, u"x"_s));
    click(card->installButton());
    EXPECT_EQ(m_installs, 1);
    EXPECT_TRUE(log.printLines().contains(u"Install button tapped for: Board <b>"_s));
    card->installButton()->setFocus();
    QTest::keyClick(card->installButton(), Qt::Key_Space);
    EXPECT_EQ(m_installs, 2) << "the keyboard too";
}

TEST_F(SuggestionCardTest, BundlePictureNeedsNoLookup)
{
    installResource(allSection({}));
    const QString resources = MainBundle::resourcePath();
    ASSERT_TRUE(filled(40, 40, Qt::red).save(resources + u"/direct.png"_s));
    QDir().mkpath(resources + u"/iconsDir"_s);
    ASSERT_TRUE(filled(40, 40, Qt::blue).save(resources + u"/iconsDir/nested.png"_s));
    // An empty catalogue leaves the bundle and the network as the sources for these cards.
    CatalogueStandIn catalogue;
    struct Case
    {
        // Two places are tried for a name: the resource directory itself, then iconsDir. The
        // printed line tells which one answered.
        QString iconName;
        QColor color;
        QString line;
    } const cases[] = {
        {u"direct"_s, Qt::red, u"✅ Loaded suggestion icon: direct"_s},
        {u"nested"_s, Qt::blue, u"✅ Loaded suggestion icon with prefix: iconsDir/nested"_s},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The address is one that could be fetched, so the empty request list at the end shows
        // that the bundle picture ended the lookup.
        const auto card = shownCard(suggestion(u"A"_s, u"http://pictures.test"_s, {.iconName = c.iconName}));
        EXPECT_FALSE(card->isLoadingIcon());
        ASSERT_FALSE(card->iconImage().isNull());
        EXPECT_EQ(card->iconImage().pixelColor(20, 20), c.color);
        // The whole list is compared, so the nested case also proves that the miss in the resource
        // directory prints nothing.
        EXPECT_EQ(log.printLines(), QStringList{c.line});
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SuggestionCardTest, CatalogueMatchNeedsNoFetch)
{
    installResource(allSection({}));
    // The list starts with a null entry, which the lookup has to pass over to reach the match.
    CatalogueItemsSource::Items items{nullptr, catalogueItem(u"Tube"_s, u"http://tube.test"_s)};
    items.last()->appItem()->setAppIcon(Image(filled(32, 32, Qt::green)));
    CatalogueStandIn catalogue(items);
    LogCapture log;
    // Built by hand, because shownCard() runs events and the loading state checked below could
    // already be over. The smart pointer on the next line frees the card if an assertion returns
    // early.
    SuggestionCard* card = new SuggestionCard(
        suggestion(u"Tube"_s, u"http://tube.test"_s, {.iconName = u"missing"_s}), nullptr, {});
    const std::unique_ptr<SuggestionCard> owner(card);
    card->show();
    EXPECT_TRUE(card->isLoadingIcon()) << "applied on a later turn";
    EXPECT_TRUE(card->iconImage().isNull());
    ASSERT_TRUE(waitForLoadingEnd(*card));
    ASSERT_FALSE(card->iconImage().isNull());
    EXPECT_EQ(card->iconImage().pixelColor(10, 10), QColor(Qt::green));
    // The missing bundle name is reported first, and the catalogue then supplies the picture
    // without a further line.
    EXPECT_EQ(log.printLines(), QStringList{u"⚠️ Failed to load icon: missing"_s});
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SuggestionCardTest, NameOnlyMatchFetchesTheFavicon)
{
    // Same name, other address: this is not a match. Green would mean the catalogue's icon was
    // taken by name, magenta that the card's own site was asked.
    CatalogueItemsSource::Items items{catalogueItem(u"Tube"_s, u"http://other.test"_s)};
    items.last()->appItem()->setAppIcon(Image(filled(32, 32, Qt::green)));
    CatalogueStandIn catalogue(items);
    serveIcon("http://tube.test", Qt::magenta);
    const auto card = shownCard(suggestion(u"Tube"_s, u"http://tube.test"_s));
    EXPECT_TRUE(card->isLoadingIcon());
    ASSERT_TRUE(waitForLoadingEnd(*card));
    ASSERT_FALSE(card->iconImage().isNull());
    EXPECT_EQ(card->iconImage().pixelColor(10, 10), QColor(Qt::magenta));

    // Appearing again starts nothing new once the icon is there.
    const qsizetype requests = m_server.requests().size();
    card->hide();
    card->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_server.requests().size(), requests);
}

TEST_F(SuggestionCardTest, OnlyWebAddressesAreFetched)
{
    // No load begins for these, so the card shows no indicator that would have nothing to wait
    // for.
    for (const QString& address : {u"file:///etc/passwd"_s, u"slack"_s, u""_s, u"ftp://files.test/"_s}) {
        const auto card = shownCard(suggestion(u"A"_s, address));
        EXPECT_FALSE(card->isLoadingIcon()) << address.toStdString();
        EXPECT_TRUE(card->iconImage().isNull());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(SuggestionCardTest, LateFaviconIsDroppedAndLoadingEndsOnTheAnswer)
{
    ManualTimers clock;
    serveIcon("http://slow.test", Qt::magenta);
    // Set before the card is shown, because showing it starts the fetch.
    m_server.setHoldAnswers(true);
    const auto card = shownCard(suggestion(u"Slow"_s, u"http://slow.test"_s));
    // The request must have reached the server before the clock moves; otherwise the deadline
    // could pass before anything was asked.
    ASSERT_TRUE(m_server.waitForRequests(1));
    clock.advance(std::chrono::milliseconds(6000));
    EXPECT_TRUE(card->isLoadingIcon()) << "the indicator stays until the answer";
    // Holding is switched off before the release, so a follow-up request for the picture is
    // answered and not held in turn.
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    ASSERT_TRUE(waitForLoadingEnd(*card));
    EXPECT_TRUE(card->iconImage().isNull()) << "the late icon is dropped";
}

TEST_F(SuggestionCardTest, CardGoneMidFetchDropsTheAnswer)
{
    serveIcon("http://gone.test", Qt::magenta);
    m_server.setHoldAnswers(true);
    auto card = shownCard(suggestion(u"Gone"_s, u"http://gone.test"_s));
    ASSERT_TRUE(m_server.waitForRequests(1));
    // Destroys the card while its first request is still held, so the answer comes back to a card
    // that no longer exists.
    card.reset();
    m_server.setHoldAnswers(false);
    m_server.releaseHeld();
    // Two answers mean page and picture: the lookup runs to its end without the card.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return m_server.answeredCount() >= 2; }));
    // The helper's answer reaches the main thread, where nothing waits for it any more.
    TestEnvironment::processEventsUntil([] { return false; }, 200);
}

} // namespace
