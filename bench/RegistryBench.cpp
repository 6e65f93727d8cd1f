// Rewriting one record of a registry that holds 1,000 generated apps.

#include "BenchHome.h"

#include "engine/VKAppTracker.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void rewriteOneRecord(benchmark::State& state)
{
    const BenchHome home;
    QString someID;
    for (int i = 0; i < state.range(0); ++i) {
        someID = VKAppTracker::uuid();
        VKAppTracker::updateAppTracker(someID, u"/home/user/Applications/App %1.app"_s.arg(i));
    }
    int counter = 0;
    for (auto _ : state)
        VKAppTracker::updateAppTracker(someID, u"/home/user/Applications/Renamed %1.app"_s.arg(++counter));
    state.SetLabel(u"%1 records"_s.arg(VKAppTracker::getTracker().size()).toStdString());
}

} // namespace

BENCHMARK(rewriteOneRecord)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
