/*
 * Checks when and on which thread NotificationCenter calls its observers, and when it stops
 * calling them. Each test has its own center, and the observers record what they receive in local
 * variables. The tests on queued delivery compare the state before and after processEvents, so
 * they need a running QCoreApplication and must run on its thread.
 */
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

TEST(NotificationCenterTest, DeliversSynchronouslyToObserversOfTheName)
{
    NotificationCenter center;
    QObject context;
    QStringList seen;
    center.addObserver(u"A"_s, &context, [&](const Notification& n) {
        seen << n.name + QLatin1Char(':') + n.userInfo.value(u"k"_s).toString();
    });
    // Nobody observes this name, so it must leave no trace in the list.
    center.post(u"B"_s);
    center.post(u"A"_s, {}, {{u"k"_s, u"v"_s}});
    EXPECT_EQ(seen, QStringList{u"A:v"_s});
}

TEST(NotificationCenterTest, ObserversVanishWithTheirContextOrToken)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(u"A"_s, context.get(), [&](const Notification&) { ++calls; });
    QObject other;
    const auto token = center.addObserver(u"A"_s, &other, [&](const Notification&) { ++calls; });
    center.post(u"A"_s);
    EXPECT_EQ(calls, 2);

    // Each observer goes by a different route, one with its context and one by its token, so the
    // count stays at 2.
    context.reset();
    center.removeObserver(token);
    center.post(u"A"_s);
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenterTest, MainDeliveryFromAnotherThreadIsQueuedToTheMainThread)
{
    NotificationCenter center;
    QObject context;
    QThread* deliveredOn = nullptr;
    center.addObserver(
        u"A"_s, &context, [&](const Notification&) { deliveredOn = QThread::currentThread(); },
        NotificationCenter::Delivery::Main);

    std::thread poster([&] { center.post(u"A"_s); });
    // After the join the post has returned for certain, yet nothing is delivered until this thread
    // processes its events.
    poster.join();
    EXPECT_EQ(deliveredOn, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());

    // Cleared, so that the last check cannot pass on the earlier delivery.
    deliveredOn = nullptr;
    center.post(u"A"_s);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread()) << "on the main thread it runs at once";
}

TEST(NotificationCenterTest, DeferredDeliveryWaitsForTheEventLoop)
{
    NotificationCenter center;
    QObject context;
    bool delivered = false;
    center.addObserver(
        u"A"_s, &context, [&](const Notification&) { delivered = true; },
        NotificationCenter::Delivery::Deferred);
    // Posted from the observer's own thread, where the call could run at once; Deferred still
    // queues it.
    center.post(u"A"_s);
    EXPECT_FALSE(delivered);
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered);
}

} // namespace
