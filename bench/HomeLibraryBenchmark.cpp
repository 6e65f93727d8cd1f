// The home window's library with generated apps (1,000, or 4,000 to show that the drawing
// follows the rows in view, not the rows the filter keeps): one keystroke in the search field,
// through the store's filter run, to the pane drawn again with its rows, the list sorted by
// name (by_date 0) or by date (1). The target is one frame, 16 ms, for the slowest keystroke
// with 1,000 apps.
// Each keystroke's wall time and its processor time on this thread are reported (median,
// fastest, slowest): on a busy machine the wall time is mostly waiting for a processor.
// The keystrokes come back to back, faster than the list's cross-fade ends, as a fast
// typist's do; "snapshots" counts the fading pictures left over the pane at the end.

#include "BenchApps.h"
#include "BenchFigures.h"
#include "BenchHome.h"

#include "ui/home/AppLibraryList.h"
#include "ui/home/AppLibraryPanel.h"
#include "ui/home/HomescreenView.h"
#include "ui/home/store/HomescreenStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

void press(QWidget* target, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// The processor time of this thread: the keystroke's own work, which waits for no other
// process on a busy machine.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

void searchKeystroke(benchmark::State& state)
{
    BenchHome home;
    const int appCount = int(state.range(1));
    BenchApps::write(home.path() + u"/Applications"_s, appCount);
    HomescreenView view;
    view.resize(750, 500);
    view.show();
    QCoreApplication::processEvents();
    if (view.store()->apps().size() != appCount) {
        state.SkipWithError("the list is incomplete");
        return;
    }
    if (state.range(0) == 1) {
        view.store()->setSortOrder(HomescreenStore::AppSortOrder::date);
        view.store()->applyFilters();
        QCoreApplication::processEvents();
    }
    QLineEdit* field = view.appLibraryPanel()->searchField();
    field->setFocus();
    QWidget* column = view.libraryColumn();
    AppLibraryList* list = view.appLibraryPanel()->list();

    bool typed = false;
    qint64 slowestNs = 0;
    std::vector<double> keystrokes;
    std::vector<double> keystrokeCpu;
    qsizetype mostRows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        // "7" narrows the list, Backspace brings every app back.
        if (typed)
            press(field, Qt::Key_Backspace, QString());
        else
            press(field, Qt::Key_7, u"7"_s);
        typed = !typed;
        column->repaint();
        slowestNs = std::max(slowestNs, timer.nsecsElapsed());
        keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
        keystrokeCpu.push_back(threadCpuMs() - cpuStart);
        mostRows = std::max(mostRows, list->builtRows().size());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = double(slowestNs) / 1e6;
    BenchFigures::report(state, "keystroke", keystrokes);
    BenchFigures::report(state, "keystroke_cpu", keystrokeCpu);
    state.counters["row_widgets"] = double(mostRows);
    state.counters["snapshots"] = double(view.findChildren<QWidget*>(u"crossFadeSnapshot"_s).size());
}

} // namespace

BENCHMARK(searchKeystroke)
    ->ArgNames({"by_date", "apps"})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Args({0, 4000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
