// The start-up pass over 1,000 registered apps in ~/Applications, and the count of the
// generated apps there that decides the update offer.

#include "BenchApps.h"
#include "BenchHome.h"

#include "shell/GeneratedAppCount.h"
#include "shell/RetiredExtensionPass.h"

#include "engine/GeneratedAppInfo.h"
#include "engine/RetiredExtension.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"

#include <benchmark/benchmark.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

constexpr int RetiredEvery = 100;

// The apps as the generator leaves them, with the folders of their Resources; every hundredth
// still holds the retired extension's folder.
void writeApps(const QString& folder, int count)
{
    BenchApps::write(folder, count);
    const QString retired = RetiredExtension::identifier();
    for (int i = 0; i < count; ++i) {
        const QString name = u"App %1"_s.arg(i);
        const QString bundle = folder + QLatin1Char('/') + name + u".app"_s;
        QVariantMap info = GeneratedAppInfo::read(bundle);
        info.insert(u"CFBundleIdentifier"_s, GeneratedAppInfo::identifierForAppName(name));
        Plist::writeXml(GeneratedAppInfo::path(bundle), info);
        const QString resources = bundle + u"/Contents/Resources/"_s;
        for (const char* part :
             {"Nestlet.app/Contents", "TessavineHelper.app/Contents", "Tessavine_Extension"})
            FileUtils::ensureDirectory(resources + QLatin1String(part));
        if (i % RetiredEvery == 0)
            FileUtils::ensureDirectory(resources + retired);
    }
}

void migrationPassAndCount(benchmark::State& state)
{
    const BenchHome home;
    const int count = int(state.range(0));
    writeApps(Paths::defaultApplicationsFolder(), count);
    // The rebuilds themselves are the rebuild's own cost; the pass is timed up to them.
    std::atomic<int> rebuilds{0};
    int counted = 0;
    for (auto _ : state) {
        RetiredExtensionPass::run([&rebuilds](const QString&) {
            ++rebuilds;
            return true;
        });
        counted = GeneratedAppCount::inFolder(Paths::defaultApplicationsFolder());
        benchmark::DoNotOptimize(counted);
    }
    state.SetLabel(u"%1 apps counted, %2 rebuilds per pass"_s.arg(counted)
                       .arg(double(rebuilds) / double(state.iterations()))
                       .toStdString());
}

// The two parts alone, to see where the time goes.
void migrationPassAlone(benchmark::State& state)
{
    const BenchHome home;
    writeApps(Paths::defaultApplicationsFolder(), int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RetiredExtensionPass::run([](const QString&) { return true; }));
}

void countAlone(benchmark::State& state)
{
    const BenchHome home;
    writeApps(Paths::defaultApplicationsFolder(), int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneratedAppCount::inFolder(Paths::defaultApplicationsFolder()));
}

} // namespace

BENCHMARK(migrationPassAndCount)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(migrationPassAlone)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(countAlone)->Arg(1000)->Unit(benchmark::kMillisecond);
