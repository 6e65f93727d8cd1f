/*
 * Checks how the wizard store moves between its steps and how it keeps its list of tabs. Most
 * tests are tables: a store is put into a starting state, one operation runs, and the resulting
 * step, direction flag, errors or tabs are compared. Leaving a step forwards depends on a table of
 * validation states, which has to be refreshed after the input changes, while arriving at the
 * review step runs the full validation and fills the error set. The tab tests also look at object
 * identity and signals, because tabs are shared items and an edit to one must not count as a
 * change of the list.
 */
#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using enum WizardStep;

const QString Name = u"Mail"_s;
// Has no scheme, yet counts as a usable address in these tests.
const QString URL = u"mail.example.com"_s;
// An empty address is reported twice, as empty and as invalid, so a blank store yields three
// errors.
const ValidationErrorSet EverythingMissing{ValidationError::emptyAppName, ValidationError::emptyAppURL,
                                           ValidationError::invalidURL};

class WizardNavigationTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // A store on the given step, with or without a usable name and address.
    static std::unique_ptr<AppCreationWizardStore> storeOn(WizardStep step, bool validInput)
    {
        auto store = std::make_unique<AppCreationWizardStore>();
        if (validInput) {
            store->setAppName(Name);
            store->setAppURL(URL);
        }
        // Fills the validation states from the input just set; the forward moves under test are
        // judged by them.
        store->updateStepValidationStates();
        // Sets the step directly, past the checks of nextStep and goToStep, so a test can start on
        // review even without input.
        store->setCurrentStep(step);
        return store;
    }
};

// One row for nextStep or previousStep. A refused move is written with the same step in from and
// to, and forward is the direction flag expected afterwards.
struct MoveCase
{
    const char* name;
    WizardStep from;
    bool validInput;
    WizardStep to;
    bool forward;
    ValidationErrorSet errors;
};

TEST_F(WizardNavigationTest, NextStep)
{
    // A refusal on basics reports no errors. They appear on arrival at review, which settings
    // allows even when the input is missing.
    const MoveCase cases[] = {
        {"basics without input is refused", basics, false, basics, true, {}},
        {"basics with input", basics, true, browser, true, {}},
        {"browser needs nothing", browser, false, settings, true, {}},
        {"settings to review validates everything", settings, false, review, true, EverythingMissing},
        {"settings to review with input", settings, true, review, true, {}},
        {"review without input is refused", review, false, review, true, {}},
        // With input the creation starts instead, and the step stays.
        {"review with input", review, true, review, true, {}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = storeOn(c.from, c.validInput);
        // Starts as true so that a move that changes the direction shows; a refused move has to
        // leave it alone.
        store->setIsNavigatingForward(true);
        store->nextStep();
        EXPECT_EQ(store->currentStep(), c.to);
        EXPECT_EQ(store->isNavigatingForward(), c.forward);
        EXPECT_EQ(store->validationErrors(), c.errors);
    }
}

TEST_F(WizardNavigationTest, PreviousStep)
{
    // On basics there is nowhere to go back to, so the flag keeps its true. A real step back turns
    // it to false.
    const MoveCase cases[] = {
        {"basics stays", basics, true, basics, true, {}},
        {"browser to basics", browser, true, basics, false, {}},
        {"review to settings", review, false, settings, false, {}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = storeOn(c.from, c.validInput);
        store->setIsNavigatingForward(true);
        store->previousStep();
        EXPECT_EQ(store->currentStep(), c.to);
        EXPECT_EQ(store->isNavigatingForward(), c.forward);
        EXPECT_TRUE(store->validationErrors().isEmpty());
    }
}

TEST_F(WizardNavigationTest, GoToStep)
{
    struct Case
    {
        const char* name;
        WizardStep from;
        bool validInput;
        WizardStep target;
        WizardStep to;
        bool forward;
        ValidationErrorSet errors;
    };
    // A jump to the current step is not refused but counts as not forward, so settings to settings
    // clears the flag. Review to review clears it too and still validates, which gives the three
    // errors.
    const Case cases[] = {
        {"forward from an invalid basics is refused", basics, false, review, basics, true, {}},
        {"forward from a valid basics", basics, true, review, review, true, {}},
        {"browser may always be left forwards", browser, false, review, review, true, EverythingMissing},
        {"back to basics from review", review, false, basics, basics, false, {}},
        {"the same step", settings, false, settings, settings, false, {}},
        {"back to review from review validates", review, false, review, review, false, EverythingMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = storeOn(c.from, c.validInput);
        store->setIsNavigatingForward(true);
        store->goToStep(c.target);
        EXPECT_EQ(store->currentStep(), c.to);
        EXPECT_EQ(store->isNavigatingForward(), c.forward);
        EXPECT_EQ(store->validationErrors(), c.errors);
    }
}

// A jump in an edit keeps the app's browser, and the store says when it is not installed.
TEST_F(WizardNavigationTest, AnEditsJumpKeepsItsBrowserAndSaysWhenItIsGone)
{
    TessavineApp edited;
    edited.name = Name;
    edited.appPath = u"/home/user/Applications/Mail.app"_s;
    edited.urls = {URL};
    edited.browserType = BrowserType::edge;
    // Stands in for the check of installed browsers, with Chromium alone present. It is declared
    // before the store and so outlives it.
    AppCreationWizardStore::InstalledProbe probe(installedOnly({BrowserType::chromium}));
    AppCreationWizardStore store(edited);
    store.goToStep(review);
    EXPECT_EQ(store.selectedBrowser(), BrowserType::edge);
    EXPECT_TRUE(store.editKeepsMissingBrowser());
    // Choosing a browser that is installed ends the warning at once, without another move.
    store.setSelectedBrowser(BrowserType::chromium);
    EXPECT_FALSE(store.editKeepsMissingBrowser());
}

TEST_F(WizardNavigationTest, AStepWithoutAValidationStateIsNotLeftForwards)
{
    auto store = storeOn(settings, true);
    // Replaces the whole table, so settings has no entry. A missing entry blocks the way forward
    // just as a failed one does, although the input is valid.
    store->setStepValidationStates({{basics, true}});
    store->goToStep(review);
    EXPECT_EQ(store->currentStep(), settings);

    // Moving refreshes the table, so the next forward move is judged on the current input.
    store->goToStep(browser);
    // The step back to browser was allowed without an entry and rebuilt the table, one state for
    // each of the four steps.
    EXPECT_EQ(store->stepValidationStates().size(), 4);
    store->goToStep(review);
    EXPECT_EQ(store->currentStep(), review);
}

TEST_F(WizardNavigationTest, TabOperations)
{
    const QString url = u"https://x.example.com"_s;
    struct Case
    {
        const char* name;
        QStringList before;
        QString appURL;
        bool tabbed;
        // Takes a lambda or a pointer to a member function, which std::function calls on the store
        // passed in.
        std::function<void(AppCreationWizardStore&)> operation;
        QStringList after;
    };
    const Case cases[] = {
        {"add to an empty list takes the address", {}, url, false, &AppCreationWizardStore::addTab, {url}},
        {"add to an empty list without an address",
         {},
         {},
         false,
         &AppCreationWizardStore::addTab,
         {QString()}},
        {"add after a tab is empty", {"a"}, url, false, &AppCreationWizardStore::addTab, {"a", QString()}},
        {"remove the first of two", {"a", "b"}, {}, false, [](auto& s) { s.removeTab(0); }, {"b"}},
        {"remove the last of two", {"a", "b"}, {}, false, [](auto& s) { s.removeTab(1); }, {"a"}},
        {"the last tab stays", {"a"}, {}, false, [](auto& s) { s.removeTab(0); }, {"a"}},
        {"an index past the end", {"a", "b"}, {}, false, [](auto& s) { s.removeTab(5); }, {"a", "b"}},
        {"a negative index", {"a", "b"}, {}, false, [](auto& s) { s.removeTab(-1); }, {"a", "b"}},
        {"first tab of a tabbed app", {}, url, true, &AppCreationWizardStore::ensureInitialTab, {url}},
        {"no first tab for a single site", {}, url, false, &AppCreationWizardStore::ensureInitialTab, {}},
        {"a tabbed app that has tabs", {"a"}, url, true, &AppCreationWizardStore::ensureInitialTab, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppCreationWizardStore store;
        // Rows that leave the address out hold a null string, which is turned into an empty one
        // here.
        store.setAppURL(c.appURL.isNull() ? u""_s : c.appURL);
        store.setIsTabbedApp(c.tabbed);
        TabItemList before;
        for (const QString& tabURL : c.before)
            before.append(std::make_shared<TabItem>(tabURL));
        // Replaces the tab a new store starts with; without this, the rows for an empty list would
        // begin with one tab.
        store.setTabs(before);

        c.operation(store);
        // Null and empty strings compare equal in Qt, so QString() in a row matches a tab with an
        // empty address.
        EXPECT_EQ(tabURLs(store), c.after);
        // Tabs that stay are the very same items.
        for (const TabItemPtr& tab : store.tabs()) {
            // Skips tabs the operation added, as their address is empty or not among the earlier
            // ones. The check compares pointers, so a copy with the same address would fail.
            if (!tab->url().isEmpty() && c.before.contains(tab->url())) {
                EXPECT_TRUE(before.contains(tab));
            }
        }
    }
}

TEST_F(WizardNavigationTest, TheListChangesOnlyWhenTabsAreAddedOrRemoved)
{
    AppCreationWizardStore store;
    QSignalSpy listChanges(&store, &AppCreationWizardStore::tabsChanged);
    // The shared pointer keeps the item alive after the store drops it, so the spy and the id
    // check at the end stay valid.
    const TabItemPtr first = store.tabs().first();
    QSignalSpy urlChanges(first.get(), &TabItem::urlChanged);

    first->setUrl(u"https://a.example.com"_s);
    EXPECT_EQ(urlChanges.count(), 1);
    EXPECT_EQ(listChanges.count(), 0);

    store.addTab();
    store.removeTab(0);
    store.removeTab(0);
    // Three calls but two changes: the add and the first removal count, while the second removal
    // is refused because one tab is left.
    EXPECT_EQ(listChanges.count(), 2);
    // The tab that remains is the added one, which must have an id of its own.
    EXPECT_NE(store.tabs().first()->id(), first->id());
    EXPECT_FALSE(store.tabs().first()->id().isNull());
}

} // namespace
