#include "TestEnvironment.h"

#include "platform/core/SystemNotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <sys/stat.h>

namespace {

// Collects deliveries from the delivery thread; waits for them with a generous bound so a
// slow machine does not fail the test, while a working centre answers at once.
class Deliveries
{
public:
    SystemNotificationCenter::Callback recorder(const QString& tag)
    {
        return [this, tag](const QString& name) {
            std::lock_guard lock(m_mutex);
            m_seen << tag + QLatin1Char(':') + name;
            m_onMainThread =
                m_onMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
            m_changed.notify_all();
        };
    }
    bool waitFor(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_seen.size() >= count; });
    }
    QStringList seen()
    {
        std::lock_guard lock(m_mutex);
        QStringList sorted = m_seen;
        sorted.sort();
        return sorted;
    }
    bool anyOnMainThread()
    {
        std::lock_guard lock(m_mutex);
        return m_onMainThread;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_seen;
    bool m_onMainThread = false;
};

class SystemNotificationCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QDir(SystemNotificationCenter::folderPath()).removeRecursively();
    }
};

TEST_F(SystemNotificationCenterTest, PostWakesObserversOfTheNameOnTheDeliveryThread)
{
    SystemNotificationCenter center;
    Deliveries deliveries;
    int a = 0;
    int b = 0;
    const QString longName(300, QLatin1Char('n'));
    ASSERT_TRUE(
        center.addObserver(&a, QStringLiteral("from:group.x"), deliveries.recorder(QStringLiteral("a"))));
    ASSERT_TRUE(
        center.addObserver(&b, QStringLiteral("../escape/name"), deliveries.recorder(QStringLiteral("b"))));
    ASSERT_TRUE(center.addObserver(&b, longName, deliveries.recorder(QStringLiteral("long"))));
    ASSERT_TRUE(
        center.addObserver(&b, QStringLiteral("other"), deliveries.recorder(QStringLiteral("other"))));

    EXPECT_TRUE(center.post(QStringLiteral("from:group.x")));
    EXPECT_TRUE(center.post(QStringLiteral("../escape/name")));
    EXPECT_TRUE(center.post(longName));
    ASSERT_TRUE(deliveries.waitFor(3));

    EXPECT_EQ(deliveries.seen(),
              (QStringList{QStringLiteral("a:from:group.x"), QStringLiteral("b:../escape/name"),
                           QStringLiteral("long:") + longName}));
    EXPECT_FALSE(deliveries.anyOnMainThread());
    // Every name stays one entry of the private folder, whatever characters it has.
    const QFileInfo folder(SystemNotificationCenter::folderPath());
    EXPECT_EQ(folder.absolutePath(), QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    EXPECT_EQ(QDir(folder.absoluteFilePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              3);
    EXPECT_EQ(folder.permissions() & 0x0077, 0) << "only the owner may enter";
    EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/escape")));
}

TEST_F(SystemNotificationCenterTest, RemovedRegistrationsAreNotCalled)
{
    SystemNotificationCenter center;
    Deliveries deliveries;
    int removedOne = 0;
    int removedAll = 0;
    int kept = 0;
    const QString name = QStringLiteral("n");
    center.addObserver(&removedOne, name, deliveries.recorder(QStringLiteral("one")));
    center.addObserver(&removedOne, name, deliveries.recorder(QStringLiteral("one-again")));
    center.addObserver(&removedAll, name, deliveries.recorder(QStringLiteral("all")));
    center.addObserver(&removedAll, QStringLiteral("m"), deliveries.recorder(QStringLiteral("all-m")));
    center.addObserver(&kept, name, deliveries.recorder(QStringLiteral("kept")));
    EXPECT_EQ(center.registrationCount(&removedOne, name), 2);

    center.removeObserver(&removedOne, name);
    center.removeEveryObserver(&removedAll);
    EXPECT_EQ(center.registrationCount(&removedOne, name), 0);
    EXPECT_EQ(center.registrationCount(&removedAll, QStringLiteral("m")), 0);

    center.post(QStringLiteral("m"));
    center.post(name);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.seen(), QStringList{QStringLiteral("kept:n")});
}

TEST_F(SystemNotificationCenterTest, RefusesAFolderThatOthersMayEnter)
{
    const QString folder = SystemNotificationCenter::folderPath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    SystemNotificationCenter center;
    int observer = 0;
    EXPECT_FALSE(center.post(QStringLiteral("n")));
    EXPECT_FALSE(center.addObserver(&observer, QStringLiteral("n"), [](const QString&) {}));
    EXPECT_FALSE(center.post(QString())) << "an empty name is never posted";
    QDir(folder).removeRecursively();
}

} // namespace
