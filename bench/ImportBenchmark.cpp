// An import file of about 100,000 entries that are no apps (3 MB; the most that a file within
// the property-list limits holds): the time from the import's start to its report of the
// skipped entries on screen (the alert window shown and drawn once, then closed), and the same
// import with the alert recorded instead of shown, which is the engine's share of it.

#include "BenchHome.h"

#include "engine/VKImporter.h"

#include "platform/base/PlistLimits.h"
#include "platform/core/Log.h"
#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"
#include "platform/widgets/WidgetPresenters.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Each entry is a key and a value, inside one dictionary.
constexpr int Entries = int((PlistLimits::ImportTree.nodes - 1) / 2);

// Keys as an export names its records, values that are no record of an app.
QString writeFileOfNoApps(const QString& folder)
{
    QVariantMap entries;
    for (int i = 0; i < Entries; ++i)
        entries.insert(u"%1"_s.arg(i, 8, 10, QLatin1Char('0')), true);
    const QString path = folder + u"/no-apps.tessavine"_s;
    Plist::writeXml(path, entries);
    return path;
}

void importUntilTheReport(benchmark::State& state, bool shown)
{
    const BenchHome home;
    Log::setSink([](Log::Channel, const QString&) {});
    const QString path = writeFileOfNoApps(home.path());
    if (shown)
        WidgetPresenters::install();
    qint64 lines = 0;
    for (auto _ : state) {
        QString informative;
        if (shown) {
            // Runs in the alert's own event loop, once the window is up: drawn once, then closed.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                QCoreApplication::processEvents();
                informative = box->informativeText();
                box->done(0);
            });
            VKImporter::importFile(path);
        } else {
            AlertRecorder alerts;
            VKImporter::importFile(path);
            if (!alerts.alerts().isEmpty())
                informative = alerts.alerts().constLast().informativeText;
        }
        lines = informative.count(QLatin1Char('\n')) + (informative.isEmpty() ? 0 : 1);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.counters["report_lines"] = double(lines);
    Log::setSink({});
}
BENCHMARK_CAPTURE(importUntilTheReport, recorded, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(importUntilTheReport, shown, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
