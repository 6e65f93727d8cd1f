// A batch of 100 real outdated generated apps rebuilt through the batch update window's store,
// its pause set to zero, against a plain loop of the engine's rebuild over the same apps. Each
// round makes every app outdated again before each of the two runs; the store's run is timed
// from the button's call to the summary.

#include "BenchFigures.h"
#include "BenchHome.h"
#include "BenchMainBundle.h"

#include "ui/export/store/AppUpdaterStore.h"

#include "engine/ApplicationManager.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int AppCount = 100;

QStringList createApps(const QString& folder)
{
    ApplicationManager manager;
    QStringList bundles;
    for (int i = 0; i < AppCount; ++i) {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(u"Bench %1"_s.arg(i));
        app->setAppURL(u"https://example.com/%1"_s.arg(i));
        app->setCreationPath(folder);
        manager.bulkApps() = {app};
        if (!manager.create(false, [] {}))
            return {};
        bundles << folder + u"/Bench %1.app"_s.arg(i);
    }
    return bundles;
}

void makeOutdated(const QStringList& bundles)
{
    for (const QString& bundle : bundles) {
        Plist::updateDictionaryFile(bundle + u"/Contents/Info.plist"_s, [](QVariantMap& info) {
            info.insert(u"CFBundleShortVersionString"_s, u"0.9"_s);
            return true;
        });
    }
}

void waitUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void batchUpdate(benchmark::State& state)
{
    const BenchHome home;
    MainBundle::setBundlePathOverride(BenchMainBundle::make(home.path()));
    AlertRecorder alerts;
    const QStringList bundles = createApps(home.path() + u"/Applications"_s);
    if (bundles.size() != AppCount) {
        state.SkipWithError("the apps could not be created");
        return;
    }
    const std::shared_ptr<AppUpdaterStore> store = AppUpdaterStore::create();
    store->setPause([](std::chrono::milliseconds) {});

    std::vector<double> batches;
    std::vector<double> loops;
    int reports = 0; // lists the store has taken in
    QObject::connect(store.get(), &AppUpdaterStore::currentVersionChanged, [&reports] { ++reports; });
    for (auto _ : state) {
        makeOutdated(bundles);
        store->loadApps();
        waitUntil([&reports, expected = reports + 1] { return reports >= expected; });

        const qsizetype summaries = alerts.alerts().size();
        const int reportsBefore = reports;
        const double start = BenchFigures::nowMs();
        store->updateAllApps();
        waitUntil([&] { return alerts.alerts().size() > summaries; });
        const double batch = BenchFigures::nowMs() - start;
        if (store->updatedCount() != AppCount) {
            state.SkipWithError("not every app was rebuilt");
            break;
        }
        // The list the store reads after its summary, before the apps change again.
        waitUntil([&] { return reports > reportsBefore; });

        makeOutdated(bundles);
        const double loopStart = BenchFigures::nowMs();
        for (const QString& bundle : bundles)
            VKUpdaterHelper::updateApp(bundle);
        const double loop = BenchFigures::nowMs() - loopStart;

        state.SetIterationTime(batch / 1000.0);
        batches.push_back(batch);
        loops.push_back(loop);
    }
    BenchFigures::report(state, "store_batch", batches);
    BenchFigures::report(state, "plain_loop", loops);
    BenchFigures::reportRatio(state, batches, loops);
    MainBundle::setBundlePathOverride(QString());
}

} // namespace

BENCHMARK(batchUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
