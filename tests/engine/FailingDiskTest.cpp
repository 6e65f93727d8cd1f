// The operations that change apps on disk, on a disk that fails them: each reports failure and
// leaves the app as it was (whole, listed, startable), and nothing half made.
//
// A file size limit (RLIMIT_FSIZE) stands for a full disk: every write past it fails, for root
// too, whose writes a read-only folder does not stop. A read-only folder is tried as well where
// the test does not run as root.

#include "AppOnDisk.h"
#include "FileSizeLimit.h"
#include "GeneratorFixture.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "engine/AppBundleRemoval.h"
#include "engine/ApplicationManager.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKImporter.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The one app that each case starts with. Its bundle is expected directly inside the applications
// folder, as "Mail Box.app".
const QString Original = u"Mail Box"_s;

/// While it lives, the folder cannot be written by anyone but root.
class ReadOnlyFolder final
{
public:
    // Only the folder's own write bit goes, not those of the files in it: entries can no longer be
    // created, renamed or removed there, while a file already present can still be rewritten in
    // place. The execute bit stays, as without it the folder could not be entered at all.
    explicit ReadOnlyFolder(QString folder) : m_folder(std::move(folder))
    {
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Puts back a fixed set of owner permissions, not the ones found by the constructor, so that
    // later steps can write here again.
    ~ReadOnlyFolder()
    {
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A copy would make the folder writable again as soon as it was destroyed, while the first
    // object still counted on it being read-only.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString m_folder;
};

// The first two values are put into effect by a file size limit, the last two by a ReadOnlyFolder.
// The test skips the second pair for root.
enum class Failure
{
    // A limit of 0 bytes: files can still be created, renamed and deleted, but the first byte
    // written to one fails.
    FullDisk,
    // A limit of 64 * 1024 = 65536 bytes for each file: smaller files are written in full and
    // larger ones break off midway, so an operation can get some way before it fails.
    SmallDisk,
    ReadOnlySupportFolder,
    ReadOnlyAppsFolder
};

class FailingDiskTest : public GeneratorFixture
{
public:
    // Runs once for the test and again at the start of every case, so it has to build the whole
    // starting state anew each time.
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        UserDefaults::standard().setString(u"applicationsPath"_s, m_applications);
        ASSERT_TRUE(createApp(Original));
        // value() gives a null pointer when the app is not listed, which the assertion below
        // catches before edit() or a deletion uses the item.
        m_app = AppOnDisk::listedApps().value(Original);
        ASSERT_TRUE(m_app);
        QVariantMap records;
        for (const QString& name : {u"Alpha"_s, u"Beta"_s})
            records.insert(VKAppTracker::uuid(),
                           QVariantMap{{u"appName"_s, name},
                                       {u"appURL"_s, QString(u"https://"_s + name + u".example"_s)}});
        // The file has to be written here, before a case sets its limit, as this write would fail
        // under it too.
        ASSERT_TRUE(Plist::writeXml(importFile(), records));
    }

    static QString importFile() { return TestEnvironment::home() + u"/apps_config.tessavine"_s; }

    // Serves twice: SetUp needs it to succeed to make the first app, and the duplicate cases need
    // it to fail. The icon is painted in memory, so the call depends on no picture file.
    bool createApp(const QString& name) const
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(u"https://mail.example.com/inbox"_s);
        app->setCreationPath(m_applications);
        QImage picture(256, 256, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        app->setAppIcon(Image(picture));
        ApplicationManager manager;
        manager.bulkApps() = {app};
        return manager.create(false, [] {});
    }

    // Changes name, address and icon in one go, while id and path still point at the existing
    // bundle. An edit that got halfway therefore shows up as a missing "Mail Box" or as altered
    // bytes.
    bool edit()
    {
        VKEditorItem item;
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(u"Letters"_s);
        record->setAppURL(u"https://letters.example/"_s);
        item.setAppItem(record);
        item.setAppId(m_app->appId());
        item.setPath(m_app->path());
        item.setBrowser(u"chrome"_s);
        QImage picture(256, 256, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        return VKAppEditHelper::saveApp(item, u"Letters"_s, Image(picture));
    }

    bool import()
    {
        AlertRecorder alerts;
        VKImporter::importFile(importFile());
        // The generator tells of each app it could not make.
        return alerts.alerts().isEmpty();
    }

    /// Whatever the operation may change: the apps and the support folder.
    QMap<QString, QByteArray> state() const
    {
        // Both snapshots share one map, so the support files get the prefix "support/" to keep
        // equal relative paths apart. Lock files are left out, so that taking a lock does not
        // count as a change.
        QMap<QString, QByteArray> files = AppOnDisk::bundleSnapshot(m_applications);
        const QMap<QString, QByteArray> support = AppOnDisk::bundleSnapshot(VKAppTracker::getAppBundle());
        for (auto it = support.cbegin(); it != support.cend(); ++it)
            if (!it.key().endsWith(u".lock"_s))
                files.insert(u"support/"_s + it.key(), it.value());
        return files;
    }

    // The app as listed before the operation; the edit and delete cases take its id and path from
    // here. SetUp replaces it for each case.
    VKAppItemPtr m_app;
};

// Each case goes through the same steps: fresh state, snapshot, the operation alone under the
// failure, then the checks with the failure lifted again.
TEST_F(FailingDiskTest, EveryOperationReportsTheFailureAndLeavesTheAppAsItWas)
{
    struct Case
    {
        const char* name;
        Failure failure;
        // Taking the fixture by reference lets member functions such as edit() and lambdas with
        // arguments of their own stand in the same table.
        std::function<bool(FailingDiskTest&)> operation;
        /// Whether every byte must stay as it was, or the app only whole (an edit that failed
        /// at its last step keeps what the steps before it wrote).
        bool unchanged;
    };
    const std::vector<Case> cases{
        {"edit, full disk", Failure::FullDisk, &FailingDiskTest::edit, true},
        {"edit, read-only support folder", Failure::ReadOnlySupportFolder, &FailingDiskTest::edit, true},
        {"edit, read-only apps folder", Failure::ReadOnlyAppsFolder, &FailingDiskTest::edit, true},
        {"delete, full disk", Failure::FullDisk,
         [](FailingDiskTest& t) {
             return AppBundleRemoval::removeApp(t.m_app->appId(), Original, t.m_app->path());
         },
         true},
        {"delete, read-only support folder", Failure::ReadOnlySupportFolder,
         [](FailingDiskTest& t) {
             return AppBundleRemoval::removeApp(t.m_app->appId(), Original, t.m_app->path());
         },
         true},
        {"import, full disk", Failure::FullDisk, &FailingDiskTest::import, true},
        {"import, small disk", Failure::SmallDisk, &FailingDiskTest::import, true},
        {"import, read-only support folder", Failure::ReadOnlySupportFolder, &FailingDiskTest::import, true},
        {"import, read-only apps folder", Failure::ReadOnlyAppsFolder, &FailingDiskTest::import, true},
        {"duplicate, full disk", Failure::FullDisk,
         [](FailingDiskTest& t) { return t.createApp(Original + u" 2"_s); }, true},
        {"duplicate, small disk", Failure::SmallDisk,
         [](FailingDiskTest& t) { return t.createApp(Original + u" 2"_s); }, true},
        {"duplicate, read-only support folder", Failure::ReadOnlySupportFolder,
         [](FailingDiskTest& t) { return t.createApp(Original + u" 2"_s); }, true},
    };
    // The effective user id is the one that decides whether folder permissions hold the process
    // back.
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes whatever the previous case left behind, so that one failing case does not spoil
        // the next.
        SetUp();
        const bool readOnly =
            c.failure == Failure::ReadOnlySupportFolder || c.failure == Failure::ReadOnlyAppsFolder;
        // Root writes into read-only folders; the file size limit stands for them there.
        if (readOnly && root)
            continue;
        const QMap<QString, QByteArray> before = state();
        AlertRecorder alerts;
        bool succeeded = true;
        {
            // At most one of the two gets a value. Both end with this block, before the checks
            // read the disk and before the next case has to write to it.
            std::optional<FileSizeLimit> limit;
            std::optional<ReadOnlyFolder> folder;
            if (c.failure == Failure::FullDisk)
                limit.emplace(0);
            else if (c.failure == Failure::SmallDisk)
                limit.emplace(64 * 1024);
            else
                folder.emplace(c.failure == Failure::ReadOnlySupportFolder ? VKAppTracker::getAppBundle()
                                                                           : m_applications);
            succeeded = c.operation(*this);
        }
        EXPECT_FALSE(succeeded) << "the failure was reported as success";
        const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
        // Comparing the whole list catches both kinds of damage: the app gone, or an extra one
        // such as "Mail Box 2" or "Alpha".
        EXPECT_EQ(apps.keys(), QStringList{Original}) << "only the app that was there is listed";
        // If the app is gone, the check above has already reported it, and value() would give a
        // null pointer here.
        if (apps.contains(Original)) {
            EXPECT_EQ(AppOnDisk::wholeness(apps.value(Original)->path()), QString());
        }
        // Hidden entries are included, so a temporary folder whose name starts with a dot is found
        // as well.
        EXPECT_EQ(QDir(m_applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{Original + u".app"_s})
            << "nothing half made beside it";
        if (c.unchanged) {
            // Collects the paths that differ, so a failure names files instead of printing their
            // contents. The first loop finds new and altered files, the second those that
            // disappeared.
            const QMap<QString, QByteArray> after = state();
            QStringList changed;
            // The default "(none)" makes a new but empty file count as changed; with the usual
            // empty default it would compare equal to its own contents.
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                if (before.value(it.key(), "(none)") != it.value())
                    changed << it.key();
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (!after.contains(it.key()))
                    changed << it.key() + u" (gone)"_s;
            EXPECT_EQ(changed, QStringList());
        }
    }
}

} // namespace
