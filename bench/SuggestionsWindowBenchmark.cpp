// The suggestions window with 5,000 entries under "All": one keystroke in the search field,
// from the edit to the visible list and the grid updated (its cards in view built).

#include "BenchHome.h"

#include "ui/suggestions/AppSuggestionsStore.h"
#include "ui/suggestions/AppSuggestionsView.h"
#include "ui/suggestions/SuggestionGrid.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Entries = 5000;

/// Entries over ten groups with descriptions; addresses without a scheme, so the cards in
/// view look up nothing on the network.
void writeResource(const QString& bundle)
{
    const char* const categories[] = {"ai",      "productivity",  "communication", "social",      "design",
                                      "finance", "entertainment", "education",     "development", "other"};
    QVariantList items;
    for (int n = 0; n < Entries; ++n)
        items.append(QVariantMap{{u"name"_s, (n % 2 ? u"site %1"_s : u"Site %1"_s).arg((n * 7919) % 10007)},
                                 {u"url"_s, u"site%1.example.com"_s.arg(n)},
                                 {u"category"_s, QString::fromLatin1(categories[n % 10])},
                                 {u"description"_s, u"Entry %1 of the catalogue"_s.arg(n)},
                                 {u"isPopular"_s, n % 5 == 0}});
    FileUtils::ensureDirectory(bundle + u"/Contents/Resources"_s);
    Plist::writeXml(bundle + u"/Contents/Resources/AppSuggestions.plist"_s,
                    QVariantMap{{u"SuggestionsAll"_s,
                                 QVariantList{QVariantMap{{u"rowName"_s, u"All"_s}, {u"items"_s, items}}}}});
}

void searchKeystroke(benchmark::State& state)
{
    const BenchHome home;
    writeResource(home.path() + u"/Bench.app"_s);
    MainBundle::setBundlePathOverride(home.path() + u"/Bench.app"_s);
    Log::setSink([](Log::Channel, const QString&) {});
    {
        AppSuggestionsView view({});
        view.resize(600, 400);
        view.show();
        QCoreApplication::processEvents();
        view.selectCategory(AppCategory::all);
        // Typing "12" and taking the "2" back, one key at a time: the list changes each time.
        const QString texts[] = {u"1"_s, u"12"_s};
        int key = 0;
        for (auto _ : state) {
            view.searchField()->setText(texts[key++ % 2]);
            benchmark::DoNotOptimize(view.grid()->suggestions().size());
        }
        state.SetLabel(u"%1 entries, %2 shown, %3 cards built"_s.arg(view.store().allSuggestions().size())
                           .arg(view.grid()->suggestions().size())
                           .arg(view.grid()->builtCardCount())
                           .toStdString());
    }
    Log::setSink({});
    MainBundle::setBundlePathOverride({});
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
