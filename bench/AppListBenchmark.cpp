// Loading the list of generated apps when the registry holds 250 to 1,000 of them.

#include "BenchApps.h"
#include "BenchHome.h"

#include "engine/VKRecentAppsManager.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void loadAppList(benchmark::State& state)
{
    const BenchHome home;
    BenchApps::write(home.path() + u"/Applications"_s, int(state.range(0)));
    VKRecentAppsManager manager;
    qsizetype items = 0;
    for (auto _ : state) {
        items = manager.loadAppItems().size();
        benchmark::DoNotOptimize(items);
    }
    state.SetComplexityN(state.range(0));
    state.SetLabel(u"%1 items"_s.arg(items).toStdString());
}

} // namespace

BENCHMARK(loadAppList)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
