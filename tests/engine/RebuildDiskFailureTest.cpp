// Rebuilds on a failing disk: a folder of the app or the registry that cannot be written, and
// a file system that fills up part way. Each rebuild fails, says so, and leaves the app as it
// was, byte for byte; with room enough the same rebuild works.

#include "AppStart.h"
#include "FolderSnapshot.h"
#include "OutdatedAppFixture.h"
#include "PrivateMounts.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/ApplicationManager.h"
#include "engine/VKAppTracker.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A tabbed app with its extension, so that a rebuild writes every kind of part.
const OutdatedApp TabbedWithExtension{"tabbed, with its extension",
                                      ApplicationTypeChrome,
                                      true,
                                      {u"https://mail.example.com/inbox"_s},
                                      false,
                                      true};

class RebuildDiskFailureTest : public OutdatedAppFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        ASSERT_TRUE(AppStart::presentStubChrome());
    }

    /// What the child reports when the app changed: every entry that differs.
    static void printDifferences(const QMap<QString, QByteArray>& before,
                                 const QMap<QString, QByteArray>& after)
    {
        QStringList keys = before.keys() + after.keys();
        keys.removeDuplicates();
        for (const QString& key : std::as_const(keys)) {
            if (before.value(key) != after.value(key))
                std::fprintf(stderr, "  changed: %s%s%s\n", qPrintable(key),
                             before.contains(key) ? "" : " (new)", after.contains(key) ? "" : " (gone)");
        }
    }

    /// In the child: the rebuild must fail and leave the bundle as it was. 0 when it did.
    static int expectFailureLeavingItAsItWas(const QString& bundle)
    {
        const QMap<QString, QByteArray> before = folderSnapshot(bundle);
        if (VKUpdaterHelper::updateApp(bundle)) {
            std::fprintf(stderr, "the rebuild reported success\n");
            return 1;
        }
        const QMap<QString, QByteArray> after = folderSnapshot(bundle);
        if (after != before) {
            std::fprintf(stderr, "the failed rebuild changed the app:\n");
            printDifferences(before, after);
            return 2;
        }
        return 0;
    }

    static qint64 treeBytes(const QString& path)
    {
        const QFileInfo info(path);
        if (!info.isDir())
            return info.size();
        qint64 bytes = 0;
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            bytes += QFileInfo(it.next()).size();
        return bytes;
    }

    void expectStillStarts(const QString& bundle)
    {
        QString why;
        EXPECT_TRUE(AppStart::startUntilTheEngineRuns(bundle, &why).has_value()) << why.toStdString();
    }
};

struct UnwritableCase
{
    const char* label;
    QString folder; // relative to the bundle, or the support folder when empty
    bool unregistered = false;
};

TEST_F(RebuildDiskFailureTest, AFolderThatCannotBeWrittenLeavesTheAppAsItWas)
{
    const UnwritableCase cases[] = {
        {"bundle contents", u"Contents"_s},
        {"executable folder", u"Contents/MacOS"_s},
        {"resources", u"Contents/Resources"_s},
        {"inner app", u"Contents/Resources/Nestlet.app"_s},
        {"manifest folder", u"Contents/Profile/NativeMessagingHosts"_s},
        {"registry of an app it must register", QString(), true},
    };
    QString bundle;
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        bundle = createOutdated(TabbedWithExtension);
        if (c.unregistered) {
            for (const QString& appID : VKAppTracker::appIDsForPath(bundle))
                VKAppTracker::deleteAppFromTracker(appID);
        }
        const QString folder = c.folder.isEmpty() ? VKAppTracker::getAppBundle() : bundle + u"/"_s + c.folder;
        const QMap<QString, QByteArray> before = folderSnapshot(bundle);
        const QVariantMap registry = VKAppTracker::getTracker();

        const std::optional<int> result = PrivateMounts::runInChild([&] {
            if (!PrivateMounts::makeReadOnly(folder)) {
                std::perror("read-only bind mount");
                return 3;
            }
            return expectFailureLeavingItAsItWas(bundle);
        });
        if (!result)
            GTEST_SKIP() << "no private mount namespace on this machine";
        EXPECT_EQ(*result, 0) << "see the child's report above";
        EXPECT_EQ(folderSnapshot(bundle), before);
        EXPECT_EQ(VKAppTracker::getTracker(), registry);
    }
    expectStillStarts(bundle);
}

TEST_F(RebuildDiskFailureTest, AFileSystemThatFillsUpLeavesTheAppAsItWas)
{
    const QString bundle = createOutdated(TabbedWithExtension);
    const QString pristine = TestEnvironment::home() + u"/pristine.app"_s;
    ASSERT_TRUE(FileUtils::copyItem(bundle, pristine));
    const qint64 launcher =
        treeBytes(QFileInfo(TestMainBundle::resources() + u"/Launcher.app/Contents/MacOS/Launcher"_s)
                      .canonicalFilePath());
    ASSERT_GT(launcher, 0);
    const qint64 size = 2 * treeBytes(pristine) + 4 * launcher + 16 * 1024 * 1024;

    struct Room
    {
        const char* label;
        qint64 freeBytes;
        bool enough;
    };
    // Full at once, after a few small files, part way through the tree copies, before the
    // launcher program is whole; and, to show the fixture is fair, with room enough.
    const Room rooms[] = {
        {"full", 0, false},
        {"8 KiB free", 8 * 1024, false},
        {"64 KiB free", 64 * 1024, false},
        {"half the launcher free", launcher / 2, false},
        {"room enough", 2 * launcher + 8 * 1024 * 1024, true},
    };
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.label);
        const std::optional<int> result = PrivateMounts::runInChild([&] {
            if (!PrivateMounts::mountSmallFileSystem(bundle, size)) {
                std::perror("small file system");
                return 3;
            }
            if (!FileUtils::copyItem(pristine + u"/Contents"_s, bundle + u"/Contents"_s)) {
                std::fprintf(stderr, "could not lay the app out again\n");
                return 4;
            }
            if (!PrivateMounts::leaveFree(bundle, room.freeBytes))
                return 5;
            if (!room.enough)
                return expectFailureLeavingItAsItWas(bundle);
            if (!VKUpdaterHelper::updateApp(bundle)) {
                std::fprintf(stderr, "the rebuild failed with room enough\n");
                return 8;
            }
            return 0;
        });
        if (!result)
            GTEST_SKIP() << "no private mount namespace on this machine";
        EXPECT_EQ(*result, 0) << "see the child's report above";
    }
    expectStillStarts(bundle);
}

} // namespace
