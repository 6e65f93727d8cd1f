/*
 * Runs work in a forked child that caps its own data memory, times the work and sends one
 * fixed-size report back through a pipe. The parent waits for that report, then reaps the child; a
 * child that dies before writing leaves the default figures, with reported false. The last step
 * turns the figures into test checks and one log line.
 */
#include "ChildPeak.h"

#include "Interruptions.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace ChildPeak {

namespace {

struct Report
{
    bool result;
    qint64 microseconds;
    qint64 peakGrowthBytes;
};

qint64 nowUs()
{
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return qint64(time.tv_sec) * 1000000 + time.tv_nsec / 1000;
}

// A figure of /proc/self/status ("VmData:   1234 kB"), in bytes; -1 when absent.
qint64 statusBytes(const QByteArray& name)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = name + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The colon in the prefix stops a longer field name from matching; a line with 1234 kB
        // gives 1234 * 1024 = 1263616.
        if (line.startsWith(prefix))
            return line.mid(name.size() + 1).trimmed().split(' ').constFirst().toLongLong() * 1024;
    }
    return -1;
}

[[noreturn]] void runChild(int out, const std::function<bool()>& work, qint64 ceilingBytes)
{
    // The sanitizers' shadow memory already counts as data: the ceiling is above it.
    const qint64 data = statusBytes("VmData");
    if (data < 0)
        ::_exit(2);
    // The limit counts from what the child inherited: 200 MiB held and a ceiling of 64 MiB make
    // 264 MiB.
    const rlimit limit{rlim_t(data + ceilingBytes), rlim_t(data + ceilingBytes)};
    if (::setrlimit(RLIMIT_DATA, &limit) != 0)
        ::_exit(2);
    const qint64 residentBefore = statusBytes("VmRSS");
    const qint64 startedAt = nowUs();
    const bool result = work();
    const qint64 endedAt = nowUs();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in KiB on Linux: a peak of 51200 over 40 MiB resident before gives a growth of
    // 10 MiB.
    const Report report{result, endedAt - startedAt, qint64(usage.ru_maxrss) * 1024 - residentBefore};
    // The struct is far below PIPE_BUF, so it arrives whole; _exit then skips the exit handlers
    // and stdio buffers copied from the test process.
    const ssize_t written = ::write(out, &report, sizeof report);
    ::_exit(written == sizeof report ? 0 : 1);
}

} // namespace

Figures measure(const std::function<bool()>& work, qint64 ceilingBytes)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = Interruptions::forkAlone();
    if (child == 0) {
        ::close(ends[0]);
        runChild(ends[1], work, ceilingBytes);
    }
    ::close(ends[1]);
    Figures figures;
    Report report{};
    // The parent's own write end is already closed, so a child that dies silently makes read
    // return 0 instead of blocking.
    if (child > 0 && ::read(ends[0], &report, sizeof report) == sizeof report) {
        figures.reported = true;
        figures.result = report.result;
        figures.microseconds = report.microseconds;
        figures.peakGrowthBytes = report.peakGrowthBytes;
    }
    ::close(ends[0]);
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return figures;
}

void expectBounded(const Figures& figures, qint64 peakBoundBytes, const char* label, qint64 inputBytes,
                   const char* timeWords, const char* notDone)
{
    if (!figures.reported) {
        ADD_FAILURE() << "the child ended without a word, past its memory ceiling";
        return;
    }
    EXPECT_TRUE(figures.result) << notDone;
    EXPECT_LE(figures.peakGrowthBytes, peakBoundBytes);
    constexpr double mebibyte = 1024 * 1024;
    std::printf("%s: %lld bytes, %s %.1f ms, peak memory growth %.1f MiB\n", label, inputBytes, timeWords,
                double(figures.microseconds) / 1000, double(figures.peakGrowthBytes) / mebibyte);
}

} // namespace ChildPeak
