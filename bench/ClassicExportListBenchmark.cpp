// The classic export list of 1,000 registered apps with their configurations: the time from
// the request until the window is shown and drawn with its rows (the registry read, each
// bundle and configuration looked for, the rows in view made). The target is 500 ms.

#include "BenchApps.h"
#include "BenchFigures.h"
#include "BenchHome.h"

#include "ui/classic/ClassicTableView.h"
#include "ui/classic/VKExporterController.h"

#include <QApplication>
#include <QDialog>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int AppCount = 1000;

void classicExportListOpen(benchmark::State& state)
{
    const BenchHome home;
    BenchApps::writeConfigurations(BenchApps::write(home.path() + u"/Applications"_s, AppCount));
    std::vector<double> opens;
    for (auto _ : state) {
        const double start = BenchFigures::nowMs();
        QDialog* window = VKExporterController::makeWindow();
        window->show();
        // Drawn once, as the window system would ask for it.
        QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
        window->render(&frame);
        const double elapsed = BenchFigures::nowMs() - start;
        state.SetIterationTime(elapsed / 1000.0);
        opens.push_back(elapsed);
        const auto* list = window->findChild<VKExporterController*>();
        const bool complete = list && list->exctentionslist()->numberOfRows() == AppCount;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!complete) {
            state.SkipWithError("not every app was listed");
            break;
        }
    }
    BenchFigures::report(state, "open", opens);
}

} // namespace

BENCHMARK(classicExportListOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
