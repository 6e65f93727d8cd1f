// Rewriting one record of a registry that holds 1,000 generated apps.

#include "engine/VKAppTracker.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void rewriteOneRecord(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QVariantMap registry;
    QString someID;
    for (int i = 0; i < state.range(0); ++i) {
        someID = VKAppTracker::uuid();
        VKAppTracker::updateAppTracker(someID, QStringLiteral("/home/user/Applications/App %1.app").arg(i));
    }
    int counter = 0;
    for (auto _ : state)
        VKAppTracker::updateAppTracker(someID, QStringLiteral("/home/user/Applications/Renamed %1.app").arg(++counter));
    state.SetLabel(QStringLiteral("%1 records").arg(VKAppTracker::getTracker().size()).toStdString());
}

} // namespace

BENCHMARK(rewriteOneRecord)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
