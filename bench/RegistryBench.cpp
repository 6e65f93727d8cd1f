// Rewriting one record of a registry that holds 1,000 generated apps, against the least any
// such rewrite costs: reading the file, writing it whole to a temporary file, syncing it and
// renaming it into place, done with plain system calls on the same file in the same rounds.

#include "BenchFigures.h"
#include "BenchHome.h"

#include "engine/VKAppTracker.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Read, write to "<file>.copy", fsync, rename over a second copy: the floor of a durable rewrite.
bool plainRewrite(const QByteArray& path, const QByteArray& target)
{
    const int in = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::string bytes;
    char buffer[64 * 1024];
    ssize_t read = 0;
    while ((read = ::read(in, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, size_t(read));
    ::close(in);
    const QByteArray temporary = target + ".tmp";
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    const bool written =
        ::write(out, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(out) == 0;
    ::close(out);
    return written && ::rename(temporary.constData(), target.constData()) == 0;
}

void rewriteOneRecord(benchmark::State& state)
{
    const BenchHome home;
    QString someID;
    for (int i = 0; i < state.range(0); ++i) {
        someID = VKAppTracker::uuid();
        VKAppTracker::updateAppTracker(someID, u"/home/user/Applications/App %1.app"_s.arg(i));
    }
    const QByteArray registry = QFile::encodeName(VKAppTracker::trackerPath());
    const QByteArray copy = registry + ".plain";
    std::vector<double> rewrites;
    std::vector<double> references;
    int counter = 0;
    for (auto _ : state) {
        double start = BenchFigures::nowMs();
        VKAppTracker::updateAppTracker(someID, u"/home/user/Applications/Renamed %1.app"_s.arg(++counter));
        const double elapsed = BenchFigures::nowMs() - start;
        state.SetIterationTime(elapsed / 1000.0);
        rewrites.push_back(elapsed);
        start = BenchFigures::nowMs();
        plainRewrite(registry, copy);
        references.push_back(BenchFigures::nowMs() - start);
    }
    BenchFigures::report(state, "rewrite", rewrites);
    BenchFigures::report(state, "plain", references);
    BenchFigures::reportRatio(state, rewrites, references);
    state.SetLabel(u"%1 records"_s.arg(VKAppTracker::getTracker().size()).toStdString());
}

} // namespace

BENCHMARK(rewriteOneRecord)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
