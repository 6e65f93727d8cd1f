/*
 * Drives one-shot timers from a clock that the test moves by hand, so that due times are exact and
 * nothing waits. Each test creates its ManualTimers first, starts timers whose callbacks leave a
 * trace in a local variable, and reads that trace after each advance. The captured locals have to
 * outlive the timers that write to them.
 */
#include "platform/core/OneShotTimer.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

TEST(OneShotTimerTest, ManualClockFiresDueTimersInOrderAndHonoursStopAndRestart)
{
    ManualTimers clock;
    QStringList fired;
    OneShotTimer late;
    OneShotTimer early;
    OneShotTimer stopped;
    late.start(2000ms, [&] { fired << u"late"_s; });
    early.start(500ms, [&] { fired << u"early"_s; });
    stopped.start(100ms, [&] { fired << u"stopped"_s; });
    stopped.stop();
    EXPECT_EQ(late.interval(), 2000ms);

    clock.advance(1999ms);
    EXPECT_EQ(fired, QStringList{u"early"_s});
    EXPECT_TRUE(late.isActive());
    EXPECT_FALSE(early.isActive());

    late.start(2000ms, [&] { fired << u"restarted"_s; }); // replaces the pending call
    // The restart happened at 1999 ms, so the new due time is 3999 ms. This step ends at 3998 ms
    // and passes the old due time of 2000 ms, where a surviving first call would have added
    // "late".
    clock.advance(1999ms);
    EXPECT_EQ(fired.size(), 1);
    clock.advance(1ms);
    EXPECT_EQ(fired, (QStringList{u"early"_s, u"restarted"_s}));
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
    OneShotTimer::singleShot(500ms, context.get(), [&] { fired << u"first"_s; });
    OneShotTimer::singleShot(300ms, context.get(), [&] { fired << u"second"_s; });
    OneShotTimer::singleShot(800ms, context.get(), [&] { fired << u"dropped"_s; });
    // A call may destroy its own context.
    auto* doomed = new QObject;
    OneShotTimer::singleShot(600ms, doomed, [&] {
        fired << u"deletes"_s;
        delete doomed;
    });
    OneShotTimer::singleShot(900ms, &survivor, [&] { fired << u"survivor"_s; });

    // Passes the due times 300, 500 and 600 ms; the call due at 800 ms is still pending when its
    // context goes.
    clock.advance(700ms);
    EXPECT_EQ(fired, (QStringList{u"second"_s, u"first"_s, u"deletes"_s}));
    context.reset();
    clock.advance(1000ms);
    EXPECT_EQ(fired.last(), u"survivor"_s);
    EXPECT_EQ(fired.size(), 4);
    // A call that has run leaves nothing behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(survivor.children().isEmpty());
}

} // namespace
