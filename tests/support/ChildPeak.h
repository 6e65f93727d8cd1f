#pragma once

#include <QtGlobal>

#include <functional>

/// The time and the peak memory of work that a test must see bounded, measured in a forked
/// child (Interruptions::forkAlone), so that nothing the test process held before counts.
namespace ChildPeak {

struct Figures
{
    /// False when the child ended before it could report: the work crashed, or passed the
    /// ceiling on its memory.
    bool reported = false;
    /// What the work returned.
    bool result = false;
    qint64 microseconds = 0;
    /// How far the child's resident memory rose above what it held when the work began: its
    /// peak (getrusage) less its resident size then.
    qint64 peakGrowthBytes = 0;
};

/// Runs work in a child whose data may grow by at most ceilingBytes (RLIMIT_DATA above what
/// it held at the fork), so that a fault the test is to catch ends the child instead of
/// taking the machine's memory.
Figures measure(const std::function<bool()>& work, qint64 ceilingBytes);

/// The checks of one measured case: the child reported (else its work crashed or passed the
/// ceiling), the work returned true (else notDone is the failure) and the peak grew by at most
/// peakBoundBytes. The figures go to the test log as "<label>: <n> bytes, <timeWords> <t> ms,
/// peak memory growth <m> MiB"; the time is no condition.
void expectBounded(const Figures& figures, qint64 peakBoundBytes, const char* label, qint64 inputBytes,
                   const char* timeWords, const char* notDone);

} // namespace ChildPeak
