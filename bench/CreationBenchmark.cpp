// One complete creation of a generated app through the generator: skeleton, icon, registry
// record, configuration, native-messaging files, launcher resources, companions, inner app
// and the signing steps (no signing tool on this machine, so only chmod and the attribute
// removal run). Each round also copies the finished bundle with "cp -a", the least any
// creation of the same files can cost, and the benchmark reports the ratio of the medians.
// Cases: no icon, a flat 256-pixel icon, and a detailed photograph-like icon of 256 and of
// 1024 pixels (the widest picture is also stored in the configuration, as TIFF). Beside them,
// the encodings of a detailed picture alone, the floor of what its icon files can cost.
//
// A creation leaves the bundle's sync running, and it may slow the copy timed right after it. With
// TESSAVINE_BENCH_SETTLE_MS=<ms>, each round first lets that work end and the disk settle (the pause, then
// sync) before the creation and again before the copy, so that both are timed on a quiet disk.

#include "BenchFigures.h"
#include "BenchHome.h"
#include "BenchMainBundle.h"
#include "BenchPictures.h"

#include "engine/ApplicationManager.h"
#include "engine/GeneratedAppDesktopEntry.h"
#include "engine/GeneratedAppParts.h"
#include "engine/VKAppTracker.h"

#include "platform/core/DesktopEntries.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"
#include "platform/gui/PngWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A picture with detail at every scale, as photographs have: smooth colour fields, sharp
// edges and grain. Flat pictures compress to almost nothing and hide the encoder's cost.
QImage detailedPicture(int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    QRandomGenerator grain(42);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double fx = double(x) / side;
            const double fy = double(y) / side;
            const int noise = int(grain.bounded(48)) - 24;
            const int red = int(128 + 100 * std::sin(fx * 9.0 + fy * 3.0)) + noise;
            const int green = int(128 + 90 * std::cos(fy * 13.0 - fx * 5.0)) + noise;
            const int blue = ((x / 37 + y / 53) % 2 ? 200 : 60) + noise;
            line[x] = qRgba(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255), 255);
        }
    }
    return picture;
}

enum IconCase
{
    NoIcon = 0,
    FlatIcon = 1,
    DetailedIcon = 2
};

Image iconFor(IconCase iconCase, int side)
{
    if (iconCase == NoIcon)
        return Image();
    if (iconCase == DetailedIcon)
        return Image(detailedPicture(side));
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(QColor(0x20, 0x80, 0xc0));
    return Image(picture);
}

// When TESSAVINE_BENCH_SETTLE_MS asks for it: a pause for the work left running to end, then
// every dirty page flushed.
void settle()
{
    static const int pauseMs = qEnvironmentVariableIntValue("TESSAVINE_BENCH_SETTLE_MS");
    if (pauseMs <= 0)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    ::sync();
}

double copyWithCp(const QString& from, const QString& to)
{
    const double start = BenchFigures::nowMs();
    QProcess::execute(u"/bin/cp"_s, {u"-a"_s, from, to});
    return BenchFigures::nowMs() - start;
}

void createOneApp(benchmark::State& state)
{
    // A private home per case, so every case starts with an empty registry.
    const BenchHome home;
    MainBundle::setBundlePathOverride(BenchMainBundle::make(home.path()));
    const QString applications = home.path() + u"/Applications"_s;
    const QString copies = home.path() + u"/Copies"_s;
    QDir().mkpath(applications);
    QDir().mkpath(copies);
    const Image icon = iconFor(IconCase(state.range(0)), int(state.range(1)));

    AlertRecorder alerts; // nothing may block; a failure shows up as an alert
    ApplicationManager manager;
    std::vector<double> creations;
    std::vector<double> references;
    int counter = 0;
    for (auto _ : state) {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(u"Bench %1"_s.arg(++counter));
        app->setAppURL(u"https://mail.example.com/inbox"_s);
        app->setAppIcon(icon);
        app->setCreationPath(applications);
        manager.bulkApps() = {app};
        settle();
        const double start = BenchFigures::nowMs();
        const bool created = manager.create(false, [] {});
        const double elapsed = BenchFigures::nowMs() - start;
        state.SetIterationTime(elapsed / 1000.0);
        if (!created) {
            state.SkipWithError("creation failed");
            break;
        }
        creations.push_back(elapsed);
        const QString bundle = applications + u"/Bench %1.app"_s.arg(counter);
        const QString copy = copies + u"/Bench %1.app"_s.arg(counter);
        settle();
        references.push_back(copyWithCp(bundle, copy));
        // The app goes whole, its desktop entry too, so that every creation finds the same.
        for (const QString& appID : VKAppTracker::appIDsForPath(bundle))
            GeneratedAppDesktopEntry::withdraw(appID);
        QDir(bundle).removeRecursively();
        QDir(copy).removeRecursively();
    }
    if (!alerts.alerts().isEmpty())
        state.SkipWithError(alerts.alerts().first().informativeText.toStdString().c_str());
    BenchFigures::report(state, "create", creations);
    BenchFigures::report(state, "cp_a", references);
    BenchFigures::reportRatio(state, creations, references);
    MainBundle::setBundlePathOverride(QString());
}

/// The desktop entry of one app with its four icons: the sizes the bundle's icon file holds
/// copied, the others scaled and PNG-encoded, every file written atomically. Argument 0 is a
/// creation (the icon's bitmaps in memory, no files yet), 1 a rebuild or edit (the icon file
/// decoded, every file replaced). The desktop database refresh is an outside program run after
/// the files and is left out (answered in place).
void publishDesktopEntry(benchmark::State& state)
{
    const bool asCreation = state.range(0) == 0;
    const BenchHome home;
    MainBundle::setBundlePathOverride(BenchMainBundle::make(home.path()));
    const QString applications = home.path() + u"/Applications"_s;
    QDir().mkpath(applications);
    const Image icon(BenchPictures::appIcon(512, QImage::Format_ARGB32));

    AlertRecorder alerts;
    ToolRecorder tools;
    tools.fake(u"/usr/bin/update-desktop-database"_s, ToolResult{true, 0, {}, {}});
    ApplicationManager manager;
    auto app = std::make_shared<VKBulkApp>();
    app->setAppName(u"Bench"_s);
    app->setAppURL(u"https://mail.example.com/inbox"_s);
    app->setAppIcon(icon);
    app->setCreationPath(applications);
    manager.bulkApps() = {app};
    const QString bundle = applications + u"/Bench.app"_s;
    if (!manager.create(false, [] {}) || VKAppTracker::appIDsForPath(bundle).isEmpty()) {
        state.SkipWithError("creation failed");
        return;
    }
    const QString appID = VKAppTracker::appIDsForPath(bundle).first();
    for (auto _ : state) {
        if (asCreation) {
            state.PauseTiming();
            DesktopEntries::remove(appID);
            state.ResumeTiming();
        }
        const bool written =
            asCreation
                ? GeneratedAppDesktopEntry::publish(appID, bundle, GeneratedAppParts::iconBitmaps(icon))
                : GeneratedAppDesktopEntry::publish(appID, bundle);
        if (!written) {
            state.SkipWithError("the entry was not written");
            break;
        }
    }
    MainBundle::setBundlePathOverride(QString());
}

/// The files alone: the entry and four ready PNG icons written, as DesktopEntries does it.
void writeDesktopEntryFiles(benchmark::State& state)
{
    const BenchHome home;
    ToolRecorder tools;
    tools.fake(u"/usr/bin/update-desktop-database"_s, ToolResult{true, 0, {}, {}});
    DesktopEntries::IconPngs icons;
    for (const int size : DesktopEntries::IconSizes)
        icons[size] = QByteArray(size * size / 4, 'x'); // about a real icon's PNG size
    const DesktopEntries::Entry entry{u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"_s, u"Bench"_s,
                                      home.path() + u"/Applications/Bench.app/Contents/MacOS/Bench"_s};
    for (auto _ : state) {
        if (!DesktopEntries::write(entry, icons)) {
            state.SkipWithError("the entry was not written");
            break;
        }
    }
}

/// The floor of a detailed icon's encodings, one picture at a time on this thread: PNG by Qt's
/// writer at zlib level 1 (as icons were written before), by ours with its bands on one
/// thread and side by side, and by Qt's writer at level 0 (stored, no compression at all),
/// and the configuration's LZW TIFF. Argument 0 is the encoding, 1 the side.
void encodeDetailedPicture(benchmark::State& state)
{
    const QImage picture = detailedPicture(int(state.range(1)));
    const auto qtWriter = [&picture](const char* format, int quality, int compression) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // PNG takes its zlib level from the quality, TIFF its codec from the compression.
        if (quality >= 0)
            writer.setQuality(quality);
        if (compression >= 0)
            writer.setCompression(compression);
        writer.write(picture);
        return bytes;
    };
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        switch (state.range(0)) {
        case 0:
            bytes = qtWriter("png", 85, -1);
            break;
        case 1:
            bytes = PngWriter::encode(picture);
            break;
        case 2:
            bytes = qtWriter("png", 100, -1);
            break;
        default:
            bytes = qtWriter("tiff", -1, 1);
            break;
        }
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(size);
}

} // namespace

BENCHMARK(encodeDetailedPicture)
    ->ArgNames({"qtpng1_ours_qtpng0_tiff", "side"})
    ->ArgsProduct({{0, 1, 2, 3}, {256, 512, 1024}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(writeDesktopEntryFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(publishDesktopEntry)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(createOneApp)
    ->ArgNames({"icon", "side"})
    ->Args({NoIcon, 0})
    ->Args({FlatIcon, 256})
    ->Args({DetailedIcon, 256})
    ->Args({DetailedIcon, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);
