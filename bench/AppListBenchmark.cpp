// Loading the list of generated apps when the registry holds 250 to 1,000 of them: warm, and
// with the data of the apps' files out of the page cache, as after a restart.

#include "BenchApps.h"
#include "BenchHome.h"

#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"

#include <QDirIterator>
#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Asks the kernel to drop the cached data of one file; false when it cannot.
bool evict(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

// Drops the data of every file the list reads: the registry and the apps' bundles. Only these
// files, so benchmarks that others run on the machine keep their caches; folder entries and
// inodes stay cached, which only the machine-wide drop (as root) would clear.
bool evictAppFiles(const QString& home)
{
    bool all = evict(VKAppTracker::trackerPath());
    QDirIterator it(home + u"/Applications"_s, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all = evict(it.next()) && all;
    return all;
}

// Arguments: the number of apps, and 1 to load with the files' data out of the cache.
void loadAppList(benchmark::State& state)
{
    const bool cold = state.range(1) != 0;
    const BenchHome home;
    BenchApps::write(home.path() + u"/Applications"_s, int(state.range(0)));
    VKRecentAppsManager manager;
    qsizetype items = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            const bool evicted = evictAppFiles(home.path());
            state.ResumeTiming();
            if (!evicted) {
                state.SkipWithError("this file system does not let the page cache be dropped for a file");
                break;
            }
        }
        items = manager.loadAppItems().size();
        benchmark::DoNotOptimize(items);
    }
    state.SetComplexityN(state.range(0));
    state.SetLabel(
        u"%1 items%2"_s.arg(items).arg(cold ? u", file data not cached"_s : QString()).toStdString());
}

} // namespace

BENCHMARK(loadAppList)
    ->ArgNames({"apps", "cold"})
    ->Args({250, 0})
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(loadAppList)
    ->ArgNames({"apps", "cold"})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
