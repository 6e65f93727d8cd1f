// The suggestions catalogue with 5,000 entries: 4,000 from the resource, 1,000 downloaded.

#include "BenchHome.h"

#include "ui/suggestions/AppSuggestionsStore.h"
#include "ui/suggestions/CatalogueItemsSource.h"

#include "engine/VKBulkApp.h"
#include "engine/VKEditorItem.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Plist.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Divides evenly by the ten rows, 400 entries each; a remainder would be dropped by the integer
// division in writeResource.
constexpr int ResourceEntries = 4000;
constexpr int DownloadedEntries = 1000;

// Each name serves twice: as the row's name and as the category of its entries.
const char* const RowNames[] = {"Popular Apps", "AI",      "Productivity",  "Communication", "Social Media",
                                "Design",       "Finance", "Entertainment", "Education",     "Development"};

/// A bundle whose resource holds the entries in ten rows, every fifth one popular, with a
/// few templates; names mix cases so that the sorts have work to do.
void writeResource(const QString& bundle)
{
    QVariantList rows;
    const int perRow = ResourceEntries / int(std::size(RowNames));
    for (int r = 0; r < int(std::size(RowNames)); ++r) {
        QVariantList items;
        for (int i = 0; i < perRow; ++i) {
            // Numbers the entries across all rows, so addresses stay unique: row 3, entry 5 is 3 *
            // 400 + 5 = 1205.
            const int n = r * perRow + i;
            // 10007 is prime and larger than the entry count, so the product modulo it gives each
            // entry a different number in scattered order: n = 0, 1, 2 become "Site 0", "site
            // 7919" and "Site 5831".
            const QString name = (n % 2 ? u"site %1"_s : u"Site %1"_s).arg((n * 7919) % 10007);
            items.append(QVariantMap{{u"name"_s, name},
                                     {u"url"_s, u"https://site%1.example.com"_s.arg(n)},
                                     {u"category"_s, u"%1"_s.arg(RowNames[r])},
                                     {u"description"_s, u"Entry %1"_s.arg(n)},
                                     {u"isPopular"_s, n % 5 == 0}});
        }
        rows.append(QVariantMap{{u"rowName"_s, QString::fromLatin1(RowNames[r])}, {u"items"_s, items}});
    }
    QVariantMap templates;
    for (int t = 0; t < 3; ++t)
        templates.insert(
            u"t%1"_s.arg(t),
            QVariantMap{{u"name"_s, u"Template %1"_s.arg(t)},
                        {u"tabs"_s, QVariantList{QVariantMap{{u"url"_s, u"https://a.example.com"_s}}}}});
    // The folder has to exist before the property list is written into it.
    FileUtils::ensureDirectory(bundle + u"/Contents/Resources"_s);
    Plist::writeXml(bundle + u"/Contents/Resources/AppSuggestions.plist"_s,
                    QVariantMap{{u"Templates"_s, templates}, {u"SuggestionsAll"_s, rows}});
}

CatalogueItemsSource::Items downloadedItems()
{
    const char* const words[] = {"Chat", "Slack", "Notes", "Tube", "Pixel", "Ledger", "Board", "Course"};
    CatalogueItemsSource::Items items;
    for (int i = 0; i < DownloadedEntries; ++i) {
        auto app = std::make_shared<VKBulkApp>();
        // The eight words repeat, 125 times each, and the running number keeps the names distinct:
        // entries 0 and 8 are "Chat 0" and "Chat 8". The addresses are under example.org, so none
        // equals an address from the resource.
        app->setAppName(u"%1 %2"_s.arg(QLatin1String(words[i % 8])).arg(i));
        app->setAppURL(u"https://download%1.example.org"_s.arg(i));
        auto item = std::make_shared<VKEditorItem>();
        item->setAppItem(app);
        items.append(item);
    }
    return items;
}

/// The resource and the downloaded list in place, log lines dropped, for one benchmark.
class CatalogueFixture final
{
public:
    CatalogueFixture()
    {
        writeResource(m_home.path() + u"/Bench.app"_s);
        MainBundle::setBundlePathOverride(m_home.path() + u"/Bench.app"_s);
        // The list is built once, when the source is installed; each call returns a copy of that
        // captured list, so building the entries is not part of a timed reload.
        CatalogueItemsSource::install([items = downloadedItems()] { return std::optional(items); });
        Log::setSink([](Log::Channel, const QString&) {});
    }
    // The body runs before m_home is destroyed, so the bundle override is gone before the folder
    // it points into.
    ~CatalogueFixture()
    {
        Log::setSink({});
        CatalogueItemsSource::install({});
        MainBundle::setBundlePathOverride({});
    }

private:
    BenchHome m_home;
};

/// What "AppItemsDidLoad" sets off: the resource read again and the download merged.
void fullReload(benchmark::State& state)
{
    // Declared before the store, so the store is created with the resource and the download in
    // place and is destroyed before they are withdrawn.
    const CatalogueFixture fixture;
    AppSuggestionsStore store;
    for (auto _ : state) {
        NotificationCenter::defaultCenter().post(u"AppItemsDidLoad"_s);
        benchmark::DoNotOptimize(store.categorizedSuggestions().size());
    }
    state.SetLabel(u"%1 entries"_s.arg(store.allSuggestions().size()).toStdString());
}
BENCHMARK(fullReload)->Unit(benchmark::kMillisecond);

// Times the filtered list alone: the store is built and the category chosen before the loop, and
// the label reuses the size from the last round.
void filteredAll(benchmark::State& state)
{
    const CatalogueFixture fixture;
    AppSuggestionsStore store;
    store.setSelectedCategory(AppCategory::all);
    qsizetype shown = 0;
    for (auto _ : state) {
        shown = store.filteredSuggestions().size();
        benchmark::DoNotOptimize(shown);
    }
    state.SetLabel(u"%1 entries"_s.arg(shown).toStdString());
}
BENCHMARK(filteredAll)->Unit(benchmark::kMillisecond);

} // namespace
