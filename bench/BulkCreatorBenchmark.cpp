// The bulk creator's table filled up to 500 rows: the 500th add (the row view made, the table
// reloaded and laid out, the remove-all button and the centring updated), and "Remove All"
// from 500 rows back to one, the dropped row views deleted.

#include "BenchHome.h"

#include "ui/classic/BulkTableView.h"
#include "ui/classic/VKBulkAppsManager.h"

#include "platform/core/Log.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 500;

// The bulk creator's window as far as the rows go.
struct BulkTable
{
    BulkTable()
    {
        window.resize(1000, 600);
        auto* layout = new QVBoxLayout(&window);
        table = new BulkTableView;
        layout->addWidget(table);
        removeAll = new QPushButton(u"Remove All"_s);
        layout->addWidget(removeAll);
        manager.setTableView(table);
        manager.setController(&window);
        manager.setRemoveAllButton(removeAll);
        manager.awakeFromNib();
        window.show();
        QCoreApplication::processEvents();
    }

    void fillTo(int rows)
    {
        if (manager.appCount() == 0)
            manager.reset();
        while (manager.appCount() < rows)
            manager.addAppAction();
        QCoreApplication::processEvents();
    }

    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget window;
    BulkTableView* table = nullptr;
    QPushButton* removeAll = nullptr;
    VKBulkAppsManager manager;
};

// With `painted`, the time until the window has drawn the new row too.
void addFiveHundredthRow(benchmark::State& state, bool painted)
{
    const BenchHome home;
    Log::setSink([](Log::Channel, const QString&) {});
    {
        BulkTable bulk;
        for (auto _ : state) {
            state.PauseTiming();
            bulk.manager.removeAllAppsAction();
            bulk.settle();
            bulk.fillTo(Rows - 1);
            state.ResumeTiming();
            bulk.manager.addAppAction();
            if (painted)
                QCoreApplication::processEvents();
        }
        state.SetLabel(u"%1 rows"_s.arg(bulk.manager.appCount()).toStdString());
    }
    Log::setSink({});
}
BENCHMARK_CAPTURE(addFiveHundredthRow, action, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(addFiveHundredthRow, painted, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void removeAllOfFiveHundred(benchmark::State& state)
{
    const BenchHome home;
    Log::setSink([](Log::Channel, const QString&) {});
    {
        BulkTable bulk;
        for (auto _ : state) {
            state.PauseTiming();
            bulk.fillTo(Rows);
            state.ResumeTiming();
            bulk.manager.removeAllAppsAction();
            bulk.settle();
        }
        state.SetLabel(u"%1 row left"_s.arg(bulk.manager.appCount()).toStdString());
    }
    Log::setSink({});
}
BENCHMARK(removeAllOfFiveHundred)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
