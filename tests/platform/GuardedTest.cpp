/*
 * Puts the guarded cell under contention from several threads: one test looks for values mixed
 * from two writes, the other for a test and set won by more than one thread.
 */
#include "platform/core/Guarded.h"

#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

TEST(GuardedTest, ConcurrentWritesLeaveOneWholeValue)
{
    // The two values differ in both length and letter, so a mixture of them would equal neither.
    const QString first(1000, QLatin1Char('a'));
    const QString second(2000, QLatin1Char('b'));
    Guarded<std::optional<QString>> cell;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                cell.write(t % 2 ? first : second);
                // Another thread may have written in between, so either value is right, but an
                // empty one is not.
                const std::optional<QString> seen = cell.read();
                EXPECT_TRUE(seen == first || seen == second);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::optional<QString> last = cell.read();
    EXPECT_TRUE(last == first || last == second);
}

TEST(GuardedTest, TestAndSetSucceedsExactlyOnce)
{
    for (int round = 0; round < 50; ++round) {
        Guarded<bool> guard(false);
        std::atomic<int> winners = 0;
        std::atomic<bool> go = false;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                // Holds the threads back until all eight are started, so that they reach the
                // update close together.
                while (!go)
                    std::this_thread::yield();
                // Check and change happen within one update. A separate read and write would let
                // two threads both see false.
                const bool won = guard.update([](bool& taken) {
                    if (taken)
                        return false;
                    taken = true;
                    return true;
                });
                if (won)
                    ++winners;
            });
        }
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(winners, 1);
        EXPECT_TRUE(guard.read());
    }
}

} // namespace
