/*
 * Checks that a serial queue runs its blocks in submission order and off the main thread, and that
 * work handed to the main thread waits for the event loop unless it is asked for at once.
 */
#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DispatchTest, SerialQueueRunsInOrderOffTheMainThread)
{
    SerialQueue queue(u"com.example.test"_s);
    QMutex mutex;
    QList<int> order;
    bool offMain = true;
    for (int i = 0; i < 50; ++i) {
        queue.async([&, i] {
            QMutexLocker lock(&mutex);
            order << i;
            offMain = offMain && !Dispatch::isMainThread();
        });
    }
    // The lambdas refer to locals of this test, so all fifty must finish before order and offMain
    // are read without the mutex.
    queue.waitForDone();
    QList<int> expected;
    for (int i = 0; i < 50; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(offMain);
}

TEST(DispatchTest, MainQueuesWorkForTheEventLoop)
{
    bool ran = false;
    Dispatch::main([&] { ran = Dispatch::isMainThread(); });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);

    bool now = false;
    Dispatch::mainOrNow([&] { now = true; });
    EXPECT_TRUE(now);
}

} // namespace
