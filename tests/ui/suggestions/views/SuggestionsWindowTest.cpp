// The suggestions window over a fixture catalogue: which content it shows, what the search
// and the chips list, and the install sheet with its wizard.
#include "SuggestionsViewsTestSupport.h"

#include "ui/suggestions/CategoryChip.h"
#include "ui/suggestions/SuggestionGrid.h"

#include "ui/wizard/store/AppCreationWizardStore.h"
#include "ui/wizard/views/AppCreationWizardView.h"
#include "ui/wizard/views/WizardHeaderBar.h"

#include "platform/core/NotificationCenter.h"

#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace SuggestionsViewsTestSupport;

namespace {

// Drives a real suggestions window through its public calls and simulated input, and compares what
// it answers with what its widgets show. A catalogue is installed before the window is built: the
// shared fixture from SetUp, or another one that a test puts in its place. Opening and closing the
// install sheet and reloading the store take later turns of the event loop, so tests wait for
// those with processEventsUntil; searches and category changes are checked straight after the
// call.
class SuggestionsWindowTest : public SuggestionsViewsTest
{
protected:
    void SetUp() override
    {
        SuggestionsViewsTest::SetUp();
        installResource(fixtureCatalogue());
    }

    // Reads the state from the grid's visibility and not from contentState(), so a window whose
    // widgets lag behind its answer is caught. A hidden grid reads as Empty whatever the reason,
    // and isVisible() is true only while the window itself is shown.
    static AppSuggestionsView::ContentState shownState(const AppSuggestionsView& view)
    {
        return view.grid()->isVisible() ? AppSuggestionsView::ContentState::Results
                                        : AppSuggestionsView::ContentState::Empty;
    }

    // Returns null when the category has no chip, as with finance in the fixture, which has no
    // entries. Callers use the result unchecked, so they may ask only for chips that exist.
    static CategoryChip* chip(const AppSuggestionsView& view, AppCategory category)
    {
        for (CategoryChip* chip : view.chips())
            if (chip->category() == category)
                return chip;
        return nullptr;
    }
};

TEST_F(SuggestionsWindowTest, SearchNarrowsTheSelectedCategoryOnly)
{
    const auto view = shownWindow();
    struct Case
    {
        AppCategory category;
        QString search;
        // In alphabetical order, not that of the catalogue: Sketchpad is its second item but comes
        // after Photo Wall here.
        QStringList expected;
    } const cases[] = {
        {AppCategory::all,
         u""_s,
         {u"Chatter"_s, u"Code Host"_s, u"Friendly"_s, u"Photo Wall"_s, u"Sketchpad"_s, u"Team Chat"_s}},
        {AppCategory::all, u"CHAT"_s, {u"Chatter"_s, u"Team Chat"_s}},     // letter case
        {AppCategory::all, u"Social"_s, {u"Friendly"_s, u"Photo Wall"_s}}, // category title
        {AppCategory::all, u"reviews"_s, {u"Code Host"_s}},                // description
        {AppCategory::all, u"photowall.example"_s, {u"Photo Wall"_s}},     // address
        {AppCategory::popular, u"chat"_s, {u"Chatter"_s}},                 // Team Chat is not popular
        {AppCategory::all,
         u" "_s,
         {u"Chatter"_s, u"Code Host"_s, u"Friendly"_s, u"Photo Wall"_s, u"Sketchpad"_s,
          u"Team Chat"_s}}, // spaces in texts
        {AppCategory::design, u" "_s, {u"Sketchpad"_s}},
        {AppCategory::social, u"  wall"_s, {}}, // used as typed
    };
    // One window serves all cases, so both the category and the search are set each time and
    // nothing carries over from the case before. The search text is not trimmed: "  wall" with two
    // blanks finds nothing, because "Photo Wall" has a single one, while a lone blank finds each
    // text that has a space in it.
    for (const Case& c : cases) {
        view->selectCategory(c.category);
        view->setSearchText(c.search);
        EXPECT_EQ(names(view->visibleSuggestions()), c.expected)
            << c.category.rawValue().toStdString() << " / '" << c.search.toStdString() << "'";
        // visibleSuggestions() is the window's own answer; this checks that the grid was given the
        // same list.
        EXPECT_EQ(names(view->grid()->suggestions()), c.expected) << "the grid follows";
    }
}

TEST_F(SuggestionsWindowTest, EmptyStateTextsFollowTheSearch)
{
    const auto view = shownWindow();
    view->selectCategory(AppCategory::finance); // no entries of its own
    EXPECT_EQ(view->contentState(), AppSuggestionsView::ContentState::Empty);
    EXPECT_EQ(shownState(*view), AppSuggestionsView::ContentState::Empty);
    // Without a search text the symbol is that of the selected category and the hint speaks of
    // categories. With one, both speak of the search, as the second half shows.
    EXPECT_EQ(view->emptySymbol(), u"dollarsign.circle.fill"_s);
    EXPECT_EQ(view->emptyHeading(), u"No suggestions found"_s);
    EXPECT_EQ(view->emptyHint(), u"Try a different category"_s);

    // This category lists all six entries, so only the search can empty the window from here on.
    view->selectCategory(AppCategory::all);
    view->setSearchText(u"zebra \"x\""_s);
    EXPECT_EQ(view->contentState(), AppSuggestionsView::ContentState::Empty);
    EXPECT_EQ(view->emptySymbol(), u"magnifyingglass"_s);
    // The typed text is put between quotes as it is, with its own quotes unescaped.
    EXPECT_EQ(view->emptyHeading(), u"No results for \"zebra \"x\"\""_s);
    EXPECT_EQ(view->emptyHint(), u"Try adjusting your search or filter"_s);
    EXPECT_EQ(view->findChild<QLabel*>(u"emptyHeading"_s)->text(), view->emptyHeading());
    // A QLabel left to detect the format itself would render typed tags as rich text, so the
    // heading has to be fixed to plain text.
    EXPECT_EQ(view->findChild<QLabel*>(u"emptyHeading"_s)->textFormat(), Qt::PlainText);
}

TEST_F(SuggestionsWindowTest, LoadingShowsWhileTheStoreLoadsWhateverTheSearch)
{
    const auto view = shownWindow();
    view->setSearchText(u"chat"_s);
    // The search has a hit (Chatter), so the Loading state seen later has to win over content that
    // could be shown.
    EXPECT_EQ(view->contentState(), AppSuggestionsView::ContentState::Results);
    std::vector<std::pair<AppSuggestionsView::ContentState, bool>> seen;
    // The state is noted from within the signal because loading can be over again before the
    // test's own code next runs. Qt calls directly connected slots in the order of their
    // connection, so those the window connected while it was built have run before this one.
    QObject::connect(&view->store(), &AppSuggestionsStore::isLoadingChanged, view.get(), [&] {
        if (view->store().isLoading())
            seen.emplace_back(view->contentState(),
                              view->findChild<QWidget*>(u"loadingState"_s)->isVisible());
    });
    NotificationCenter::defaultCenter().post(AppSuggestionsStore::AppItemsDidLoadNotification);
    // Both conditions are needed: isLoading() is also false before the reload begins, so without
    // the first one the wait could end too early.
    ASSERT_TRUE(
        TestEnvironment::processEventsUntil([&] { return !seen.empty() && !view->store().isLoading(); }));
    EXPECT_EQ(seen.front().first, AppSuggestionsView::ContentState::Loading);
    EXPECT_TRUE(seen.front().second);
    EXPECT_EQ(shownState(*view), AppSuggestionsView::ContentState::Results);
}

TEST_F(SuggestionsWindowTest, ClearButtonShowsWhileTextAndEmptiesIt)
{
    const auto view = shownWindow();
    view->selectCategory(AppCategory::social);
    EXPECT_FALSE(view->clearButton()->isVisible());
    // A single blank is enough to count as text. It matches both social entries, "Photo Wall" by
    // its name and Friendly by "Keep in touch", so the list stays the same and only the button and
    // the field tell the difference.
    QTest::keyClicks(view->searchField(), u" "_s);
    EXPECT_TRUE(view->clearButton()->isVisible());
    EXPECT_EQ(names(view->visibleSuggestions()), (QStringList{u"Friendly"_s, u"Photo Wall"_s}))
        << "a name and a description with a space";
    click(view->clearButton());
    // A null QString equals an empty one, so this holds for either.
    EXPECT_EQ(view->searchText(), QString());
    EXPECT_FALSE(view->clearButton()->isVisible());
    EXPECT_EQ(names(view->visibleSuggestions()), (QStringList{u"Friendly"_s, u"Photo Wall"_s}));
}

TEST_F(SuggestionsWindowTest, ChipsCountTheirOwnEntriesAndKeepTheSearch)
{
    const auto view = shownWindow();
    QStringList order;
    for (CategoryChip* chip : view->chips())
        order << chip->category().rawValue();
    // Popular and all come first, then the categories that have entries. Finance and others
    // without entries get no chip.
    EXPECT_EQ(order, (QStringList{u"popular"_s, u"all"_s, u"communication"_s, u"design"_s, u"development"_s,
                                  u"social"_s}));
    // Popular counts the entries whose own category is popular: none here.
    EXPECT_EQ(chip(*view, AppCategory::popular)->count(), 0);
    // Zero for the same reason, although this category lists six entries: the count goes by an
    // entry's own category, and none is filed under "all".
    EXPECT_EQ(chip(*view, AppCategory::all)->count(), 0);
    // Chatter and Team Chat stand in different rows of the catalogue; the category of the item
    // decides, not the title of its row.
    EXPECT_EQ(chip(*view, AppCategory::communication)->count(), 2);
    EXPECT_EQ(chip(*view, AppCategory::social)->count(), 2);
    EXPECT_TRUE(chip(*view, AppCategory::popular)->isSelected());

    view->setSearchText(u"chat"_s);
    click(chip(*view, AppCategory::communication));
    EXPECT_EQ(view->store().selectedCategory(), AppCategory::communication);
    EXPECT_TRUE(chip(*view, AppCategory::communication)->isSelected());
    EXPECT_FALSE(chip(*view, AppCategory::popular)->isSelected());
    // The click changes the category alone. Both communication entries contain "chat", so the kept
    // search still lists the two.
    EXPECT_EQ(view->searchText(), u"chat"_s);
    EXPECT_EQ(names(view->visibleSuggestions()), (QStringList{u"Chatter"_s, u"Team Chat"_s}));
}

TEST_F(SuggestionsWindowTest, CategoryBarScrollsSidewaysByTheWheel)
{
    const auto view = shownWindow();
    view->resize(320, 400); // too narrow for every chip
    // The new width reaches the layout, and with it the scroll bar's range, only once events are
    // handled.
    QCoreApplication::processEvents();
    auto* bar = view->findChild<QScrollArea*>(u"categoryBar"_s);
    ASSERT_NE(bar, nullptr);
    // With all chips in view there would be nothing to scroll and the last check could not hold.
    ASSERT_GT(bar->horizontalScrollBar()->maximum(), 0);
    // One notch of an ordinary vertical wheel: the angle is (0, -120), with no sideways part, so
    // the bar itself has to turn it into horizontal movement.
    QWheelEvent wheel(QPointF(10, 10), bar->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, since a scroll area receives its wheel events there.
    QApplication::sendEvent(bar->viewport(), &wheel);
    EXPECT_GT(bar->horizontalScrollBar()->value(), 0);
}

TEST_F(SuggestionsWindowTest, PopularCountsItsOwnCategory)
{
    // Takes the place of the fixture from SetUp. This entry has "popular" as its category and no
    // isPopular flag, the reverse of the fixture's popular entries, for which the chip counts
    // zero.
    installResource(allSection({row(u"Popular Apps"_s, {item(u"Star"_s, u"https://star.example.com"_s,
                                                             {{u"category"_s, u"popular"_s}})})}));
    const auto view = shownWindow();
    EXPECT_EQ(chip(*view, AppCategory::popular)->count(), 1);
}

TEST_F(SuggestionsWindowTest, WizardTemplateHoldsSixKeys)
{
    const AppSuggestion plainEntry = suggestion(u"Mail"_s, u"https://mail.example.com"_s);
    const QVariantMap plain = AppSuggestionsView::wizardTemplate(plainEntry);
    // QVariantMap keeps its keys sorted, so the list can be compared directly. The id that
    // suggestion() fills in from the name is not handed on.
    EXPECT_EQ(plain.keys(), (QStringList{u"iconFileName"_s, u"incognito"_s, u"isTemplate"_s, u"name"_s,
                                         u"tabs"_s, u"url"_s}));
    // value() gives an invalid variant for a missing key as well, so it takes the check of the
    // keys above to tell that this one is present.
    EXPECT_FALSE(plain.value(u"iconFileName"_s).isValid()) << "present, and empty";
    EXPECT_EQ(plain.value(u"tabs"_s).toStringList(), QStringList());

    const AppSuggestion workspace =
        suggestion(u"Suite"_s, u"https://a.example.com"_s,
                   {.iconName = u"suite"_s,
                    .tabs = {u"https://a.example.com"_s, u"https://b.example.com"_s},
                    .incognito = true,
                    .isTemplate = true});
    const QVariantMap full = AppSuggestionsView::wizardTemplate(workspace);
    EXPECT_EQ(full.value(u"name"_s), u"Suite"_s);
    EXPECT_EQ(full.value(u"url"_s), u"https://a.example.com"_s);
    EXPECT_EQ(full.value(u"tabs"_s).toStringList(), workspace.tabs());
    EXPECT_EQ(full.value(u"incognito"_s), true);
    EXPECT_EQ(full.value(u"isTemplate"_s), true);
    EXPECT_EQ(full.value(u"iconFileName"_s), u"suite"_s);
}

TEST_F(SuggestionsWindowTest, InstallOpensOneSheetWithTheWizardAndItsEndsCloseIt)
{
    const auto view = shownWindow();
    view->selectCategory(AppCategory::development);
    // Development holds Code Host and Team Chat, and "code" leaves only the first, so position 0
    // is a known card.
    view->setSearchText(u"code"_s);
    SuggestionCard* card = view->grid()->cardAt(0);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->installButton(), nullptr);
    click(card->installButton());
    // The click only schedules the sheet. No events have been handled since, so neither the sheet
    // nor the selection may exist yet.
    EXPECT_EQ(view->installSheet(), nullptr) << "on the next turn";
    EXPECT_FALSE(view->selectedSuggestion());
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return view->installSheet() != nullptr; }));

    QDialog* sheet = view->installSheet();
    EXPECT_EQ(sheet->size(), QSize(750, 500)) << "the wizard's first step shows whole";
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_TRUE(view->selectedSuggestion());
    EXPECT_EQ(view->selectedSuggestion()->name(), u"Code Host"_s);
    auto* wizard = sheet->findChild<AppCreationWizardView*>();
    ASSERT_NE(wizard, nullptr);
    // The entry has to arrive in the wizard's own store, not just in the window's selection.
    EXPECT_EQ(wizard->store().appName(), u"Code Host"_s);
    EXPECT_EQ(wizard->store().appURL(), u"https://code.example.com"_s);
    int sheets = 0;
    // Each visible match adds one. Hidden widgets are left out, so only sheets on screen count.
    for (QWidget* widget : QApplication::topLevelWidgets())
        sheets += widget->objectName() == u"installSheet"_s && widget->isVisible();
    EXPECT_EQ(sheets, 1);

    // "CloseAppWizard" closes it on a later turn; the window keeps its search and category.
    NotificationCenter::defaultCenter().post(AppCreationWizardView::CloseAppWizardNotification);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return view->installSheet() == nullptr; }));
    EXPECT_FALSE(view->showingAppCreation());
    // The selection ends together with the sheet; the same card can then open a new one below.
    EXPECT_FALSE(view->selectedSuggestion());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->searchText(), u"code"_s);
    EXPECT_EQ(view->store().selectedCategory(), AppCategory::development);

    // The wizard's close button dismisses it as the platform would.
    click(view->grid()->cardAt(0)->installButton());
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return view->installSheet() != nullptr; }));
    // Looked up in the new sheet, as the first one has been closed.
    auto* close = view->installSheet()->findChild<WizardCloseButton*>();
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return view->installSheet() == nullptr; }));
    EXPECT_FALSE(view->showingAppCreation());
    EXPECT_FALSE(view->selectedSuggestion());
}

TEST_F(SuggestionsWindowTest, CloseButtonDismissesTheWindow)
{
    // Counts calls of the callback given to the window, so a click that dismissed twice would
    // show.
    int dismissed = 0;
    const auto view = shownWindow([&] { ++dismissed; });
    EXPECT_EQ(view->closeButton()->toolTip(), u"Close"_s);
    click(view->closeButton());
    EXPECT_EQ(dismissed, 1);
}

} // namespace
