// The export window's list of 1,000 registered apps with their configurations: the time from
// the request until the list has left its loading state (collected in the background, applied
// on the main thread). Row icons are decoded later, by the rows that are drawn.

#include "BenchApps.h"
#include "BenchFigures.h"
#include "BenchHome.h"

#include "ui/export/store/ExportConfigViewModel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int AppCount = 1000;

void exportListLoad(benchmark::State& state)
{
    const BenchHome home;
    BenchApps::writeConfigurations(BenchApps::write(home.path() + u"/Applications"_s, AppCount));
    ExportConfigViewModel model;
    std::vector<double> loads;
    for (auto _ : state) {
        const double start = BenchFigures::nowMs();
        model.loadApps();
        while (model.isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double elapsed = BenchFigures::nowMs() - start;
        state.SetIterationTime(elapsed / 1000.0);
        loads.push_back(elapsed);
        if (model.apps().size() != AppCount) {
            state.SkipWithError("not every app was listed");
            break;
        }
    }
    BenchFigures::report(state, "load", loads);
}

} // namespace

BENCHMARK(exportListLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
