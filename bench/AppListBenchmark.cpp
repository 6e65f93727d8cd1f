// Loading the list of generated apps when the registry holds 250 to 1,000 of them.

#include "BenchHome.h"

#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <benchmark/benchmark.h>

namespace {

/// Writes the apps the way the generator leaves them on disk: an executable, Info.plist and
/// a launcher script each, every second one tabbed.
void writeApps(const QString& folder, int count)
{
    QVariantMap tracker;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("App %1").arg(i);
        const QString bundle = folder + QLatin1Char('/') + name + QStringLiteral(".app");
        const QString appID = VKAppTracker::uuid();
        const bool tabbed = i % 2 == 1;
        VKTabList tabs;
        if (tabbed)
            tabs << VKTabModel::initWithUrlString(QStringLiteral("https://a.example.com/%1").arg(i))
                 << VKTabModel::initWithUrlString(QStringLiteral("https://b.example.com/%1").arg(i));
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            name, QStringLiteral("https://example.com/%1").arg(i), QStringLiteral("chrome"), tabbed, false,
            false, tabs, appID, QString(), i % 3 == 0);
        FileUtils::ensureDirectory(bundle + QStringLiteral("/Contents/MacOS"));
        FileUtils::ensureDirectory(bundle + QStringLiteral("/Contents/Resources"));
        FileUtils::writeAtomically(bundle + QStringLiteral("/Contents/MacOS/") + name, "#!/bin/sh\n");
        FileUtils::writeAtomically(bundle + QStringLiteral("/Contents/Resources/script"), script.toUtf8());
        Plist::writeXml(bundle + QStringLiteral("/Contents/Info.plist"),
                        QVariantMap{{QStringLiteral("CFBundleExecutable"), name},
                                    {QStringLiteral("CFBundleIconFile"), QStringLiteral("icon.icns")}});
        tracker.insert(appID,
                       QVariantMap{{QStringLiteral("appID"), appID}, {QStringLiteral("appPath"), bundle}});
    }
    VKAppTracker::setupConfig();
    Plist::writeXml(VKAppTracker::trackerPath(), tracker);
}

void loadAppList(benchmark::State& state)
{
    const BenchHome home;
    writeApps(home.path() + QStringLiteral("/Applications"), int(state.range(0)));
    VKRecentAppsManager manager;
    qsizetype items = 0;
    for (auto _ : state) {
        items = manager.loadAppItems().size();
        benchmark::DoNotOptimize(items);
    }
    state.SetComplexityN(state.range(0));
    state.SetLabel(QStringLiteral("%1 items").arg(items).toStdString());
}

} // namespace

BENCHMARK(loadAppList)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
