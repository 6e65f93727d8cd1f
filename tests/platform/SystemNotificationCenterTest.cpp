/*
 * Exercises SystemNotificationCenter end to end: observers are registered, names are posted, and
 * the callbacks arrive on another thread. Deliveries carries the results back, with one mutex
 * guarding what the callbacks write and the test reads. A test therefore posts first, then waits
 * for a number of deliveries, and looks at the collected list last. The centre keeps its state in
 * a folder on disk, which is removed before each test.
 */
#include "TestEnvironment.h"

#include "platform/core/SystemNotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Collects deliveries from the delivery thread; waits for them with a generous bound so a
// slow machine does not fail the test, while a working centre answers at once.
class Deliveries
{
public:
    // Makes a callback that notes "tag:name", so a tag "a" woken by "from:group.x" leaves
    // "a:from:group.x". The tag tells apart registrations that share a name. The main-thread flag
    // is sticky: one delivery there is enough to set it for good.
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
    // Returns true once at least count deliveries are in, including those that came before the
    // call, and false after ten seconds.
    bool waitFor(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_seen.size() >= count; });
    }
    QStringList seen()
    {
        // Sorts a copy, because deliveries may arrive in any order; expected lists must be written
        // in sorted order.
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
    // Guards both the list and the flag below.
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
        // Entry counts and folder modes must come from the running test alone.
        QDir(SystemNotificationCenter::folderPath()).removeRecursively();
    }
};

TEST_F(SystemNotificationCenterTest, PostWakesObserversOfTheNameOnTheDeliveryThread)
{
    SystemNotificationCenter center;
    Deliveries deliveries;
    // Only the addresses of these integers matter: they identify the observers.
    int a = 0;
    int b = 0;
    // Longer than the 255 bytes that common Linux file systems allow for a file name, so it cannot
    // serve as an entry name unchanged.
    const QString longName(300, QLatin1Char('n'));
    ASSERT_TRUE(center.addObserver(&a, u"from:group.x"_s, deliveries.recorder(u"a"_s)));
    ASSERT_TRUE(center.addObserver(&b, u"../escape/name"_s, deliveries.recorder(u"b"_s)));
    ASSERT_TRUE(center.addObserver(&b, longName, deliveries.recorder(u"long"_s)));
    // Registered but never posted: it would turn up in the list if deliveries ignored the name.
    ASSERT_TRUE(center.addObserver(&b, u"other"_s, deliveries.recorder(u"other"_s)));

    EXPECT_TRUE(center.post(u"from:group.x"_s));
    EXPECT_TRUE(center.post(u"../escape/name"_s));
    EXPECT_TRUE(center.post(longName));
    ASSERT_TRUE(deliveries.waitFor(3));

    EXPECT_EQ(deliveries.seen(),
              (QStringList{u"a:from:group.x"_s, u"b:../escape/name"_s, u"long:"_s + longName}));
    EXPECT_FALSE(deliveries.anyOnMainThread());
    // Every name stays one entry of the private folder, whatever characters it has.
    const QFileInfo folder(SystemNotificationCenter::folderPath());
    EXPECT_EQ(folder.absolutePath(), QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    // Three names were posted and four observed, yet three entries are expected.
    EXPECT_EQ(QDir(folder.absoluteFilePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              3);
    // Qt's permission flags use one hex digit per class, so 0x0077 covers group and others.
    EXPECT_EQ(folder.permissions() & 0x0077, 0) << "only the owner may enter";
    // This is where "../escape/name" would lead if it were appended to the folder path as it
    // stands.
    EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/escape"_s));
}

TEST_F(SystemNotificationCenterTest, RemovedRegistrationsAreNotCalled)
{
    SystemNotificationCenter center;
    Deliveries deliveries;
    int removedOne = 0;
    int removedAll = 0;
    int kept = 0;
    const QString name = u"n"_s;
    center.addObserver(&removedOne, name, deliveries.recorder(u"one"_s));
    // A second registration under the same name does not replace the first; the count below is 2,
    // and one removeObserver call drops both.
    center.addObserver(&removedOne, name, deliveries.recorder(u"one-again"_s));
    center.addObserver(&removedAll, name, deliveries.recorder(u"all"_s));
    center.addObserver(&removedAll, u"m"_s, deliveries.recorder(u"all-m"_s));
    center.addObserver(&kept, name, deliveries.recorder(u"kept"_s));
    EXPECT_EQ(center.registrationCount(&removedOne, name), 2);

    center.removeObserver(&removedOne, name);
    center.removeEveryObserver(&removedAll);
    EXPECT_EQ(center.registrationCount(&removedOne, name), 0);
    EXPECT_EQ(center.registrationCount(&removedAll, u"m"_s), 0);

    center.post(u"m"_s);
    center.post(name);
    ASSERT_TRUE(deliveries.waitFor(1));
    // The kept observer is the one registration left, so a single delivery is the complete result.
    EXPECT_EQ(deliveries.seen(), QStringList{u"kept:n"_s});
}

TEST_F(SystemNotificationCenterTest, RefusesAFolderThatOthersMayEnter)
{
    const QString folder = SystemNotificationCenter::folderPath();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Set explicitly, since the mode mkpath leaves depends on the umask. 0755 lets group and
    // others list and enter the folder, and both posting and observing must then fail.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    SystemNotificationCenter center;
    int observer = 0;
    EXPECT_FALSE(center.post(u"n"_s));
    EXPECT_FALSE(center.addObserver(&observer, u"n"_s, [](const QString&) {}));
    EXPECT_FALSE(center.post(QString())) << "an empty name is never posted";
    QDir(folder).removeRecursively();
}

} // namespace
