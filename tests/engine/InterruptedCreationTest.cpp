// A creation killed at any moment: the files that others read (the registry and the apps'
// configurations) are whole and readable afterwards, and creating the app again works.

#include "GeneratorFixture.h"
#include "Interruptions.h"
#include "TestEnvironment.h"

#include "engine/ApplicationManager.h"
#include "engine/VKAppTracker.h"

#include "platform/core/Plist.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Name = u"Mail Box"_s;
constexpr int Runs = 20;

class InterruptedCreationTest : public GeneratorFixture
{
protected:
    bool createApp() const
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(Name);
        app->setAppURL(u"https://mail.example.com/inbox"_s);
        app->setCreationPath(m_applications);
        QImage picture(512, 512, QImage::Format_ARGB32);
        picture.fill(QColor(0x20, 0x80, 0xc0));
        app->setAppIcon(Image(picture));
        ApplicationManager manager;
        manager.bulkApps() = {app};
        return manager.create(false, [] {});
    }

    // Everything that other programs read must be absent or whole.
    static void expectReadableSharedFiles(int run)
    {
        const QString registry = VKAppTracker::trackerPath();
        if (QFileInfo::exists(registry)) {
            EXPECT_EQ(Plist::read(registry).metaType().id(), QMetaType::QVariantMap)
                << "run " << run << ": the registry does not parse";
        }
        const QDir configurations(VKAppTracker::getAppBundle());
        for (const QString& file : configurations.entryList({u"*.config"_s}, QDir::Files))
            EXPECT_EQ(Plist::read(configurations.filePath(file)).metaType().id(), QMetaType::QVariantMap)
                << "run " << run << ": " << file.toStdString() << " does not parse";
    }
};

TEST_F(InterruptedCreationTest, AKilledCreationLeavesReadableFilesAndTheNameCanBeMadeAgain)
{
    // A later creation finds the bundle of the one before; the first answer replaces it.
    AlertRecorder alerts;
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(createApp());
    const qint64 oneCreationUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);

    // A fixed seed: a run that fails, fails again.
    QRandomGenerator random(21);
    for (int run = 0; run < Runs; ++run) {
        const pid_t child = Interruptions::forkAlone();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The creating process; it never returns into the test.
            createApp();
            ::_exit(0);
        }
        // The point of interruption is a random moment of the creation (or just after it),
        // not a condition to wait for.
        const qint64 delayUs = qint64(random.bounded(quint64(oneCreationUs + oneCreationUs / 4)));
        const timespec delay{time_t(delayUs / 1000000), long(delayUs % 1000000) * 1000};
        ::nanosleep(&delay, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        expectReadableSharedFiles(run);
        ASSERT_TRUE(createApp()) << "run " << run << ": the app could not be created again";
        expectReadableSharedFiles(run);
        EXPECT_TRUE(VKAppTracker::appIDsForPath(bundle(Name)).size() >= 1) << "run " << run;
    }
}

} // namespace
