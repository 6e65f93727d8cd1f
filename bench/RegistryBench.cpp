// Rewriting one record of a registry that holds 1,000 generated apps, against the least any
// such rewrite costs: reading the file, writing it whole to a temporary file, syncing it and
// renaming it into place, done with plain system calls on the same file in the same rounds.
// Beside it: where the application's rewrite spends its time, and the launcher's stand-in
// "plutil -replace" (the platform base, no Qt) on the same registry.

#include "BenchFigures.h"
#include "BenchHome.h"

#include "engine/VKAppTracker.h"
#include "platform/base/PlistValue.h"
#include "platform/base/SharedFile.h"
#include "platform/core/PlistXml.h"

#include "PlutilTool.h"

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

// A registry of that many records as the application writes it; the ID of the last one.
QString fillRegistry(int records)
{
    QString someID;
    for (int i = 0; i < records; ++i) {
        someID = VKAppTracker::uuid();
        VKAppTracker::updateAppTracker(someID, u"/home/user/Applications/App %1.app"_s.arg(i));
    }
    return someID;
}

std::string readAll(const QByteArray& path)
{
    return SharedFile::readCapped(path.toStdString(), SharedFile::DefaultMaxBytes).value_or(std::string());
}

void rewriteOneRecord(benchmark::State& state)
{
    const BenchHome home;
    const QString someID = fillRegistry(int(state.range(0)));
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

// The parts of a rewrite, each timed alone on the same registry: the lock taken and let go,
// the parse into the base tree and its XML written over the read buffer (what the
// application's rewrite and the stand-in do), the same through QVariants (what the
// application's other property lists take), and the synced atomic write of the bytes (the
// temporary file, fdatasync and rename).
void rewritePhases(benchmark::State& state)
{
    const BenchHome home;
    fillRegistry(int(state.range(0)));
    const std::string registry = QFile::encodeName(VKAppTracker::trackerPath()).toStdString();
    const std::string bytes = readAll(QByteArray::fromStdString(registry));
    std::vector<double> locks, parses, writes, syncs, baseParses, baseWrites;
    std::string buffer;
    for (auto _ : state) {
        double start = BenchFigures::nowMs();
        {
            const SharedFile::FileLock lock(registry);
            benchmark::DoNotOptimize(lock.isLocked());
        }
        locks.push_back(BenchFigures::nowMs() - start);
        start = BenchFigures::nowMs();
        const QVariant tree = PlistXml::parse(std::string_view(bytes));
        parses.push_back(BenchFigures::nowMs() - start);
        start = BenchFigures::nowMs();
        std::string xml;
        PlistXml::serialise(xml, tree);
        writes.push_back(BenchFigures::nowMs() - start);
        buffer = bytes;
        start = BenchFigures::nowMs();
        const std::optional<PlistValue> baseTree = PlistValue::fromXml(buffer);
        baseParses.push_back(BenchFigures::nowMs() - start);
        start = BenchFigures::nowMs();
        buffer.clear();
        baseTree->appendXml(buffer);
        baseWrites.push_back(BenchFigures::nowMs() - start);
        start = BenchFigures::nowMs();
        SharedFile::writeAtomically(registry, buffer);
        const double elapsed = BenchFigures::nowMs() - start;
        syncs.push_back(elapsed);
        state.SetIterationTime((locks.back() + baseParses.back() + baseWrites.back() + elapsed) / 1000.0);
    }
    BenchFigures::report(state, "lock", locks);
    BenchFigures::report(state, "base_parse", baseParses);
    BenchFigures::report(state, "base_xml", baseWrites);
    BenchFigures::report(state, "parse", parses);
    BenchFigures::report(state, "xml", writes);
    BenchFigures::report(state, "write_sync_rename", syncs);
    state.SetLabel(std::to_string(bytes.size()) + " bytes");
}

// What a launcher pays: the stand-in's "plutil -replace <id>.lastActivity -string <text>
// <registry>", run in process on the platform base, against the plain rewrite.
void standInReplace(benchmark::State& state)
{
    const BenchHome home;
    const QString someID = fillRegistry(int(state.range(0)));
    const QByteArray registry = QFile::encodeName(VKAppTracker::trackerPath());
    const QByteArray copy = registry + ".plain";
    const std::string keyPath = someID.toStdString() + ".lastActivity";
    const std::string bytes = readAll(registry);
    std::vector<double> replaces, references, parses, writes;
    int counter = 0;
    for (auto _ : state) {
        double start = BenchFigures::nowMs();
        const int status =
            PlutilTool::run({"-replace", keyPath, "-string", "2026-12-17 " + std::to_string(++counter),
                             registry.toStdString()});
        const double elapsed = BenchFigures::nowMs() - start;
        if (status != 0)
            state.SkipWithError("plutil -replace failed");
        state.SetIterationTime(elapsed / 1000.0);
        replaces.push_back(elapsed);
        start = BenchFigures::nowMs();
        plainRewrite(registry, copy);
        references.push_back(BenchFigures::nowMs() - start);
        start = BenchFigures::nowMs();
        const std::optional<PlistValue> tree = PlistValue::fromXml(bytes);
        parses.push_back(BenchFigures::nowMs() - start);
        start = BenchFigures::nowMs();
        benchmark::DoNotOptimize(tree->toXml());
        writes.push_back(BenchFigures::nowMs() - start);
    }
    BenchFigures::report(state, "replace", replaces);
    BenchFigures::report(state, "plain", references);
    BenchFigures::report(state, "base_parse", parses);
    BenchFigures::report(state, "base_xml", writes);
    BenchFigures::reportRatio(state, replaces, references);
}

} // namespace

BENCHMARK(rewriteOneRecord)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(rewritePhases)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(standInReplace)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
