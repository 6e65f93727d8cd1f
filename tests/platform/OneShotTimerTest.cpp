#include "platform/core/OneShotTimer.h"

#include <QCoreApplication>
#include <QObject>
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

TEST(OneShotTimerTest, SingleShotCallsRunEachOnceAndGoWithTheirContext)
{
    ManualTimers clock;
    QStringList fired;
    auto context = std::make_unique<QObject>();
    QObject survivor;
    OneShotTimer::singleShot(500ms, context.get(), [&] { fired << QStringLiteral("first"); });
    OneShotTimer::singleShot(300ms, context.get(), [&] { fired << QStringLiteral("second"); });
    OneShotTimer::singleShot(800ms, context.get(), [&] { fired << QStringLiteral("dropped"); });
    // A call may destroy its own context.
    auto* doomed = new QObject;
    OneShotTimer::singleShot(600ms, doomed, [&] {
        fired << QStringLiteral("deletes");
        delete doomed;
    });
    OneShotTimer::singleShot(900ms, &survivor, [&] { fired << QStringLiteral("survivor"); });

    clock.advance(700ms);
    EXPECT_EQ(fired,
              (QStringList{QStringLiteral("second"), QStringLiteral("first"), QStringLiteral("deletes")}));
    context.reset();
    clock.advance(1000ms);
    EXPECT_EQ(fired.last(), QStringLiteral("survivor"));
    EXPECT_EQ(fired.size(), 4);
    // A call that has run leaves nothing behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(survivor.children().isEmpty());
}

} // namespace
