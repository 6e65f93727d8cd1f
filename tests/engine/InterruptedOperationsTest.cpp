// The operations that change apps on disk, killed at any moment: afterwards every app is whole
// in its old or its new form and listed (or gone, for a deletion, or never made, for a
// creation), every file that others read parses, and doing the operation again finishes it and
// leaves nothing of the killed attempt behind. On the desktop's side, after a list load alone
// and after the retry, every listed app has its entry, naming its program and icon, no entry of
// an app that is gone stays, and no temporaries or staging folders are left.
//
// TESSAVINE_KILL_RUNS sets the number of kills at random moments per operation (20 by default,
// seeded; TESSAVINE_KILL_SEED changes the seed);
// TESSAVINE_KILL_EVERY_CHANGE=1 also kills each operation right before every file-system change
// of its main thread, one run per change, and TESSAVINE_KILL_EVERY_CHANGE=<first>-<last> right
// before those changes only (counted from 1), so that a long campaign can run in parts.

#include "AppOnDisk.h"
#include "Interruptions.h"
#include "OutdatedAppFixture.h"
#include "TestEnvironment.h"

#include "engine/AppBundleRemoval.h"
#include "engine/ApplicationManager.h"
#include "engine/BundlePartsSwap.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKImporter.h"
#include "engine/VKRecentAppsManager.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/core/DesktopEntries.h"
#include "platform/core/FileUtils.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/ImageLoader.h"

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

/// The changes to kill before, from 1; none when not asked for.
std::pair<int, int> changesToKillBefore(int changes)
{
    const QString asked = qEnvironmentVariable("TESSAVINE_KILL_EVERY_CHANGE");
    if (asked == u"1"_s)
        return {1, changes};
    const QStringList range = asked.split(QLatin1Char('-'));
    if (range.size() != 2)
        return {1, 0};
    return {std::max(range[0].toInt(), 1), std::min(range[1].toInt(), changes)};
}

bool killBeforeChanges()
{
    return qEnvironmentVariableIsSet("TESSAVINE_KILL_EVERY_CHANGE");
}

Image picture(const QColor& colour)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(colour);
    return Image(image);
}

/// What one check found wrong, by how bad it is for the user.
struct Findings
{
    /// An app listed but not whole, a shared file that does not parse, the neighbour changed,
    /// the operation not done or something of the killed attempt left behind.
    QStringList broken;
    /// A bundle on disk that the list does not show.
    QStringList unlisted;
    /// An app that should be there and is neither listed nor on disk.
    QStringList lost;

    bool isEmpty() const { return broken.isEmpty() && unlisted.isEmpty() && lost.isEmpty(); }
};

using Interruptions::Tally;

class InterruptedOperationsTest : public OutdatedAppFixture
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

    /// Why the app's desktop entry is not the one of its bundle as it is now; empty when it is.
    static QString entryProblem(const QString& appID, const QString& path)
    {
        const QString text = QString::fromUtf8(TestEnvironment::readFile(DesktopEntries::entryPath(appID)));
        if (text.isEmpty())
            return u"no desktop entry"_s;
        const QStringList lines = text.split(QLatin1Char('\n'));
        const QString program =
            Plist::readDictionary(path + u"/Contents/Info.plist"_s).value(u"CFBundleExecutable"_s).toString();
        if (!lines.contains(u"TryExec="_s + DesktopEntries::launcherPath(appID)))
            return u"the entry starts no launcher link"_s;
        if (QFile::symLinkTarget(DesktopEntries::launcherPath(appID)) !=
            path + u"/Contents/MacOS/"_s + program)
            return u"the entry starts another program"_s;
        if (!lines.contains(u"Name="_s + QFileInfo(path).completeBaseName()))
            return u"the entry names another app"_s;
        // Imported apps here come without an icon, and their entries name none.
        const QString iconFile = path + u"/Contents/Resources/icon.icns"_s;
        const bool namesIcon = lines.contains(u"Icon="_s + DesktopEntries::iconName(appID));
        if (!QFileInfo::exists(iconFile))
            return namesIcon ? u"the entry names an icon"_s : QString();
        if (!namesIcon)
            return u"the entry names no icon"_s;
        // Every app here has a picture of one colour: each installed size shows the bundle's.
        const QImage icon = ImageLoader::fromFile(iconFile).largestRepresentation();
        const QColor colour = icon.pixelColor(icon.width() / 2, icon.height() / 2);
        for (const int size : DesktopEntries::IconSizes) {
            const QString installed = DesktopEntries::iconPath(appID, size);
            if (size == DesktopEntries::IconSizes.front() && !QFileInfo::exists(installed))
                return u"no icon installed"_s;
            if (QFileInfo::exists(installed) && QImage(installed).pixelColor(size / 2, size / 2) != colour)
                return u"the %1-pixel icon is not the app's"_s.arg(size);
        }
        return {};
    }

    /// Listed apps whose desktop entry is missing or out of step, and entries of apps not listed.
    static QStringList entryProblems()
    {
        QStringList problems;
        QSet<QString> listed;
        for (const VKAppItemPtr& item : AppOnDisk::listedApps()) {
            listed.insert(item->appId());
            const QString problem = entryProblem(item->appId(), item->path());
            if (!problem.isEmpty())
                problems << item->name() + u": "_s + problem;
        }
        const QString prefix = DesktopEntries::filePrefix();
        for (const QString& file :
             QDir(DesktopEntries::applicationsFolder()).entryList({prefix + u"*.desktop"_s}, QDir::Files))
            if (!listed.contains(file.mid(prefix.size()).chopped(8)))
                problems << file + u" belongs to no listed app"_s;
        return problems;
    }

    /// Temporaries of atomic writes in the desktop's folders and staging folders in the bundles.
    QStringList desktopLeftovers() const
    {
        static const QRegularExpression temporary(u"^\\..+\\.[0-9a-z]{1,13}$"_s);
        QStringList found;
        QStringList folders{DesktopEntries::applicationsFolder()};
        for (const int size : DesktopEntries::IconSizes)
            folders << QFileInfo(DesktopEntries::iconPath(u"x"_s, size)).path();
        for (const QString& folder : std::as_const(folders))
            for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (temporary.match(entry).hasMatch())
                    found << folder + QLatin1Char('/') + entry;
        // Launcher links are made beside their place; a link of an app not listed is left over too.
        QSet<QString> listed;
        for (const VKAppItemPtr& item : AppOnDisk::listedApps())
            listed.insert(item->appId());
        const QDir launchers(DesktopEntries::launchersFolder());
        for (const QString& entry :
             launchers.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (!listed.contains(entry))
                found << launchers.filePath(entry);
        for (const QString& app : QDir(m_applications).entryList({u"*.app"_s}, QDir::Dirs)) {
            const QDir contents(m_applications + QLatin1Char('/') + app + u"/Contents"_s);
            for (const QString& entry :
                 contents.entryList({BundlePartsSwap::StagingPrefix + u"*"_s},
                                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                found << contents.filePath(entry);
        }
        return found;
    }

    /// The desktop's side of the apps, counted into the tally's figures for when.
    void checkDesktop(const QString& when, int& entriesWrong, int& leftover) const
    {
        const QStringList entries = entryProblems();
        const QStringList left = desktopLeftovers();
        EXPECT_EQ(entries.join(u"; "_s).toStdString(), "") << "desktop entries, " << when.toStdString();
        EXPECT_EQ(left.join(u", "_s).toStdString(), "") << "desktop leftovers, " << when.toStdString();
        if (!entries.isEmpty())
            ++entriesWrong;
        if (!left.isEmpty())
            ++leftover;
    }

    /// What a run left wrong: shared files that do not parse, listed apps that are not whole,
    /// bundles of the folder that are not listed, a changed neighbour.
    void findUnsound(Findings& found) const
    {
        const QString registry = VKAppTracker::trackerPath();
        if (QFileInfo::exists(registry) && Plist::read(registry).metaType().id() != QMetaType::QVariantMap)
            found.broken << u"the registry does not parse"_s;
        const QDir support(VKAppTracker::getAppBundle());
        for (const QString& file : support.entryList({u"*.config"_s}, QDir::Files))
            if (Plist::read(support.filePath(file)).metaType().id() != QMetaType::QVariantMap)
                found.broken << file + u" does not parse"_s;

        const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
        QSet<QString> listedPaths;
        for (const VKAppItemPtr& item : apps) {
            listedPaths.insert(item->path());
            const QString wholeness = AppOnDisk::wholeness(item->path());
            if (!wholeness.isEmpty())
                found.broken << item->name() + u" is listed but not whole: "_s + wholeness;
            if (LauncherReader::appID(item->path()) != item->appId())
                found.broken << item->name() + u" is listed under another appID"_s;
        }
        for (const QString& entry : QDir(m_applications).entryList({u"*.app"_s}, QDir::Dirs))
            if (!listedPaths.contains(m_applications + QLatin1Char('/') + entry))
                found.unlisted << entry + u" is not listed"_s;
        if (AppOnDisk::bundleSnapshot(bundle(u"Neighbour"_s)) != m_neighbour)
            found.broken << u"the neighbour changed"_s;
    }

    /// An app that should be listed under name: unlisted when its bundle is on disk, else lost.
    void findListed(const QMap<QString, VKAppItemPtr>& apps, const QString& name, Findings& found) const
    {
        if (apps.contains(name))
            return;
        if (FileUtils::itemExists(bundle(name)))
            found.unlisted << name + u" is not listed"_s;
        else
            found.lost << name + u" is neither listed nor on disk"_s;
    }

    static void expectNone(const Findings& found, const QString& when)
    {
        EXPECT_EQ(found.broken.join(u"; "_s).toStdString(), "") << "broken, " << when.toStdString();
        EXPECT_EQ(found.unlisted.join(u"; "_s).toStdString(), "") << "unlisted, " << when.toStdString();
        EXPECT_EQ(found.lost.join(u"; "_s).toStdString(), "") << "lost, " << when.toStdString();
    }

    /// Kills the operation at random moments (and before every change when asked), checks
    /// what each kill left, lets retry finish the operation and checks the result with
    /// findDone, which adds what the operation should have done and did not.
    void interrupt(const char* operation, const std::function<void()>& prepare,
                   const std::function<void()>& work, const std::function<void(Tally&)>& retry,
                   const std::function<void(Findings&)>& findDone)
    {
        AlertRecorder alerts;
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        const qint64 inTestUs = timer.nsecsElapsed() / 1000;
        Findings uninterrupted;
        findUnsound(uninterrupted);
        findDone(uninterrupted);
        expectNone(uninterrupted, u"uninterrupted"_s);
        int unused = 0;
        checkDesktop(u"uninterrupted"_s, unused, unused);
        // The random moments span the operation as it runs where it is killed.
        prepare();
        const qint64 durationUs = std::max<qint64>({inTestUs, Interruptions::durationInChildUs(work), 1000});

        QRandomGenerator random(Interruptions::seed());
        Tally atRandom;
        for (int run = 0; run < Interruptions::randomKillRuns(); ++run) {
            // A random moment of the operation (or just after it), not a condition to wait for.
            const qint64 delayUs = qint64(random.bounded(quint64(durationUs + durationUs / 4)));
            killAndRetry(
                u"%1, kill %2 after %3 us"_s.arg(QLatin1String(operation)).arg(run).arg(delayUs), prepare,
                [&] { return Interruptions::killAfter(delayUs, work); }, retry, findDone, atRandom);
        }
        if (atRandom.kills > 0)
            print(operation, "random moments", durationUs, atRandom);

        if (!killBeforeChanges())
            return;
        prepare();
        const std::optional<int> changes = Interruptions::countChanges(work);
        ASSERT_TRUE(changes) << "the operation cannot be traced here";
        std::printf("[ campaign ] %s makes %d changes on its main thread\n", operation, *changes);
        std::fflush(stdout);
        const auto [first, last] = changesToKillBefore(*changes);
        Tally beforeChanges;
        for (int change = first; change <= last; ++change)
            killAndRetry(
                u"%1, kill before change %2"_s.arg(QLatin1String(operation)).arg(change), prepare,
                [&] { return Interruptions::killBeforeChange(change, work); }, retry, findDone,
                beforeChanges);
        print(operation,
              qPrintable(u"before each of changes %1 to %2 of %3"_s.arg(first).arg(last).arg(*changes)),
              durationUs, beforeChanges);
        EXPECT_EQ(beforeChanges.killsInside, std::max(last - first + 1, 0)) << "every change was reached";
    }

    /// One kill, the checks of what it left, the retry and the checks of its result.
    void killAndRetry(const QString& when, const std::function<void()>& prepare,
                      const std::function<bool()>& kill, const std::function<void(Tally&)>& retry,
                      const std::function<void(Findings&)>& findDone, Tally& tally)
    {
        prepare();
        ++tally.kills;
        if (kill())
            ++tally.killsInside;
        Findings afterKill;
        findUnsound(afterKill);
        expectNone(afterKill, when + u", after the kill"_s);
        if (!afterKill.isEmpty())
            ++tally.brokenAfterKill;
        // The list those checks loaded is all that has run since the kill.
        checkDesktop(when + u", after a list load"_s, tally.entriesWrongAfterLoad, tally.leftoversAfterLoad);

        retry(tally);
        Findings afterRetry;
        findUnsound(afterRetry);
        findDone(afterRetry);
        const QStringList left = leftovers();
        if (!left.isEmpty())
            afterRetry.broken << u"left behind: "_s + left.join(u", "_s);
        expectNone(afterRetry, when + u", after the retry"_s);
        if (!afterRetry.broken.isEmpty())
            ++tally.brokenAfterRetry;
        if (!afterRetry.unlisted.isEmpty())
            ++tally.unlistedAfterRetry;
        if (!afterRetry.lost.isEmpty())
            ++tally.lostAfterRetry;
        checkDesktop(when + u", after the retry"_s, tally.entriesWrongAfterRetry, tally.leftoversAfterRetry);
    }

    static void print(const char* operation, const char* mode, qint64 durationUs, const Tally& t)
    {
        std::printf("[ campaign ] %s, %s (seed %u, one run %lld ms): %d kills, %d inside the operation; "
                    "broken right after the kill: %d; after the retry: %d broken, %d unlisted, %d lost; "
                    "%d retries asked to replace apps; desktop entries missing or stale: %d after a list "
                    "load, %d after the retry; leftovers: %d after a list load, %d after the retry\n",
                    operation, mode, Interruptions::seed(), durationUs / 1000, t.kills, t.killsInside,
                    t.brokenAfterKill, t.brokenAfterRetry, t.unlistedAfterRetry, t.lostAfterRetry,
                    t.retriesAskingToReplace, t.entriesWrongAfterLoad, t.entriesWrongAfterRetry,
                    t.leftoversAfterLoad, t.leftoversAfterRetry);
        std::fflush(stdout);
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
        [&](Findings& found) {
            const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
            const QString& name = names[target];
            const QString& oldName = names[1 - target];
            if (apps.contains(oldName))
                found.broken << u"still listed as "_s + oldName;
            else if (!FileUtils::itemExists(bundle(oldName)))
                findListed(apps, name, found);
            if (FileUtils::itemExists(bundle(oldName)))
                found.broken << oldName + u".app is still there"_s;
            const VKAppItemPtr app = apps.value(name);
            if (!app)
                return;
            if (app->path() != bundle(name))
                found.broken << name + u" is listed at "_s + app->path();
            if (app->urls() != QStringList{addresses[target]})
                found.broken << name + u" opens "_s + app->urls().join(u", "_s);
            if (VKAppTracker::appIDsForPath(app->path()) != QStringList{app->appId()})
                found.broken << name + u" has records "_s +
                                    VKAppTracker::appIDsForPath(app->path()).join(u", "_s);
        });
}

TEST_F(InterruptedOperationsTest, AKilledRebuildLeavesTheOldOrTheNewAppAndTheRetryFinishesIt)
{
    // Every run rebuilds the app as an older version left it.
    const QString app = bundle(Original);
    const QString info = app + u"/Contents/Info.plist"_s;
    setVersion(app, OldVersion);
    const QString pristine = TestEnvironment::home() + u"/pristine.app"_s;
    ASSERT_TRUE(FileUtils::copyItem(app, pristine));
    interrupt(
        "rebuild",
        [&] {
            ASSERT_TRUE(FileUtils::removeItem(app));
            ASSERT_TRUE(FileUtils::copyItem(pristine, app));
        },
        [&] { VKUpdaterHelper::updateApp(app); },
        [&](Tally&) { EXPECT_TRUE(VKUpdaterHelper::updateApp(app)); },
        [&](Findings& found) {
            findListed(AppOnDisk::listedApps(), Original, found);
            if (Plist::readDictionary(info).value(u"CFBundleShortVersionString"_s) == OldVersion)
                found.broken << Original + u" was not rebuilt"_s;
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
        [&](Findings& found) {
            const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
            if (FileUtils::itemExists(bundle(Original)))
                found.broken << Original + u".app is still there"_s;
            if (VKAppTracker::getTracker().contains(app->appId()))
                found.broken << u"the record is still there"_s;
            findListed(apps, u"Neighbour"_s, found);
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
        [&](Findings& found) {
            const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
            for (const QString& name : std::as_const(names))
                findListed(apps, name, found);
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
        [&](Findings& found) {
            const QMap<QString, VKAppItemPtr> apps = AppOnDisk::listedApps();
            findListed(apps, Original, found);
            findListed(apps, copyName, found);
            if (apps.contains(Original + u" 3"_s))
                found.broken << u"a third copy was made"_s;
            if (apps.contains(copyName) && VKAppTracker::appIDsForPath(bundle(copyName)).size() != 1)
                found.broken << copyName + u" has more than one record"_s;
        });
}

} // namespace
