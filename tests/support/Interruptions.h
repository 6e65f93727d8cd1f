#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

#include <sys/types.h>

/// Kills a writer part way, as a crash, a forced quit or a lost session would: the work runs in
/// a forked child of the test, which is SIGKILLed and reaped before the call returns. The test
/// then checks what the work left behind.
namespace Interruptions {

/// What a kill campaign found, for its summary.
struct Tally
{
    int kills = 0;
    /// Kills that fell while the work still ran.
    int killsInside = 0;
    int brokenAfterKill = 0;
    int brokenAfterRetry = 0;
    int unlistedAfterRetry = 0;
    int lostAfterRetry = 0;
    int retriesAskingToReplace = 0;
    /// Runs where a listed app's desktop entry was missing or out of step with its bundle, or
    /// an entry of an app no longer listed stayed, after a list load alone and after the retry.
    int entriesWrongAfterLoad = 0;
    int entriesWrongAfterRetry = 0;
    /// Runs that left temporaries in the desktop's folders or staging folders in a bundle.
    int leftoversAfterLoad = 0;
    int leftoversAfterRetry = 0;
};

/// The kills at random moments a test makes: TESSAVINE_KILL_RUNS (0 for none), else the suite's 20.
int randomKillRuns();

/// The seed of the random moments: TESSAVINE_KILL_SEED, else a fixed one, so that a run that
/// fails, fails again.
quint32 seed();

/// fork(), once the test runs on its main thread alone (or after a few seconds): a child has
/// only the forking thread, and must not believe it has others or inherit a lock one of them
/// held. For every test that forks a child that goes on running the product's code.
pid_t forkAlone();

/// How long work takes in a child, from the fork to its end, in microseconds: longer than in
/// the test itself, since the child first copies the pages it writes to.
qint64 durationInChildUs(const std::function<void()>& work);

/// Runs work in a child and kills it after delayUs (or lets it end first when it is quicker).
/// True when the kill fell inside the work.
bool killAfter(qint64 delayUs, const std::function<void()>& work);

/// The number of file-system changes the main thread of work makes (folders and links made,
/// files opened for writing, written, renamed, removed, their modes changed); nothing when the
/// system does not let the test trace its child. Threads the work starts are not counted.
std::optional<int> countChanges(const std::function<void()>& work);

/// Runs work in a traced child and kills it right before the n-th (from 1) of those changes.
/// False when the child cannot be traced or ends before it.
bool killBeforeChange(int n, const std::function<void()>& work);

} // namespace Interruptions
