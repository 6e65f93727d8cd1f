// Shared entry point of every benchmark program: the offscreen platform, an application
// object, then Google Benchmark. --forbid-library=<prefix> makes the program fail at start when
// it has a library of that name loaded (a test runs the registry benchmark so, for widgets).

#include "tests/support/LoadedLibraries.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#if defined(TESSAVINE_BENCH_WIDGETS)
#include <QApplication>
using BenchApplication = QApplication;
#elif defined(TESSAVINE_BENCH_GUI)
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

using namespace Qt::StringLiterals;

namespace {

// Takes the --forbid-library arguments out of the command line, for Google Benchmark to
// see only its own.
QStringList takeForbiddenLibraries(int& argc, char** argv)
{
    static constexpr char option[] = "--forbid-library=";
    QStringList prefixes;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, sizeof option - 1) == 0)
            prefixes << QString::fromLocal8Bit(argv[i] + sizeof option - 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return prefixes;
}

} // namespace

int main(int argc, char** argv)
{
    // Benchmarks never show a window; they must run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QStringList forbidden = takeForbiddenLibraries(argc, argv);
    BenchApplication app(argc, argv);
    for (const QString& prefix : forbidden) {
        const QStringList loaded = loadedLibrariesNamed(prefix);
        if (!loaded.isEmpty()) {
            std::fprintf(stderr, "Loaded although forbidden: %s\n", qPrintable(loaded.join(u", "_s)));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
