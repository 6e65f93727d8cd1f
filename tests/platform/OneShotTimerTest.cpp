#include "platform/core/OneShotTimer.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(OneShotTimerTest, ManualClockFiresDueTimersInOrderAndHonoursStopAndRestart)
{
    ManualTimers clock;
    QStringList fired;
    OneShotTimer late;
    OneShotTimer early;
    OneShotTimer stopped;
    late.start(2000ms, [&] { fired << QStringLiteral("late"); });
    early.start(500ms, [&] { fired << QStringLiteral("early"); });
    stopped.start(100ms, [&] { fired << QStringLiteral("stopped"); });
    stopped.stop();
    EXPECT_EQ(late.interval(), 2000ms);

    clock.advance(1999ms);
    EXPECT_EQ(fired, QStringList{QStringLiteral("early")});
    EXPECT_TRUE(late.isActive());
    EXPECT_FALSE(early.isActive());

    late.start(2000ms, [&] { fired << QStringLiteral("restarted"); }); // replaces the pending call
    clock.advance(1999ms);
    EXPECT_EQ(fired.size(), 1);
    clock.advance(1ms);
    EXPECT_EQ(fired, (QStringList{QStringLiteral("early"), QStringLiteral("restarted")}));
    EXPECT_FALSE(late.isActive());
}

TEST(OneShotTimerTest, ADestroyedTimerNeverFires)
{
    ManualTimers clock;
    bool fired = false;
    {
        OneShotTimer timer;
        timer.start(10ms, [&] { fired = true; });
    }
    clock.advance(20ms);
    EXPECT_FALSE(fired);
}

} // namespace
