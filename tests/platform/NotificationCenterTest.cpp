#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(NotificationCenterTest, DeliversSynchronouslyToObserversOfTheName)
{
    NotificationCenter center;
    QObject context;
    QStringList seen;
    center.addObserver(QStringLiteral("A"), &context, [&](const Notification& n) {
        seen << n.name + QLatin1Char(':') + n.userInfo.value(QStringLiteral("k")).toString();
    });
    center.post(QStringLiteral("B"));
    center.post(QStringLiteral("A"), {}, {{QStringLiteral("k"), QStringLiteral("v")}});
    EXPECT_EQ(seen, QStringList{QStringLiteral("A:v")});
}

TEST(NotificationCenterTest, ObserversVanishWithTheirContextOrToken)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(QStringLiteral("A"), context.get(), [&](const Notification&) { ++calls; });
    QObject other;
    const auto token = center.addObserver(QStringLiteral("A"), &other, [&](const Notification&) { ++calls; });
    center.post(QStringLiteral("A"));
    EXPECT_EQ(calls, 2);

    context.reset();
    center.removeObserver(token);
    center.post(QStringLiteral("A"));
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenterTest, MainDeliveryFromAnotherThreadIsQueuedToTheMainThread)
{
    NotificationCenter center;
    QObject context;
    QThread* deliveredOn = nullptr;
    center.addObserver(
        QStringLiteral("A"), &context, [&](const Notification&) { deliveredOn = QThread::currentThread(); },
        NotificationCenter::Delivery::Main);

    std::thread poster([&] { center.post(QStringLiteral("A")); });
    poster.join();
    EXPECT_EQ(deliveredOn, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());

    deliveredOn = nullptr;
    center.post(QStringLiteral("A"));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread()) << "on the main thread it runs at once";
}

TEST(NotificationCenterTest, DeferredDeliveryWaitsForTheEventLoop)
{
    NotificationCenter center;
    QObject context;
    bool delivered = false;
    center.addObserver(
        QStringLiteral("A"), &context, [&](const Notification&) { delivered = true; },
        NotificationCenter::Delivery::Deferred);
    center.post(QStringLiteral("A"));
    EXPECT_FALSE(delivered);
    QCoreApplication::processEvents();
    EXPECT_TRUE(delivered);
}

} // namespace
