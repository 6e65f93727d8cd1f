// The home screen's list of 1,000 generated apps, each with a real per-app configuration
// that carries a 512-pixel icon: the first load, a reload and the library's filter runs.

#include "BenchApps.h"
#include "BenchHome.h"

#include "ui/home/store/AppConfigFlags.h"
#include "ui/home/store/HomescreenStore.h"

#include "engine/AppConfigFile.h"
#include "platform/gui/Image.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int AppCount = 1000;

// A 512-pixel icon of noise, so its TIFF form does not shrink: about 1.4 MB of base64 text.
QString iconText()
{
    QImage image(512, 512, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return QString::fromLatin1(Image(image).tiffRepresentation().toBase64());
}

// The apps of BenchApps, each with its configuration; every third one incognito.
void writeApps(const QString& folder)
{
    const QString icon = iconText();
    const QStringList appIDs = BenchApps::write(folder, AppCount);
    for (int i = 0; i < appIDs.size(); ++i) {
        AppConfigFile::write(appIDs[i], {{AppConfigFile::AppName, u"App %1"_s.arg(i)},
                                         {AppConfigFile::AppURL, u"https://example.com/%1"_s.arg(i)},
                                         {AppConfigFile::NeedTab, i % 2 == 1},
                                         {AppConfigFile::UseIncognito, i % 3 == 0},
                                         {AppConfigFile::RegisterAsBrowser, false},
                                         {AppConfigFile::IsWhitelistingEnabled, false},
                                         {AppConfigFile::ApplicationType, qint64(0)},
                                         {AppConfigFile::AppIcon, icon}});
    }
}

// One home with the apps and one store, shared by the benchmarks below in their order.
struct Fixture
{
    BenchHome home;
    std::unique_ptr<HomescreenStore> store;
    qint64 firstLoadMs = 0;

    Fixture()
    {
        writeApps(home.path() + u"/Applications"_s);
        QElapsedTimer timer;
        timer.start();
        store = std::make_unique<HomescreenStore>();
        firstLoadMs = timer.elapsed();
    }

    static Fixture& shared()
    {
        static Fixture fixture;
        return fixture;
    }
};

void firstLoad(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.store->apps().size());
    state.counters["first_load_ms"] = double(fixture.firstLoadMs);
    state.counters["config_reads"] = AppConfigFlags::fileReads();
}

void reload(benchmark::State& state)
{
    HomescreenStore& store = *Fixture::shared().store;
    for (auto _ : state)
        store.loadApps();
    int decoded = 0;
    for (const TessavineApp& app : store.apps())
        decoded += app.iconImage.isLoaded() ? 1 : 0;
    if (store.apps().size() != AppCount || decoded != 0)
        state.SkipWithError("the list is incomplete or icons were decoded");
    state.counters["apps"] = double(store.apps().size());
    state.counters["config_reads"] = AppConfigFlags::fileReads();
}

void applyFilters(benchmark::State& state, const QString& search, HomescreenStore::AppSortOrder order)
{
    HomescreenStore& store = *Fixture::shared().store;
    store.setSearchText(search);
    store.setSortOrder(order);
    for (auto _ : state)
        store.applyFilters();
    state.counters["shown"] = double(store.filteredApps().size());
    store.setSearchText({});
}

} // namespace

BENCHMARK(firstLoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(reload)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(applyFilters, search, u"app 1"_s, HomescreenStore::AppSortOrder::name)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(applyFilters, name, QString(), HomescreenStore::AppSortOrder::name)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(applyFilters, date, QString(), HomescreenStore::AppSortOrder::date)
    ->Unit(benchmark::kMillisecond);
