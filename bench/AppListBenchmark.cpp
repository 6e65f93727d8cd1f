// Loading the list of generated apps when the registry holds 250 to 1,000 of them.

#include "BenchHome.h"

#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

/// Writes the apps the way the generator leaves them on disk: an executable, Info.plist and
/// a launcher script each, every second one tabbed.
void writeApps(const QString& folder, int count)
{
    QVariantMap tracker;
    for (int i = 0; i < count; ++i) {
        const QString name = u"App %1"_s.arg(i);
        const QString bundle = folder + QLatin1Char('/') + name + u".app"_s;
        const QString appID = VKAppTracker::uuid();
        const bool tabbed = i % 2 == 1;
        VKTabList tabs;
        if (tabbed)
            tabs << VKTabModel::initWithUrlString(u"https://a.example.com/%1"_s.arg(i))
                 << VKTabModel::initWithUrlString(u"https://b.example.com/%1"_s.arg(i));
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            name, u"https://example.com/%1"_s.arg(i), u"chrome"_s, tabbed, false, false, tabs, appID,
            QString(), i % 3 == 0);
        FileUtils::ensureDirectory(bundle + u"/Contents/MacOS"_s);
        FileUtils::ensureDirectory(bundle + u"/Contents/Resources"_s);
        FileUtils::writeAtomically(bundle + u"/Contents/MacOS/"_s + name, "#!/bin/sh\n");
        FileUtils::writeAtomically(bundle + u"/Contents/Resources/script"_s, script.toUtf8());
        Plist::writeXml(
            bundle + u"/Contents/Info.plist"_s,
            QVariantMap{{u"CFBundleExecutable"_s, name}, {u"CFBundleIconFile"_s, u"icon.icns"_s}});
        tracker.insert(appID, QVariantMap{{u"appID"_s, appID}, {u"appPath"_s, bundle}});
    }
    VKAppTracker::setupConfig();
    Plist::writeXml(VKAppTracker::trackerPath(), tracker);
}

void loadAppList(benchmark::State& state)
{
    const BenchHome home;
    writeApps(home.path() + u"/Applications"_s, int(state.range(0)));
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
