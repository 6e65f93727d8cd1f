// A rebuild killed at any moment, and right before each change it makes to the file system:
// the app is whole in its old or its new form, listed and startable, and a retry makes it
// whole in its new form and clears what the killed rebuild left.
//
// TESSAVINE_KILL_RUNS sets the number of kills at random moments (default 20) and
// TESSAVINE_KILL_SEED their seed; the figures are printed at the end, for runs with many more
// kills than the suite makes.

#include "AppStart.h"
#include "BashSyntax.h"
#include "FolderSnapshot.h"
#include "Interruptions.h"
#include "OutdatedAppFixture.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/ApplicationManager.h"
#include "engine/BundlePartsSwap.h"
#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Name = u"Mail Box"_s;
// A tabbed app with its extension: every part is replaced by the rebuild.
const OutdatedApp TabbedWithExtension{
    "tabbed, with its extension",
    ApplicationTypeChrome,
    true,
    {u"https://mail.example.com/inbox"_s, u"https://calendar.example.com/"_s},
    false,
    true};
using Interruptions::Tally;

class InterruptedRebuildTest : public OutdatedAppFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        ASSERT_TRUE(AppStart::presentStubChrome());
        m_bundle = createOutdated(TabbedWithExtension);
        m_pristine = TestEnvironment::home() + u"/pristine.app"_s;
        ASSERT_TRUE(FileUtils::copyItem(m_bundle, m_pristine));
        m_old = folderSnapshot(m_bundle);

        // The rebuild once, undisturbed: its result, its length and its changes.
        int changes = 0;
        BundlePartsSwap::setChangeObserverForTesting([&](const QString&) { ++changes; });
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(VKUpdaterHelper::updateApp(m_bundle));
        m_oneRebuildUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
        BundlePartsSwap::setChangeObserverForTesting({});
        m_changes = changes;
        m_new = folderSnapshot(m_bundle);
        ASSERT_NE(m_new, m_old);
    }

    void TearDown() override { BundlePartsSwap::setChangeObserverForTesting({}); }

    void restoreOldApp()
    {
        ASSERT_TRUE(FileUtils::removeItem(m_bundle));
        ASSERT_TRUE(FileUtils::copyItem(m_pristine, m_bundle));
    }

    /// Runs the rebuild in a child that is killed after delayUs, or that kills itself right
    /// before its change number stopAtChange. True when the kill fell inside the rebuild.
    bool killedRebuild(std::optional<qint64> delayUs, int stopAtChange = -1)
    {
        const pid_t child = Interruptions::forkAlone();
        if (child < 0)
            return false;
        if (child == 0) {
            // The rebuilding process; it never returns into the test.
            int changes = 0;
            if (stopAtChange >= 0) {
                BundlePartsSwap::setChangeObserverForTesting([&](const QString&) {
                    if (changes++ == stopAtChange)
                        ::raise(SIGKILL);
                });
            }
            VKUpdaterHelper::updateApp(m_bundle);
            ::_exit(0);
        }
        if (delayUs) {
            const timespec delay{time_t(*delayUs / 1000000), long(*delayUs % 1000000) * 1000};
            ::nanosleep(&delay, nullptr);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    }

    bool isListed() const
    {
        VKRecentAppsManager manager;
        for (const VKAppItemPtr& item : manager.loadAppItems()) {
            if (item->path() == m_bundle && item->name() == Name)
                return true;
        }
        return false;
    }

    /// What a snapshot entry holds, without the permission bits: the signing at the end of a
    /// rebuild sets those, and a kill before it may leave a new file with the bits it was
    /// written with.
    static QByteArray content(const QByteArray& entry)
    {
        const qsizetype mode = entry.lastIndexOf("|mode:");
        return mode < 0 ? entry : entry.left(mode);
    }

    /// Every part the app needs to start is there and whole, each in its old or its new form.
    /// Empty when so, else what is wrong.
    QString wholenessProblems() const
    {
        const QMap<QString, QByteArray> now = folderSnapshot(m_bundle);
        QStringList problems;
        QStringList keys = m_old.keys() + m_new.keys() + now.keys();
        keys.removeDuplicates();
        for (const QString& key : std::as_const(keys)) {
            if (key.startsWith(u"Contents/"_s + BundlePartsSwap::StagingPrefix))
                continue;
            const QByteArray value = content(now.value(key));
            const bool required = m_old.contains(key) && m_new.contains(key);
            if (!now.contains(key) && required)
                problems << key + u" is missing"_s;
            else if (now.contains(key) && value != content(m_old.value(key)) &&
                     value != content(m_new.value(key)))
                problems << key + u" is neither old nor new"_s;
        }
        const QString script =
            QString::fromUtf8(TestEnvironment::readFile(m_bundle + u"/Contents/Resources/script"_s));
        const QString syntax = bashSyntaxErrors(script);
        if (!syntax.isEmpty())
            problems << u"the launcher does not parse: "_s + syntax;
        if (!QFileInfo(m_bundle + u"/Contents/MacOS/"_s + Name).isExecutable())
            problems << u"the executable cannot run"_s;
        return problems.join(u"; "_s);
    }

    /// After a retry: the app in its new form exactly, nothing left of the killed rebuild.
    QString newFormProblems() const
    {
        const QMap<QString, QByteArray> now = folderSnapshot(m_bundle);
        if (now == m_new)
            return {};
        QStringList problems;
        QStringList keys = m_new.keys() + now.keys();
        keys.removeDuplicates();
        for (const QString& key : std::as_const(keys)) {
            if (now.value(key) != m_new.value(key))
                problems << key;
        }
        return u"differs from the new form: "_s + problems.join(u", "_s);
    }

    /// One kill, its checks, the retry and its checks.
    void killAndRetry(const QString& label, std::optional<qint64> delayUs, int stopAtChange, Tally& figures)
    {
        SCOPED_TRACE(label.toStdString());
        restoreOldApp();
        ++figures.kills;
        if (killedRebuild(delayUs, stopAtChange))
            ++figures.killsInside;

        const QString before = wholenessProblems();
        EXPECT_EQ(before, QString()) << "right after the kill";
        EXPECT_TRUE(isListed()) << "right after the kill";
        if (!before.isEmpty())
            ++figures.brokenAfterKill;

        const bool retried = VKUpdaterHelper::updateApp(m_bundle);
        EXPECT_TRUE(retried) << "the retry failed";
        if (!QFileInfo::exists(m_bundle + u"/Contents/Info.plist"_s)) {
            ++figures.lostAfterRetry;
            ADD_FAILURE() << "the app is gone";
            return;
        }
        const QString after = newFormProblems();
        EXPECT_EQ(after, QString()) << "after the retry";
        if (!retried || !after.isEmpty())
            ++figures.brokenAfterRetry;
        if (!isListed()) {
            ++figures.unlistedAfterRetry;
            ADD_FAILURE() << "not listed after the retry";
        }
    }

    void print(const char* what, const Tally& f) const
    {
        std::printf(
            "%s (one rebuild %lld ms, %d changes): %d kills, %d inside the rebuild; broken right after "
            "the kill: %d; after the retry: %d broken, %d unlisted, %d lost\n",
            what, m_oneRebuildUs / 1000, m_changes, f.kills, f.killsInside, f.brokenAfterKill,
            f.brokenAfterRetry, f.unlistedAfterRetry, f.lostAfterRetry);
    }

    QString m_bundle;
    QString m_pristine;
    QMap<QString, QByteArray> m_old;
    QMap<QString, QByteArray> m_new;
    qint64 m_oneRebuildUs = 0;
    int m_changes = 0;
};

TEST_F(InterruptedRebuildTest, KilledAtRandomMomentsTheAppStaysWholeAndARetryCompletesIt)
{
    Tally figures;
    QRandomGenerator random(Interruptions::seed());
    const int runs = Interruptions::randomKillRuns();
    for (int run = 0; run < runs; ++run) {
        // A random moment of the rebuild (or just after it), not a condition to wait for.
        const qint64 delayUs = qint64(random.bounded(quint64(m_oneRebuildUs + m_oneRebuildUs / 4)));
        killAndRetry(u"random kill %1 after %2 us"_s.arg(run).arg(delayUs), delayUs, -1, figures);
        if (HasFatalFailure())
            return;
    }
    print("kills at random moments", figures);

    // The retried app starts.
    QString why;
    EXPECT_TRUE(AppStart::startUntilTheEngineRuns(m_bundle, &why).has_value()) << why.toStdString();
}

// The kills before each change come in slices of ten, each its own test: every one is a whole
// kill, check and retry of the rebuild, and together they take longer than one test may.
class InterruptedRebuildSliceTest : public InterruptedRebuildTest, public ::testing::WithParamInterface<int>
{
};

constexpr int SliceLength = 10;
constexpr int LastSliceStart = 40;

TEST_P(InterruptedRebuildSliceTest, KilledRightBeforeEachChangeTheAppStaysWholeAndARetryCompletesIt)
{
    Tally figures;
    ASSERT_GT(m_changes, 20) << "the rebuild announces its changes";
    const int first = GetParam();
    const int end = first == LastSliceStart ? m_changes : std::min(first + SliceLength, m_changes);
    for (int change = first; change < end; ++change) {
        killAndRetry(u"kill before change %1"_s.arg(change), std::nullopt, change, figures);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(figures.killsInside, end - first) << "every change was reached";
    print(qPrintable(u"kills right before changes %1 to %2"_s.arg(first).arg(end - 1)), figures);
}

INSTANTIATE_TEST_SUITE_P(Changes, InterruptedRebuildSliceTest,
                         ::testing::Values(0, 10, 20, 30, LastSliceStart));

} // namespace
