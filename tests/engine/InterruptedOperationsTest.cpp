// The operations that change apps on disk, killed at any moment: afterwards every app is whole
// in its old or its new form and listed (or gone, for a deletion, or never made, for a
// creation), every file that others read parses, and doing the operation again finishes it and
// leaves nothing of the killed attempt behind.
//
// TESSAVINE_KILL_RUNS sets the number of kills at random moments per operation (20 by default);
// TESSAVINE_KILL_EVERY_CHANGE=1 also kills each operation right before every file-system change
// of its main thread, one run per change.

#include "AppOnDisk.h"
#include "GeneratorFixture.h"
#include "Interruptions.h"
#include "TestEnvironment.h"

#include "engine/AppBundleRemoval.h"
#include "engine/ApplicationManager.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKImporter.h"
#include "engine/VKRecentAppsManager.h"

#include "platform/core/FileUtils.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString Original = u"Mail Box"_s;

int killRuns()
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("TESSAVINE_KILL_RUNS", &ok);
    return ok && runs > 0 ? runs : 20;
}

bool killBeforeEveryChange()
{
    return qEnvironmentVariableIntValue("TESSAVINE_KILL_EVERY_CHANGE") == 1;
}

Image picture(const QColor& colour)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(colour);
    return Image(image);
}

/// What one operation left, for the figures of a campaign.
struct Tally
{
    int kills = 0;
    int broken = 0;
    int retriesAskingToReplace = 0;
};

class InterruptedOperationsTest : public GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        // The app every run of an operation starts from, and a neighbour that must never change.
        ASSERT_TRUE(createApp(Original, u"https://mail.example.com/inbox"_s));
        ASSERT_TRUE(createApp(u"Neighbour"_s, u"https://neighbour.example"_s));
        m_neighbour = AppOnDisk::bundleSnapshot(bundle(u"Neighbour"_s));
    }

    bool createApp(const QString& name, const QString& address) const
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(address);
        app->setCreationPath(m_applications);
        app->setAppIcon(picture(QColor(0x20, 0x80, 0xc0)));
        ApplicationManager manager;
        manager.bulkApps() = {app};
        return manager.create(false, [] {});
    }

    /// What a killed writer may leave and its next writer must remove: temporaries of atomic
    /// writes and items built or taken out beside their place.
    QStringList leftovers() const
    {
        static const QRegularExpression temporary(
            u"^\\..+\\.([0-9a-z]{1,13}|(building|removing)-[0-9]+-[0-9a-z]+)$"_s);
        QStringList found;
        QStringList folders{m_applications, VKAppTracker::getAppBundle()};
        for (const QString& app : QDir(m_applications).entryList({u"*.app"_s}, QDir::Dirs))
            for (const QString& part : {u"/Contents"_s, u"/Contents/MacOS"_s, u"/Contents/Resources"_s})
                folders << m_applications + QLatin1Char('/') + app + part;
        for (const QString& folder : std::as_const(folders))
            for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot))
                if (temporary.match(entry).hasMatch())
                    found << folder + QLatin1Char('/') + entry;
        return found;
    }

    /// Checks what a run left: shared files parse, every listed app is whole, every bundle of
    /// the folder is listed, the neighbour is untouched. Counts a broken run once.
    void expectSound(const QString& when, Tally& tally)
    {
        QStringList problems;
        const QString registry = VKAppTracker::trackerPath();
        if (QFileInfo::exists(registry) && Plist::read(registry).metaType().id() != QMetaType::QVariantMap)
            problems << u"the registry does not parse"_s;
        const QDir support(VKAppTracker::getAppBundle());
        for (const QString& file : support.entryList({u"*.config"_s}, QDir::Files))
            if (Plist::read(support.filePath(file)).metaType().id() != QMetaType::QVariantMap)
                problems << file + u" does not parse"_s;

        const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
        QSet<QString> listedPaths;
        for (const VKAppItemPtr& item : apps) {
            listedPaths.insert(item->path());
            const QString wholeness = AppOnDisk::wholeness(item->path());
            if (!wholeness.isEmpty())
                problems << item->name() + u" is listed but not whole: "_s + wholeness;
            if (LauncherReader::appID(item->path()) != item->appId())
                problems << item->name() + u" is listed under another appID"_s;
        }
        for (const QString& entry : QDir(m_applications).entryList({u"*.app"_s}, QDir::Dirs))
            if (!listedPaths.contains(m_applications + QLatin1Char('/') + entry))
                problems << entry + u" is not listed"_s;
        if (AppOnDisk::bundleSnapshot(bundle(u"Neighbour"_s)) != m_neighbour)
            problems << u"the neighbour changed"_s;
        EXPECT_EQ(problems, QStringList()) << when.toStdString();
        if (!problems.isEmpty())
            ++tally.broken;
    }

    /// Kills the operation at random moments (and before every change when asked), checks
    /// what each kill left, and lets retry finish the operation.
    void interrupt(const char* operation, const std::function<void()>& prepare,
                   const std::function<void()>& work, const std::function<void(Tally&)>& retry,
                   const std::function<void(const QString&)>& expectDone)
    {
        AlertRecorder alerts;
        Tally tally;
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        const qint64 durationUs = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
        expectDone(u"uninterrupted"_s);

        QList<std::function<void()>> kills;
        // A fixed seed: a run that fails, fails again.
        QRandomGenerator random(55);
        for (int run = 0; run < killRuns(); ++run) {
            const qint64 delayUs = qint64(random.bounded(quint64(durationUs + durationUs / 4)));
            kills << [&work, delayUs] {
                Interruptions::killAfter(delayUs, work);
            };
        }
        if (killBeforeEveryChange()) {
            prepare();
            const std::optional<int> changes = Interruptions::countChanges(work);
            if (!changes)
                ADD_FAILURE() << "the operation cannot be traced here";
            for (int change = 1; changes && change <= *changes; ++change)
                kills << [&work, change] {
                    Interruptions::killBeforeChange(change, work);
                };
        }
        for (qsizetype run = 0; run < kills.size(); ++run) {
            const QString when = u"%1, run %2"_s.arg(QLatin1String(operation)).arg(run);
            prepare();
            kills[run]();
            ++tally.kills;
            expectSound(when + u" after the kill"_s, tally);
            retry(tally);
            expectSound(when + u" after the retry"_s, tally);
            expectDone(when);
            EXPECT_EQ(leftovers(), QStringList()) << when.toStdString();
        }
        std::printf("[ campaign ] %s: %d kills, %d runs left broken, %d retries asked to replace apps\n",
                    operation, tally.kills, tally.broken, tally.retriesAskingToReplace);
    }

    QMap<QString, QByteArray> m_neighbour;
};

TEST_F(InterruptedOperationsTest, AKilledEditLeavesTheOldOrTheNewAppAndTheRetryFinishesIt)
{
    // Every run edits the app from one name, address and icon to the other.
    const QStringList names{u"Letters"_s, Original};
    const QStringList addresses{u"https://letters.example/"_s, u"https://mail.example.com/inbox"_s};
    int target = 0;
    const auto edit = [&](const VKAppItemPtr& app) {
        VKEditorItem item;
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(names[target]);
        record->setAppURL(addresses[target]);
        item.setAppItem(record);
        item.setAppId(app->appId());
        item.setPath(app->path());
        item.setBrowser(u"chrome"_s);
        Error error;
        const bool saved =
            VKAppEditHelper::saveApp(item, names[target], picture(target ? Qt::red : Qt::green), &error);
        EXPECT_TRUE(saved) << error.localizedDescription.toStdString();
    };
    const auto current = [&] {
        const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
        return apps.value(names[target], apps.value(names[1 - target]));
    };
    VKAppItemPtr before;
    interrupt(
        "edit",
        [&] {
            target = 1 - target;
            before = current();
        },
        [&] { edit(before); },
        [&](Tally&) {
            const VKAppItemPtr app = current();
            ASSERT_TRUE(app) << "the app is neither listed under its old nor its new name";
            edit(app);
        },
        [&](const QString& when) {
            const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
            ASSERT_TRUE(apps.contains(names[target])) << when.toStdString();
            EXPECT_FALSE(apps.contains(names[1 - target])) << when.toStdString();
            const VKAppItemPtr app = apps.value(names[target]);
            EXPECT_EQ(app->path(), bundle(names[target])) << when.toStdString();
            EXPECT_EQ(app->urls(), QStringList{addresses[target]}) << when.toStdString();
            EXPECT_FALSE(FileUtils::itemExists(bundle(names[1 - target]))) << when.toStdString();
            EXPECT_EQ(VKAppTracker::appIDsForPath(app->path()), QStringList{app->appId()})
                << when.toStdString();
        });
}

TEST_F(InterruptedOperationsTest, AKilledDeletionLeavesTheAppOrRemovesItWhole)
{
    VKAppItemPtr app;
    interrupt(
        "delete",
        [&] {
            if (!AppOnDisk::listedApps().contains(Original)) {
                ASSERT_TRUE(createApp(Original, u"https://mail.example.com/inbox"_s));
            }
            app = AppOnDisk::listedApps().value(Original);
            ASSERT_TRUE(app);
        },
        [&] { AppBundleRemoval::removeApp(app->appId(), Original, app->path()); },
        [&](Tally&) {
            if (const VKAppItemPtr left = AppOnDisk::listedApps().value(Original)) {
                Error error;
                EXPECT_TRUE(AppBundleRemoval::removeApp(left->appId(), Original, left->path(), &error))
                    << error.localizedDescription.toStdString();
            }
        },
        [&](const QString& when) {
            AppOnDisk::listedApps();
            EXPECT_FALSE(FileUtils::itemExists(bundle(Original))) << when.toStdString();
            EXPECT_FALSE(VKAppTracker::getTracker().contains(app->appId())) << when.toStdString();
            EXPECT_TRUE(AppOnDisk::listedApps().contains(u"Neighbour"_s)) << when.toStdString();
        });
}

TEST_F(InterruptedOperationsTest, AKilledImportLeavesOnlyWholeListedAppsAndTheRetryImportsThemAll)
{
    // Five apps in a campaign, three in the suite's runs.
    QStringList names{u"Alpha"_s, u"Beta"_s, u"Gamma"_s, u"Delta"_s, u"Epsilon"_s};
    if (!qEnvironmentVariableIsSet("TESSAVINE_KILL_RUNS"))
        names.resize(3);
    QVariantMap records;
    for (const QString& name : names)
        records.insert(VKAppTracker::uuid(),
                       QVariantMap{{u"appName"_s, name},
                                   {u"appURL"_s, QString(u"https://"_s + name.toLower() + u".example"_s)},
                                   {u"applicationType"_s, qint64(0)}});
    const QString file = TestEnvironment::home() + u"/apps_config.tessavine"_s;
    ASSERT_TRUE(Plist::writeXml(file, records));
    const auto removeImported = [&] {
        const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
        for (const QString& name : names)
            if (const VKAppItemPtr app = apps.value(name)) {
                ASSERT_TRUE(AppBundleRemoval::removeApp(app->appId(), name, app->path()));
            }
    };
    UserDefaults::standard().setString(u"applicationsPath"_s, m_applications);
    const auto import = [&] {
        VKImporter::importFile(file);
    };
    interrupt(
        "import", removeImported, import,
        [&](Tally& tally) {
            AlertRecorder replacing({u"Replace App"_s});
            import();
            const QList<Alert> asked = replacing.alerts();
            if (std::any_of(asked.cbegin(), asked.cend(), [](const Alert& alert) {
                    return alert.messageText.contains(u"already exists"_s);
                }))
                ++tally.retriesAskingToReplace;
        },
        [&](const QString& when) {
            const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
            for (const QString& name : names)
                EXPECT_TRUE(apps.contains(name)) << when.toStdString() << ": " << name.toStdString();
        });
}

TEST_F(InterruptedOperationsTest, AKilledDuplicateLeavesNoHalfCopyAndTheRetryMakesTheSameCopy)
{
    const QString copyName = Original + u" 2"_s;
    const auto duplicate = [&] {
        // As the home screen does: the first free "<name> <n>" of the list, created anew.
        QString name = Original;
        for (int n = 2; AppOnDisk::listedApps().contains(name); ++n)
            name = Original + QLatin1Char(' ') + QString::number(n);
        createApp(name, u"https://mail.example.com/inbox"_s);
    };
    interrupt(
        "duplicate",
        [&] {
            if (const VKAppItemPtr copy = AppOnDisk::listedApps().value(copyName)) {
                ASSERT_TRUE(AppBundleRemoval::removeApp(copy->appId(), copyName, copy->path()));
            }
        },
        duplicate,
        [&](Tally&) {
            if (!AppOnDisk::listedApps().contains(copyName))
                duplicate();
        },
        [&](const QString& when) {
            const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
            EXPECT_TRUE(apps.contains(copyName)) << when.toStdString();
            EXPECT_FALSE(apps.contains(Original + u" 3"_s)) << when.toStdString();
            EXPECT_EQ(VKAppTracker::appIDsForPath(bundle(copyName)).size(), 1) << when.toStdString();
        });
}

} // namespace
