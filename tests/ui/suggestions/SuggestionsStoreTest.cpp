/*
 * Checks what AppSuggestionsStore makes of its loaded items: groups by category, the list for the
 * selected category, the categories on offer, and how all of this is rebuilt. Two sources feed the
 * store, the installed resource and the catalogue list that CatalogueStandIn supplies; it reads
 * both on construction and again on each "AppItemsDidLoad" notification. The filter tests switch
 * the selection on one store, while the reload tests change a source, post the notification and
 * compare the lists.
 */
#include "SuggestionsTestSupport.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace SuggestionsTestSupport;

namespace {

/// An item with an explicit category, popular or not.
QVariantMap entry(const QString& name, const char* category, bool popular = false)
{
    // The address follows from the name, so entries with different names never share one.
    return item(name, u"https://example.com/"_s + name,
                {{u"category"_s, QString::fromLatin1(category)}, {u"isPopular"_s, popular}});
}

// The list depends on the store's selection, so that is set first; it stays set after the call.
QStringList filtered(AppSuggestionsStore& store, AppCategory category)
{
    store.setSelectedCategory(category);
    return names(store.filteredSuggestions());
}

using StoreTest = SuggestionsTest;

TEST_F(StoreTest, EmptyCatalogue)
{
    // An empty root is a usable resource, so the built-in suggestions stay out and the store is
    // really empty.
    installResource(QVariantMap{});
    const CatalogueStandIn catalogue;
    AppSuggestionsStore store;
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.selectedCategory(), AppCategory::popular);
    // These two are on offer even when there is nothing to show.
    EXPECT_EQ(store.availableCategories(), (QList<AppCategory>{AppCategory::popular, AppCategory::all}));
    EXPECT_TRUE(store.categorizedSuggestions().isEmpty());
    for (AppCategory category : AppCategory::allCases())
        EXPECT_TRUE(filtered(store, category).isEmpty()) << category.rawValue().toStdString();
}

// A group and the whole lists sort by different rules, so each case states the expected order for
// both.
TEST_F(StoreTest, OrderOfGroupsAndOfTheWholeLists)
{
    struct Case
    {
        const char* what;
        QVariantList items;
        // Popular entries come first, then names ignoring case; equal names keep the order of the
        // resource.
        QStringList group;   // the design group
        QStringList all;     // under all
        QStringList popular; // under popular
    };
    // Plain order puts capitals first: "Mail" (M is 0x4D), "beta" (0x62), "mail" (0x6D). The last
    // case separates code points from UTF-16 units: U+1F600 is stored starting with 0xD83D, which
    // is below 0xFF21, so a comparison by units would put "Smile" before "Wide".
    const Case cases[] = {
        {"popular first in a group only",
         {entry(u"Zeta"_s, "design", true), entry(u"Alpha"_s, "design")},
         {u"Zeta"_s, u"Alpha"_s},
         {u"Alpha"_s, u"Zeta"_s},
         {u"Zeta"_s}},
        {"case ignored in a group, not under all",
         {entry(u"Zulu"_s, "design"), entry(u"alpha"_s, "design")},
         {u"alpha"_s, u"Zulu"_s},
         {u"Zulu"_s, u"alpha"_s},
         {}},
        {"equal names keep their order in a group",
         {entry(u"mail"_s, "design"), entry(u"Mail"_s, "design"), entry(u"beta"_s, "design")},
         {u"beta"_s, u"mail"_s, u"Mail"_s},
         {u"Mail"_s, u"beta"_s, u"mail"_s},
         {}},
        {"plain order is by code point",
         {entry(u"\U0001F600 Smile"_s, "finance", true), entry(u"\uFF21 Wide"_s, "finance", true),
          entry(u"Plain"_s, "finance", true)},
         {},
         {u"Plain"_s, u"\uFF21 Wide"_s, u"\U0001F600 Smile"_s},
         {u"Plain"_s, u"\uFF21 Wide"_s, u"\U0001F600 Smile"_s}},
    };
    for (const Case& test : cases) {
        TestEnvironment::resetHome();
        installResource(allSection({row(u"Other"_s, test.items)}));
        AppSuggestionsStore store;
        EXPECT_EQ(filtered(store, AppCategory::design), test.group) << test.what;
        // The group and the filtered list must agree, order included.
        EXPECT_EQ(names(store.categorizedSuggestions().value(AppCategory::design)), test.group) << test.what;
        EXPECT_EQ(filtered(store, AppCategory::all), test.all) << test.what;
        EXPECT_EQ(filtered(store, AppCategory::popular), test.popular) << test.what;
    }
}

// The popular list goes by the flag, not by the category text: "Flagless" has the category popular
// but appears only under all, while "Ledger" appears under both popular and finance.
TEST_F(StoreTest, PopularFlagDecidesThePopularList)
{
    installResource(allSection({row(u"Other"_s, {
                                                    entry(u"Flagless"_s, "popular"),
                                                    entry(u"Ledger"_s, "finance", true),
                                                    entry(u"Canvas"_s, "design"),
                                                })}));
    AppSuggestionsStore store;
    EXPECT_EQ(filtered(store, AppCategory::popular), QStringList{u"Ledger"_s});
    EXPECT_EQ(filtered(store, AppCategory::finance), QStringList{u"Ledger"_s});
    EXPECT_EQ(filtered(store, AppCategory::all), (QStringList{u"Canvas"_s, u"Flagless"_s, u"Ledger"_s}));
    EXPECT_EQ(filtered(store, AppCategory::workspaces), QStringList());
    // Design comes before finance although "Ledger" precedes "Canvas" in the resource, so the
    // order is not that of the items. The category popular is listed once.
    EXPECT_EQ(store.availableCategories(), (QList<AppCategory>{AppCategory::popular, AppCategory::all,
                                                               AppCategory::design, AppCategory::finance}));
}

TEST_F(StoreTest, EveryLoadRepublishesAndReportsLoading)
{
    installResource(allSection({row(u"AI"_s, {item(u"Bot"_s, u"https://bot.example.com"_s)})}));
    const CatalogueStandIn catalogue;
    AppSuggestionsStore store;
    // The spies are attached after the constructor's own load, so they count the reload alone.
    QSignalSpy suggestions(&store, &AppSuggestionsStore::suggestionsChanged);
    QSignalSpy groups(&store, &AppSuggestionsStore::categorizedSuggestionsChanged);
    QList<bool> loading;
    // The value is read inside the handler, at the moment of the change; reading it afterwards
    // would show only the final false.
    QObject::connect(&store, &AppSuggestionsStore::isLoadingChanged, &store,
                     [&] { loading.append(store.isLoading()); });
    NotificationCenter::defaultCenter().post(u"AppItemsDidLoad"_s);
    // Loading is reported once around both sources, not once for each.
    EXPECT_EQ(loading, (QList<bool>{true, false}));
    // The resource, then the (empty) catalogue: both publish.
    EXPECT_EQ(suggestions.count(), 2);
    EXPECT_EQ(groups.count(), 2);
}

// Every reload starts again from the resource and then appends the catalogue, instead of adding to
// the old lists.
TEST_F(StoreTest, ReloadsRebuildWithoutDuplicatesAndKeepTheSelection)
{
    installResource(allSection({row(u"AI"_s, {item(u"Bot"_s, u"https://bot.example.com"_s)})}));
    CatalogueStandIn catalogue(
        CatalogueItemsSource::Items{catalogueItem(u"Tube"_s, u"https://youtube.example.com"_s)});
    AppSuggestionsStore store;
    // A selection other than the initial popular, so that a reset by a reload would be noticed.
    store.setSelectedCategory(AppCategory::entertainment);
    ASSERT_EQ(names(store.allSuggestions()), (QStringList{u"Bot"_s, u"Tube"_s}));

    // The store reads the delegate's list, whatever the notification carries.
    catalogue.set(CatalogueItemsSource::Items{catalogueItem(u"Tube"_s, u"https://youtube.example.com"_s),
                                              catalogueItem(u"Pad"_s, u"https://pad.example.com"_s)});
    // Posted twice in a row: entries added on top of the old ones would show up as duplicates.
    NotificationCenter::defaultCenter().post(u"AppItemsDidLoad"_s, u"unrelated"_s);
    NotificationCenter::defaultCenter().post(u"AppItemsDidLoad"_s);
    EXPECT_EQ(names(store.allSuggestions()), (QStringList{u"Bot"_s, u"Tube"_s, u"Pad"_s}));
    EXPECT_EQ(store.suggestions(), store.allSuggestions());
    EXPECT_EQ(store.selectedCategory(), AppCategory::entertainment);
    EXPECT_FALSE(store.isLoading());

    // A later resource replaces everything, and the catalogue is appended again.
    installResource(allSection({row(u"Design"_s, {item(u"Canvas"_s, u"https://canvas.example.com"_s)})}));
    NotificationCenter::defaultCenter().post(u"AppItemsDidLoad"_s);
    EXPECT_EQ(names(store.allSuggestions()), (QStringList{u"Canvas"_s, u"Tube"_s, u"Pad"_s}));
}

TEST_F(StoreTest, NotificationFromAnotherThreadArrivesOnTheMainThread)
{
    installResource(QVariantMap{});
    CatalogueStandIn catalogue;
    AppSuggestionsStore store;
    // Changed after the store has loaded, so "Pad" can only arrive through the notification.
    catalogue.set(CatalogueItemsSource::Items{catalogueItem(u"Pad"_s, u"https://pad.example.com"_s)});
    QThread* poster = QThread::create([] { NotificationCenter::defaultCenter().post(u"AppItemsDidLoad"_s); });
    poster->start();
    // The post is finished before the main thread goes on, and the main event loop does not run in
    // the meantime. The reload is therefore awaited below by processing events.
    poster->wait();
    delete poster;
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return store.allSuggestions().size() == 1; }));
}

// The store must stop listening when it is destroyed; a handler left behind would read the source
// again.
TEST_F(StoreTest, NotificationAfterTheStoreIsGoneDoesNothing)
{
    installResource(QVariantMap{});
    // Counts how often the source is asked; the constructor accounts for the first read.
    int reads = 0;
    CatalogueItemsSource::install([&reads] {
        ++reads;
        return std::optional<CatalogueItemsSource::Items>(CatalogueItemsSource::Items());
    });
    {
        const AppSuggestionsStore store;
        EXPECT_EQ(reads, 1);
    }
    const LogCapture log;
    NotificationCenter::defaultCenter().post(u"AppItemsDidLoad"_s);
    EXPECT_EQ(reads, 1);
    // No log line either, so no load was started from the resource.
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
