/*
 * Puts generated apps through creation, editing, renaming, import, rebuild and removal, and checks
 * what the desktop sees of them: the entry, the icons and the launcher link, all tied to the app's
 * ID and not to its name. A test typically gets an app ID from the fixture's create, changes the
 * bundle, the entry or the settings, runs the engine call under test and compares the files on
 * disk with the full expected list. The refresh command of the desktop's database is faked and
 * counted, so needless writes show up as well as missing ones. The later tests leave the disk as
 * an interrupted writer would and expect the next load of the app list to repair or clear it.
 * Cases that loop over whole scenarios run the base fixture's SetUp again first, while the refresh
 * count runs on through the test.
 */
#include "GeneratorFixture.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "engine/AppBundleRemoval.h"
#include "engine/AppListRepair.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/BundlePartsSwap.h"
#include "engine/GeneratedAppDesktopEntry.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKImporter.h"
#include "engine/VKRecentAppsManager.h"
#include "engine/VKUpdaterHelper.h"

#include "platform/core/DesktopEntries.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/IcnsWriter.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The default side of 512 pixels is large enough to fill each icon size the tests expect, so
// expectedFiles applies without exceptions to apps made with it.
QImage solid(QColor color, int side = 512)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Our entries, icons and launcher links below the private data folder, relative to it.
QStringList desktopFiles()
{
    QStringList files;
    for (const QString& folder : {u"applications"_s, u"icons"_s, u"Tessavine/Launchers"_s}) {
        // QDir::System is needed for the launcher links: Qt lists a symbolic link whose target is
        // gone only with that flag. Without it, a link left behind after its bundle was deleted
        // would escape the comparisons.
        QDirIterator it(Paths::applicationSupport() + u'/' + folder, QDir::Files | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(Paths::applicationSupport()).relativeFilePath(it.next());
    }
    // The iterator promises no order, so this list and the one from expectedFiles are both sorted
    // before they are compared.
    files.sort();
    return files;
}

// One app stands for one entry, one launcher link and one icon per size. With the sizes 48, 128,
// 256 and 512 that makes six paths, and two apps make twelve. The list holds only for apps whose
// picture fills the largest size; a smaller picture installs fewer icons.
QStringList expectedFiles(const QStringList& appIDs)
{
    QStringList files;
    for (const QString& appID : appIDs) {
        files << u"applications/tessavine-"_s + appID + u".desktop"_s << u"Tessavine/Launchers/"_s + appID;
        for (const int size : DesktopEntries::IconSizes)
            files << u"icons/hicolor/%1x%1/apps/tessavine-%2.png"_s.arg(size).arg(appID);
    }
    files.sort();
    return files;
}

// Where no entry exists the tests count on an empty text, which they compare with an empty
// QString.
QString entryText(const QString& appID)
{
    return QString::fromUtf8(TestEnvironment::readFile(DesktopEntries::entryPath(appID)));
}

// The program the app's entry starts, through its launcher link.
QString launchedProgram(const QString& appID)
{
    // The target is read from the link itself, so it is returned even when the program it names
    // does not exist. Without a link the result is empty.
    return QFile::symLinkTarget(DesktopEntries::launcherPath(appID));
}

// Samples the centre of the 48 pixel icon, the one size that even a 32 pixel picture still gets.
// If the icon is missing, the image is null and the colour is an invalid QColor, which is what a
// test expects where nothing may be installed.
QColor iconColour(const QString& appID)
{
    return QImage(DesktopEntries::iconPath(appID, 48)).pixelColor(24, 24);
}

// Adds the faked database tool and the helpers that make an app and describe it for an edit. The
// tests start the real engine code on top of it, so what they check are files the engine wrote.
class DesktopEntryTest : public GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        // The fake answers success with no output. Tests that need a fresh start in a loop call
        // the base class's SetUp directly, so this registration is made once per test and stays in
        // force.
        m_tools.fake(u"/usr/bin/update-desktop-database"_s, ToolResult{true, 0, {}, {}});
    }

    // Makes one app through the generator and finds its ID by the bundle's path. The ID is empty
    // when the tracker knows no app there, so callers assert that it is valid before they go on. A
    // failed creation is noted with EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    QString create(const QString& name, QColor colour, bool registerAsBrowser = false)
    {
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(name);
        record->setAppURL(u"https://mail.example.com/"_s);
        record->setAppIcon(Image(solid(colour)));
        record->setCreationPath(m_applications);
        record->setRegisterAsBrowser(registerAsBrowser);
        // The recorder has to live while the generator runs: creating an app over one of the same
        // name raises a prompt, and the recorder answers it instead of a person.
        AlertRecorder alerts;
        ApplicationManager generator;
        generator.setApplicationType(ApplicationTypeChrome);
        generator.bulkApps() = {record};
        EXPECT_TRUE(generator.create(false, [] {}));
        const QStringList appIDs = VKAppTracker::appIDsForPath(bundle(name));
        return appIDs.isEmpty() ? QString() : appIDs.first();
    }

    // Describes an installed app as the editor would hand it over. The option to register as a
    // browser is left untouched and counts as off, so saving this item turns a browser app into an
    // ordinary one. A test that wants to keep the role must set the option on the item first.
    VKEditorItem editorItem(const QString& appID, const QString& name)
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(name);
        app->setAppURL(u"https://mail.example.com/"_s);
        VKEditorItem item;
        item.setInstalled(true);
        item.setAppItem(app);
        item.setAppId(appID);
        item.setPath(bundle(name));
        item.setBrowser(BrowserKinds::forKind(ApplicationTypeChrome).token);
        return item;
    }

    // How often the desktop's database was refreshed.
    size_t databaseRefreshes() const
    {
        // The count covers the whole test so far, not the time since the last call. Where a loop
        // runs several cases, compare it with a value taken earlier in the same case.
        const auto calls = m_tools.calls();
        return size_t(std::count_if(calls.begin(), calls.end(), [](const ToolRunner::Call& call) {
            return call.program == u"/usr/bin/update-desktop-database"_s;
        }));
    }

    ToolRecorder m_tools;
};

// Follows one ID through its life and compares the complete file list after each step, so a
// leftover file fails the test just as a missing one does.
TEST_F(DesktopEntryTest, CreationEditAndRemovalKeepExactlyOneEntryPerApp)
{
    const QString appID = create(u"Mail Box"_s, Qt::red, true);
    ASSERT_TRUE(VKAppTracker::isValidAppID(appID));
    EXPECT_EQ(desktopFiles(), expectedFiles({appID}));
    QString text = entryText(appID);
    EXPECT_TRUE(text.contains(u"\nName=Mail Box\n"_s)) << text.toStdString();
    // The Exec line names the launcher link, whose path comes from the app ID and so holds no
    // blank even when the app's name does. The %u is where the desktop puts the link to open; it
    // is there because this app was created as a browser.
    EXPECT_TRUE(text.contains(u"\nExec="_s + DesktopEntries::launcherPath(appID) + u" %u\n"_s))
        << text.toStdString();
    EXPECT_EQ(launchedProgram(appID), bundle(u"Mail Box"_s) + u"/Contents/MacOS/Mail Box"_s);
    EXPECT_TRUE(text.contains(u"\nCategories=Network;WebBrowser;\n"_s));
    EXPECT_TRUE(text.contains(u"\nStartupWMClass=tessavine-"_s + appID + u'\n')) << text.toStdString();
    EXPECT_EQ(iconColour(appID), QColor(Qt::red));

    // A rename rewrites the same entry; nothing of the old name stays.
    VKEditorItem item = editorItem(appID, u"Mail Box"_s);
    // The item still has its browser option off, yet the entry checked below keeps %u: a plain
    // rename does not apply the option, whereas saveApp does.
    ASSERT_TRUE(VKAppEditHelper::changeAppName(item, u"Post"_s));
    text = entryText(appID);
    EXPECT_TRUE(text.contains(u"\nName=Post\n"_s)) << text.toStdString();
    // Exec reads the same as before the rename, since it depends on the ID alone. What moves is
    // the link's target, from the program "Mail Box" in the old bundle to "Post" in the new one.
    EXPECT_TRUE(text.contains(u"\nExec="_s + DesktopEntries::launcherPath(appID) + u" %u\n"_s))
        << text.toStdString();
    EXPECT_EQ(launchedProgram(appID), bundle(u"Post"_s) + u"/Contents/MacOS/Post"_s);
    EXPECT_EQ(desktopFiles(), expectedFiles({appID}));

    // A whole edit with a new icon refreshes the icons.
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"Post"_s, Image(solid(Qt::blue))));
    EXPECT_EQ(iconColour(appID), QColor(Qt::blue));
    EXPECT_EQ(desktopFiles(), expectedFiles({appID}));

    // Replacing an app by a new one of the same name leaves only the new one's entry.
    // (The generator's replace prompt is answered with its first button, "Replace App".)
    const QString replacement = create(u"Post"_s, Qt::green);
    ASSERT_TRUE(VKAppTracker::isValidAppID(replacement));
    // The replacement must have an ID of its own. Only then does the file list below prove that
    // the replaced app's entry, icons and link were removed and not just overwritten.
    ASSERT_NE(replacement, appID);
    EXPECT_EQ(desktopFiles(), expectedFiles({replacement}));
    // This app was created without the browser option, so no category may have been carried over
    // from the app it replaced.
    EXPECT_FALSE(entryText(replacement).contains(u"Categories="_s));

    // The home screen's delete takes the entry and icons with the bundle.
    ASSERT_TRUE(AppBundleRemoval::removeBundle(replacement, u"Post"_s, bundle(u"Post"_s)));
    EXPECT_TRUE(desktopFiles().isEmpty());
}

// An edit records the option in the app's configuration only; the entry follows it both ways,
// and the desktop's database learns of each change.
TEST_F(DesktopEntryTest, AnEditThatChangesRegisteringAsABrowserChangesTheEntry)
{
    // The line breaks at both ends make the search match a complete line, so an additional or
    // missing type in the list fails it.
    const QString browserLines = u"\nMimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\n"_s;
    const QString appID = create(u"Web"_s, Qt::red, true);
    ASSERT_TRUE(VKAppTracker::isValidAppID(appID));
    EXPECT_TRUE(entryText(appID).contains(browserLines)) << entryText(appID).toStdString();
    EXPECT_EQ(databaseRefreshes(), 1u);

    VKEditorItem item = editorItem(appID, u"Web"_s);
    // Saves with the option off and without a new picture, so the browser role is the change under
    // test.
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"Web"_s, Image()));
    QString text = entryText(appID);
    EXPECT_FALSE(text.contains(u"MimeType"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"%u"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"WebBrowser"_s)) << text.toStdString();
    // The window class belongs to the app and not to its browser role, so it has to survive the
    // loss of the role.
    EXPECT_TRUE(text.contains(u"\nStartupWMClass=tessavine-"_s + appID + u'\n')) << text.toStdString();
    EXPECT_EQ(databaseRefreshes(), 2u);
    // A rebuild keeps what the edit chose.
    ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle(u"Web"_s)));
    EXPECT_FALSE(entryText(appID).contains(u"MimeType"_s));

    // The same item is used again with the option turned on, which tests the way back from an
    // ordinary app to a browser.
    item.appItem()->setRegisterAsBrowser(true);
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"Web"_s, Image()));
    EXPECT_TRUE(entryText(appID).contains(browserLines)) << entryText(appID).toStdString();
    // Creation, switching off and switching on make three. The rebuild between the two edits
    // changed nothing in the entry, so a fourth refresh here would mean that it wrote needlessly.
    EXPECT_EQ(databaseRefreshes(), 3u);
}

// The user made the app their default browser. Every road that takes its entry away, or takes
// its links from it, takes it out of the user's defaults too; the roads that keep it a browser
// keep it the default. (What comes in its place is the desktop layer's to decide.)
TEST_F(DesktopEntryTest, EveryRoadThatEndsAnAppsBrowserRoleTakesItOutOfTheUsersDefaults)
{
    // Each row is one way an app can lose or keep its browser role. The roads run as lambdas, so
    // an ASSERT that fails inside one ends that lambda only, and the checks after the road still
    // run.
    const struct
    {
        const char* label;
        std::function<void(const QString& appID, const QString& name)> road;
        bool staysTheDefault = false;
    } roads[] = {
        {"deleted from the home list",
         [&](const QString& appID, const QString& name) {
             EXPECT_TRUE(AppBundleRemoval::removeApp(appID, name, bundle(name)));
         }},
        {"deleted by the classic path",
         [&](const QString& appID, const QString& name) {
             EXPECT_TRUE(AppBundleRemoval::removeBundle(appID, name, bundle(name)));
         }},
        {"replaced by a new app of its name",
         [&](const QString&, const QString& name) {
             // The new app is created without the browser option and gets another ID, so the old
             // entry's name must not linger in the defaults.
             EXPECT_FALSE(create(name, Qt::green).isEmpty());
         }},
        {"edited with the option off",
         [&](const QString& appID, const QString& name) {
             VKEditorItem item = editorItem(appID, name);
             EXPECT_TRUE(VKAppEditHelper::saveApp(item, name, Image()));
         }},
        {"its bundle found gone at the start",
         [&](const QString&, const QString& name) {
             // Deletes the folder behind the engine's back, so that the sweep has to notice the
             // loss by itself.
             ASSERT_TRUE(QDir(bundle(name)).removeRecursively());
             AppListRepair::removeStaleDesktopEntries();
         }},
        {"renamed",
         [&](const QString& appID, const QString& name) {
             VKEditorItem item = editorItem(appID, name);
             // editorItem leaves the option off, so it is set here to describe an app that remains
             // a browser.
             item.appItem()->setRegisterAsBrowser(true);
             EXPECT_TRUE(VKAppEditHelper::changeAppName(item, name + u" Renamed"_s));
         },
         true},
        {"rebuilt",
         [&](const QString&, const QString& name) { EXPECT_TRUE(VKUpdaterHelper::updateApp(bundle(name))); },
         true},
    };
    const QString userList = Paths::preferences() + u"/mimeapps.list"_s;
    int number = 0;
    for (const auto& road : roads) {
        // The fixture is not reset between roads, so each gets an app of its own, "Road 1", "Road
        // 2" and so on, and what one road leaves cannot disturb the next.
        const QString name = u"Road %1"_s.arg(++number);
        const QString appID = create(name, Qt::red, true);
        ASSERT_TRUE(VKAppTracker::isValidAppID(appID)) << road.label;
        // The defaults file refers to an entry by its file name, not by its path, so that name is
        // what gets written and counted.
        const QByteArray entry = QFileInfo(DesktopEntries::entryPath(appID)).fileName().toUtf8();
        // The app is entered twice on purpose: as the sole handler of https links, and as the
        // first of two for HTML pages. This covers both the removal of a lone value and the
        // removal of one item from a list.
        TestEnvironment::writeFile(userList, "[Default Applications]\nx-scheme-handler/https=" + entry +
                                                 "\ntext/html=" + entry + ";other.desktop;\n");

        road.road(appID, name);

        const QByteArray after = TestEnvironment::readFile(userList);
        // Two mentions were written, so a road that keeps the role must leave both and one that
        // ends it must leave none.
        EXPECT_EQ(after.count(entry), road.staysTheDefault ? 2 : 0) << road.label << ":\n"
                                                                    << after.toStdString();
        // For a road that ends the role the expected line is "text/html=other.desktop;", for one
        // that keeps it the app's entry still stands before other.desktop. Either way the other
        // handler and its separator must be left intact.
        const QByteArray htmlLine =
            "\ntext/html=" + (road.staysTheDefault ? entry + ';' : QByteArray()) + "other.desktop;\n";
        EXPECT_TRUE(after.contains(htmlLine)) << road.label << ":\n" << after.toStdString();
    }
}

TEST_F(DesktopEntryTest, ACreationInstallsTheIconsTheIconFileGives)
{
    // The creation scales the sizes its icon file lacks from the bitmaps in memory; a rebuild
    // decodes the file. Both must install the very same icons, edges and transparency too.
    const struct
    {
        const char* label;
        QSize size;
        // Sizes above the first one that holds the picture are not installed, which is why 256
        // pixels end at 256 while both larger pictures reach 512.
        QList<int> installedSizes;
    } cases[] = {{"the icon file's largest size", {512, 512}, {48, 128, 256, 512}},
                 {"larger and not square", {1000, 700}, {48, 128, 256, 512}},
                 {"an icon file of 256 pixels", {256, 256}, {48, 128, 256}}};
    for (const auto& c : cases) {
        // Colour and opacity change from pixel to pixel, so a difference in scaling, edges or
        // alpha changes the result. The pixel at x 100, y 50 gets red 100, green 50, blue 5000 %
        // 256 = 136 and alpha 150.
        QImage picture(c.size, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, (x + y) % 256));
        }
        auto record = std::make_shared<VKBulkApp>();
        // The label doubles as the app's name, so each case has a separate bundle and can be
        // looked up by its own path.
        record->setAppName(QString::fromLatin1(c.label));
        record->setAppURL(u"https://mail.example.com/"_s);
        record->setAppIcon(Image(picture));
        record->setCreationPath(m_applications);
        AlertRecorder alerts;
        ApplicationManager generator;
        generator.bulkApps() = {record};
        ASSERT_TRUE(generator.create(false, [] {})) << c.label;
        const QStringList appIDs = VKAppTracker::appIDsForPath(bundle(QString::fromLatin1(c.label)));
        ASSERT_EQ(appIDs.size(), 1) << c.label;
        // Reads the files as bytes, one element for each size in order. A size that was not
        // installed gives an empty element, which keeps the positions in step with IconSizes.
        const auto installedIcons = [&] {
            QList<QByteArray> icons;
            for (const int size : DesktopEntries::IconSizes)
                icons << TestEnvironment::readFile(DesktopEntries::iconPath(appIDs.first(), size));
            return icons;
        };
        // Must be read before publishing again, since that writes to the same paths.
        const QList<QByteArray> created = installedIcons();
        ASSERT_TRUE(GeneratedAppDesktopEntry::publish(appIDs.first(), bundle(QString::fromLatin1(c.label))));
        EXPECT_EQ(installedIcons(), created) << c.label;
        QList<int> installedSizes;
        // Turns positions back into sizes. For the 256 pixel picture the first three elements hold
        // data and the fourth is empty, which gives 48, 128 and 256.
        for (qsizetype i = 0; i < created.size(); ++i)
            if (!created[i].isEmpty())
                installedSizes << DesktopEntries::IconSizes[size_t(i)];
        EXPECT_EQ(installedSizes, c.installedSizes) << c.label;
    }
}

TEST_F(DesktopEntryTest, IconsAreDrawnUpOnlyToTheFirstSizeThatHoldsTheWholePicture)
{
    // A larger size would be the largest picture drawn up: no detail, only work and room. The
    // generator's icon files hold 256 or 512 pixels; a bundle's file may hold less.
    const struct
    {
        // The rule in numbers: a side of 64 is more than 48, so 128 is installed too and holds it
        // whole, and 256 would add nothing. A side of 128 fits 128 exactly and stops at the same
        // place.
        int side;
        QList<int> installedSizes;
    } cases[] = {
        {32, {48}}, {64, {48, 128}}, {128, {48, 128}}, {256, {48, 128, 256}}, {512, {48, 128, 256, 512}}};
    // This creation installs all four sizes in red. The first case, with 32 pixels, therefore also
    // shows that publishing removes the 128, 256 and 512 icons that are no longer wanted.
    const QString appID = create(u"Mail Box"_s, Qt::red);
    ASSERT_TRUE(VKAppTracker::isValidAppID(appID));
    const QString iconFile = bundle(u"Mail Box"_s) + u"/Contents/Resources/icon.icns"_s;
    for (const auto& c : cases) {
        ASSERT_TRUE(IcnsWriter::write(iconFile, {solid(Qt::blue, c.side)})) << c.side;
        ASSERT_TRUE(GeneratedAppDesktopEntry::publish(appID, bundle(u"Mail Box"_s))) << c.side;
        QList<int> installedSizes;
        for (const int size : DesktopEntries::IconSizes)
            if (QFileInfo::exists(DesktopEntries::iconPath(appID, size)))
                installedSizes << size;
        EXPECT_EQ(installedSizes, c.installedSizes) << c.side;
        // Blue shows that the size which stayed was drawn anew from the replaced icon file and is
        // not the red one from the creation.
        EXPECT_EQ(iconColour(appID), QColor(Qt::blue)) << c.side;
    }
}

TEST_F(DesktopEntryTest, RebuildGivesOlderAppsTheirEntryAndTheSettingTurnsItOff)
{
    // Switched off before the app is created, which leaves it in the state of an app that has a
    // bundle and a tracked ID but nothing in the desktop's folders.
    UserDefaults::standard().setBool(GeneratedAppDesktopEntry::SettingKey, false);
    const QString appID = create(u"Mail Box"_s, Qt::red);
    ASSERT_TRUE(VKAppTracker::isValidAppID(appID));
    EXPECT_TRUE(desktopFiles().isEmpty());

    // The key is removed instead of being set to true, so the next check proves that entries are
    // on when the user has chosen nothing.
    UserDefaults::standard().removeObject(GeneratedAppDesktopEntry::SettingKey);
    EXPECT_TRUE(GeneratedAppDesktopEntry::isEnabled());
    ASSERT_TRUE(VKUpdaterHelper::updateApp(bundle(u"Mail Box"_s)));
    EXPECT_EQ(desktopFiles(), expectedFiles({appID}));
    EXPECT_EQ(iconColour(appID), QColor(Qt::red));
}

TEST_F(DesktopEntryTest, AnImportGivesEachImportedAppItsEntryAndARefusedRecordNone)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solid(Qt::red).save(&buffer, "PNG");
    // The second record's name contains a line break. Written into an entry as it stands, it would
    // end the Name line and begin another Exec line, so the importer has to refuse the record
    // while still taking the first.
    const QVariantMap records{
        {u"11111111-1111-1111-1111-111111111111"_s,
         QVariantMap{{u"appName"_s, u"Mail Box"_s},
                     {u"appURL"_s, u"https://mail.example.com/"_s},
                     {u"applicationType"_s, qint64(ApplicationTypeChrome)},
                     {u"registerAsBrowser"_s, true},
                     {u"appIcon"_s, QString::fromLatin1(png.toBase64())}}},
        {u"22222222-2222-2222-2222-222222222222"_s,
         QVariantMap{{u"appName"_s, u"Evil\nExec=/bin/sh"_s},
                     {u"appURL"_s, u"https://evil.example/"_s},
                     {u"applicationType"_s, qint64(ApplicationTypeChrome)}}},
    };
    const QString file = TestEnvironment::home() + u"/apps.tessavine"_s;
    ASSERT_TRUE(Plist::writeXml(file, records));
    AlertRecorder alerts;

    VKImporter::importFile(file);

    // The refused record is reported, and only the imported app is in the desktop's folders.
    ASSERT_FALSE(alerts.alerts().isEmpty());
    EXPECT_EQ(alerts.alerts().first().messageText, u"One app could not be imported."_s);
    // The ID is read from the tracker and not assumed to be the key used in the imported file.
    // Exactly one must be there, since the refused record may not be tracked either.
    const QStringList appIDs = VKAppTracker::getTracker().keys();
    ASSERT_EQ(appIDs.size(), 1);
    EXPECT_EQ(desktopFiles(), expectedFiles(appIDs));
    // Name and Exec are matched together as neighbours, so nothing can have been slipped in
    // between them.
    EXPECT_TRUE(entryText(appIDs.first()).contains(u"\nName=Mail Box\nExec="_s));
    EXPECT_TRUE(entryText(appIDs.first()).contains(u"\nCategories=Network;WebBrowser;\n"_s));
    // The bundle's icon file holds the picture at 512 pixels: that icon is its very image, the
    // others are scaled from it.
    const QByteArray iconFile =
        TestEnvironment::readFile(VKAppTracker::getTracker().first().toMap().value(u"appPath"_s).toString() +
                                  u"/Contents/Resources/icon.icns"_s);
    const QByteArray largest = TestEnvironment::readFile(DesktopEntries::iconPath(appIDs.first(), 512));
    // The check for an empty array matters: QByteArray::contains is true for an empty argument, so
    // a missing 512 pixel icon would otherwise pass.
    EXPECT_TRUE(!largest.isEmpty() && iconFile.contains(largest));
    for (const int size : DesktopEntries::IconSizes) {
        const QImage installed(DesktopEntries::iconPath(appIDs.first(), size));
        // An icon that is missing or cannot be decoded loads as a null image of size 0 by 0 and
        // fails here.
        EXPECT_EQ(installed.size(), QSize(size, size));
        EXPECT_EQ(installed.pixelColor(size / 2, size / 2), QColor(Qt::red)) << size;
    }
}

// Loading the list and sweeping stale entries are separate duties. A load that finds a bundle gone
// drops the row but leaves the desktop's files to the sweep.
TEST_F(DesktopEntryTest, EntriesOfBundlesThatWentAwayGoWithTheStaleSweepNotWithTheListsLoad)
{
    const QString kept = create(u"Kept"_s, Qt::red);
    const QString gone = create(u"Gone"_s, Qt::blue);
    ASSERT_EQ(desktopFiles(), expectedFiles({kept, gone}));
    ASSERT_TRUE(QDir(bundle(u"Gone"_s)).removeRecursively());

    VKRecentAppsManager list;
    list.loadRecentApps();
    // The rows arrive through the event loop, so the test waits for the one remaining app.
    // Checking the files earlier would say nothing about what the load does to them.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return list.rowCount() == 1; }));
    EXPECT_EQ(desktopFiles(), expectedFiles({kept, gone}));

    DesktopEntries::removeStale();
    EXPECT_EQ(desktopFiles(), expectedFiles({kept}));
}

// The desktop's launchers start an app whose name holds a blank, xdg-open too where no desktop
// is named: it takes Exec up to its first blank and undoes no quoting. The app's own script
// stands in for its engine and records where it ran and with which link.
TEST_F(DesktopEntryTest, TheDesktopsLaunchersStartAnAppWhoseNameHoldsABlank)
{
    const QString xdgOpen = u"/usr/bin/xdg-open"_s;
    const QString xdgMime = u"/usr/bin/xdg-mime"_s;
    const QString gio = u"/usr/bin/gio"_s;
    // xdg-open and gio are launchers under test and xdg-mime sets the handler they look up, so the
    // test is skipped if one of them is absent. The validator further down is optional and merely
    // adds a check.
    for (const QString& tool : {xdgOpen, xdgMime, gio}) {
        if (!QFileInfo(tool).isExecutable())
            GTEST_SKIP() << tool.toStdString() << " is absent (scripts/install-deps.sh installs it)";
    }
    const QString name = u"Mail Box"_s;
    const QString appID = create(name, Qt::red, true);
    ASSERT_TRUE(VKAppTracker::isValidAppID(appID));
    const QString entry = DesktopEntries::entryPath(appID);
    const QString validator = u"/usr/bin/desktop-file-validate"_s;
    if (QFileInfo(validator).isExecutable()) {
        const ToolResult result = ToolRunner::run(validator, {entry});
        EXPECT_TRUE(result.succeeded())
            << result.standardOutput.toStdString() << result.standardError.toStdString();
    }
    const QString resources = bundle(name) + u"/Contents/Resources"_s;
    const QString started = TestEnvironment::home() + u"/started"_s;
    // The script writes its working folder and its first argument to a temporary name and then
    // renames it. The waiting test thus never sees the file half written: once it exists, both
    // lines are in it.
    TestEnvironment::writeFile(resources + u"/script"_s,
                               "#!/bin/bash\nprintf '%s\\n' \"$PWD\" \"$1\" > \"$HOME/started.new\" && "
                               "mv \"$HOME/started.new\" \"$HOME/started\"\n");

    // A session that names no desktop, whose only handler of web links is the app (the user's
    // choice), without a session bus. xdg-open reads handlers only where there is a display;
    // none is used.
    QProcessEnvironment session;
    // The environment is built up from nothing, and of the test's own variables just these are
    // passed on. A desktop name set on the machine running the test therefore cannot steer
    // xdg-open to another launcher.
    for (const char* kept : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "LANG"})
        if (qEnvironmentVariableIsSet(kept))
            session.insert(QString::fromLatin1(kept), qEnvironmentVariable(kept));
    session.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    // Points the system-wide data folders into the test's home, so that applications installed on
    // the machine are not candidates for opening the link.
    session.insert(u"XDG_DATA_DIRS"_s, TestEnvironment::home() + u"/system"_s);
    session.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + TestEnvironment::home() + u"/no-bus"_s);
    // Runs a program in that session and returns its exit code and error output as text for a
    // failure message. It judges nothing itself; whether the app started is seen from the file the
    // script writes. A program that exceeds the time limit is killed so that the test cannot hang.
    const auto run = [&session](const QString& program, const QStringList& arguments, bool display) {
        QProcessEnvironment environment = session;
        if (display)
            environment.insert(u"DISPLAY"_s, u":0"_s);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(TestEnvironment::PatienceMs))
            process.kill();
        return u"%1 ended with %2: %3"_s.arg(program)
            .arg(process.exitCode())
            .arg(QString::fromUtf8(process.readAllStandardError()));
    };
    const QString handler = QFileInfo(entry).fileName();
    // The handler is named by its entry's file name, as in the defaults file. The outcome is not
    // checked here, since a failure would show as an app that never starts below.
    run(xdgMime, {u"default"_s, handler, u"x-scheme-handler/https"_s}, false);

    const QString link = u"https://mail.example.com/"_s;
    // Each launcher's command line, the link last.
    const std::pair<const char*, QStringList> cases[] = {
        {"xdg-open where no desktop is named", {xdgOpen, link + u"one"_s}},
        {"gio open", {gio, u"open"_s, link + u"two"_s}},
        {"gio launch", {gio, u"launch"_s, entry, link + u"three"_s}},
    };
    // The first element is the program, the rest are its arguments and the last is the link. The
    // links end in "one", "two" and "three", so a late start from an earlier launcher cannot pass
    // for the current one.
    for (const auto& [label, command] : cases) {
        // Without this the file of the previous launcher would satisfy the wait at once.
        QFile::remove(started);
        const QString outcome = run(command.first(), command.mid(1), command.first() == xdgOpen);
        // A launcher may return before the app has run, so the end of its process is no sign of a
        // start and the file is awaited instead.
        EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return QFileInfo::exists(started); }))
            << label << ": the app never started; " << outcome.toStdString();
        EXPECT_EQ(QString::fromUtf8(TestEnvironment::readFile(started)),
                  QString(resources + u'\n' + command.last() + u'\n'))
            << label;
    }
}

// An icon file that does not decode gives the entry no icon; the list's loads then find the
// entry as publishing wrote it, so none writes it again or refreshes the desktop's database.
TEST_F(DesktopEntryTest, AnEntryWithoutTheIconItsFileCannotGiveIsWrittenOnce)
{
    const struct
    {
        const char* label;
        // The damaged file has consistent lengths: an 8 byte header, an 8 byte image header and 8
        // bytes of data make 24, which is 0x18, and the image part makes 16, which is 0x10. So the
        // fault lies in the picture alone. The explicit length of 8 keeps the zero bytes, at which
        // a plain C string would end.
        QByteArray iconFile;
    } cases[] = {
        {"no picture at all", "not an icon"},
        {"an icon file whose only image is damaged",
         QByteArray("icns\0\0\0\x18", 8) + QByteArray("ic09\0\0\0\x10", 8) + "damaged!"},
    };
    for (const auto& c : cases) {
        GeneratorFixture::SetUp();
        const QString appID = create(u"Mail Box"_s, Qt::red, true);
        ASSERT_TRUE(VKAppTracker::isValidAppID(appID)) << c.label;
        // Written after the entry, as an edit or a rebuild writes a new icon file.
        TestEnvironment::writeFile(bundle(u"Mail Box"_s) + u"/Contents/Resources/icon.icns"_s, c.iconFile);
        // Taken after the creation, whose own refresh is thereby left out of the comparison.
        const size_t refreshesBefore = databaseRefreshes();

        // The first load meets an icon file that changed after the entry was published, so it
        // publishes once more. The picture cannot be read, hence the entry loses its Icon line,
        // and the database is refreshed once.
        ASSERT_EQ(VKRecentAppsManager().loadAppItems().size(), 1) << c.label;
        EXPECT_FALSE(entryText(appID).contains(u"Icon="_s)) << c.label << "\n"
                                                            << entryText(appID).toStdString();
        EXPECT_EQ(databaseRefreshes(), refreshesBefore + 1) << c.label;
        // A time no write can give the file.
        QFile file(DesktopEntries::entryPath(appID));
        // A write would set the current time, so a date one day ahead survives only if the entry
        // is left alone. This also catches a rewrite with identical content.
        const QDateTime marked = QDateTime::currentDateTime().addDays(1);
        // Qt can set a file's time only while the file is open. ReadWrite opens it without cutting
        // off its content.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                    file.setFileTime(marked, QFileDevice::FileModificationTime));
        file.close();

        // Repeated loads must come to rest. If the missing icon counted as a reason to publish,
        // each of these would write the entry and refresh the database again.
        for (int load = 0; load < 5; ++load)
            ASSERT_EQ(VKRecentAppsManager().loadAppItems().size(), 1) << c.label;
        EXPECT_EQ(QFileInfo(DesktopEntries::entryPath(appID)).lastModified(), marked) << c.label;
        EXPECT_EQ(databaseRefreshes(), refreshesBefore + 1) << c.label;
    }
}

} // namespace

// Each case publishes an app properly, damages one part of the result as an interrupted writer
// might, and loads the list once. That single load must bring back exactly what was published, or
// leave things alone where entries are turned off.
TEST_F(DesktopEntryTest, TheListsLoadPublishesAgainAnEntryThatAKilledWriterLeftMissingOrOutOfStep)
{
    const QString name = u"Mail Box"_s;
    struct Case
    {
        const char* name;
        std::function<void(const QString& appID)> arrange;
        // Whether the load is expected to repair the entry. When false, entries are switched off
        // after the damage and nothing may be written.
        bool publishing;
        // The icon colour after the load. An invalid colour stands for no installed icon, which is
        // what iconColour returns then.
        QColor colour;
    };
    const QString executable = bundle(name) + u"/Contents/MacOS/"_s + name;
    const std::vector<Case> cases = {
        {"entry never written", [](const QString& appID) { ASSERT_TRUE(DesktopEntries::remove(appID)); },
         true, Qt::red},
        // A kill between a rename and its entry leaves the entry naming the old program.
        {"entry names the program of the old name",
         [&](const QString& appID) {
             // Only the program named in the entry would differ here; if the text does not contain
             // the program's path, as with an entry that names the launcher link, the replacement
             // leaves it as it is.
             QString text = entryText(appID);
             text.replace(executable, m_applications + u"/Old Mail.app/Contents/MacOS/Old Mail"_s);
             TestEnvironment::writeFile(DesktopEntries::entryPath(appID), text.toUtf8());
         },
         true, Qt::red},
        // What an earlier version wrote: the program itself in Exec, quoted.
        {"entry of the earlier form",
         [&](const QString& appID) {
             QString text = entryText(appID);
             text.replace(u"Exec="_s + DesktopEntries::launcherPath(appID), u"Exec=\""_s + executable + u'"');
             text.replace(u"TryExec="_s + DesktopEntries::launcherPath(appID), u"TryExec="_s + executable);
             TestEnvironment::writeFile(DesktopEntries::entryPath(appID), text.toUtf8());
             ASSERT_TRUE(QFile::remove(DesktopEntries::launcherPath(appID)));
         },
         true, Qt::red},
        {"launcher link missing",
         [](const QString& appID) { ASSERT_TRUE(QFile::remove(DesktopEntries::launcherPath(appID))); }, true,
         Qt::red},
        // A kill between a rename and its link.
        {"launcher link leads to the program of the old name",
         [&](const QString& appID) {
             // The old link has to go first, because QFile::link does not replace an existing
             // file. The new target does not exist, as after a rename that moved the bundle away.
             ASSERT_TRUE(QFile::remove(DesktopEntries::launcherPath(appID)));
             ASSERT_TRUE(QFile::link(m_applications + u"/Old Mail.app/Contents/MacOS/Old Mail"_s,
                                     DesktopEntries::launcherPath(appID)));
         },
         true, Qt::red},
        {"icons never installed",
         [](const QString& appID) {
             for (const int size : DesktopEntries::IconSizes)
                 ASSERT_TRUE(QFile::remove(DesktopEntries::iconPath(appID, size)));
         },
         true, Qt::red},
        // A kill between an edit's icon file and its entry leaves the old picture installed.
        {"icon file newer than the installed icons",
         [&](const QString&) {
             // Entry and link stay correct here and only the picture is out of date. The load has
             // to notice this from the icon file and install blue in place of red.
             ASSERT_TRUE(
                 IcnsWriter::write(bundle(name) + u"/Contents/Resources/icon.icns"_s, {solid(Qt::blue)}));
         },
         true, Qt::blue},
        {"entry never written, with entries turned off",
         [](const QString& appID) { ASSERT_TRUE(DesktopEntries::remove(appID)); }, false, QColor()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Gives each case a fresh start, since all of them create an app of the same name.
        GeneratorFixture::SetUp();
        const QString appID = create(name, Qt::red);
        ASSERT_TRUE(VKAppTracker::isValidAppID(appID));
        // Kept before the damage is done, so the repaired entry can be compared with it as a whole
        // and not just by a few lines.
        const QString published = entryText(appID);
        ASSERT_EQ(launchedProgram(appID), executable);
        test.arrange(appID);
        if (!test.publishing)
            UserDefaults::standard().setBool(GeneratedAppDesktopEntry::SettingKey, false);

        ASSERT_EQ(VKRecentAppsManager().loadAppItems().size(), 1);
        EXPECT_EQ(entryText(appID), test.publishing ? published : QString());
        EXPECT_EQ(launchedProgram(appID), test.publishing ? executable : QString());
        EXPECT_EQ(desktopFiles(), test.publishing ? expectedFiles({appID}) : QStringList());
        EXPECT_EQ(iconColour(appID), test.colour);
        // The setting is put back after each case, so that it cannot switch off publishing for an
        // app created later.
        UserDefaults::standard().removeObject(GeneratedAppDesktopEntry::SettingKey);
    }
}

TEST_F(DesktopEntryTest, TheStartsSweepKeepsTheEntryOfAnAppWhoseRecordTheListsLoadMatchesAgain)
{
    const QString moved = create(u"Mail Box"_s, Qt::red);
    const QString gone = create(u"Gone"_s, Qt::blue);
    // A rename killed before its record was written: the bundle is there under its new name,
    // and the entry still names the old program.
    ASSERT_TRUE(QDir().rename(bundle(u"Mail Box"_s), bundle(u"Letters"_s)));
    ASSERT_TRUE(QDir(bundle(u"Gone"_s)).removeRecursively());

    // The sweep returns the IDs it removed. It must name the deleted app alone, although the
    // recorded path of the moved one leads nowhere either.
    EXPECT_EQ(AppListRepair::removeStaleDesktopEntries(), QStringList{gone});
    EXPECT_EQ(desktopFiles(), expectedFiles({moved}));

    ASSERT_EQ(VKRecentAppsManager().loadAppItems().size(), 1);
    // The link now leads into the "Letters" bundle but still to the program "Mail Box", because
    // the load corrects the path and does not rename the program.
    EXPECT_EQ(launchedProgram(moved), bundle(u"Letters"_s) + u"/Contents/MacOS/Mail Box"_s);
    // Once the record matches the bundle again, another sweep finds nothing to remove.
    EXPECT_EQ(AppListRepair::removeStaleDesktopEntries(), QStringList());
    EXPECT_EQ(desktopFiles(), expectedFiles({moved}));
}

TEST_F(DesktopEntryTest, TheListsLoadRemovesTemporariesAndStagingFoldersThatNoWriterHolds)
{
    const QString appID = create(u"Mail Box"_s, Qt::red);
    const QString contents = bundle(u"Mail Box"_s) + u"/Contents/"_s;
    const QString entries = DesktopEntries::applicationsFolder() + u'/';
    const QString icons = QFileInfo(DesktopEntries::iconPath(appID, 48)).path() + u'/';
    // An ID that belongs to no app, so the leftovers named after it cannot be cleared as a side
    // effect of publishing an existing one.
    const QString newID = VKAppTracker::uuid();
    const QString launchers = DesktopEntries::launchersFolder() + u'/';
    // A launcher link's temporary names its writer's process: one that ended.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // The child leaves through _exit, which runs no exit handlers and flushes no buffers copied
    // from the test process.
    if (ended == 0)
        ::_exit(0);
    // Waiting also reaps the child. Until then its ID would still exist as a zombie and the writer
    // could be taken for a live one.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // What killed writers left, named after an appID no later writer meets.
    const QStringList abandoned = {
        entries + u".tessavine-"_s + newID + u".desktop.k3x9a"_s,
        icons + u".tessavine-"_s + newID + u".png.0p2q"_s,
        contents + BundlePartsSwap::StagingPrefix + u"0f3a/Contents/Info.plist"_s,
        launchers + u'.' + newID + u".building-%1-5k2"_s.arg(ended),
    };
    // What live writers hold, and what is not ours.
    const QStringList kept = {
        entries + u".tessavine-"_s + appID + u".desktop.held1"_s,
        contents + BundlePartsSwap::StagingPrefix + u"held/Contents/Info.plist"_s,
        entries + u".other.desktop.a1b2"_s,
        launchers + u'.' + newID + u".building-%1-7q1"_s.arg(::getpid()),
    };
    for (const QString& file : abandoned + kept)
        TestEnvironment::writeFile(file, "left");
    std::vector<int> held;
    // Of the four files to keep, these two are protected by a lock, one on the file and one on its
    // staging folder. The launcher link's temporary is protected by naming this running process,
    // and the last by not carrying our prefix.
    for (const QString& path : QStringList{kept[0], contents + BundlePartsSwap::StagingPrefix + u"held"_s}) {
        // Opening read-only works for a folder as well as a file, and flock accepts either.
        // O_CLOEXEC keeps programs started during the load from inheriting the descriptor and with
        // it the lock.
        held.push_back(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        // A flock belongs to the opened descriptor and not to the process, so the load, which
        // opens the path anew, meets the lock although it runs in this same process. LOCK_NB makes
        // a lock that is already taken fail the test at once instead of blocking it.
        ASSERT_EQ(::flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }

    ASSERT_EQ(VKRecentAppsManager().loadAppItems().size(), 1);
    for (const QString& file : abandoned)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    // The file inside was checked above; the staging folder itself has to be gone too.
    EXPECT_FALSE(QFileInfo::exists(contents + BundlePartsSwap::StagingPrefix + u"0f3a"_s));
    for (const QString& file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Closing releases the locks, so it has to wait until the kept files have been checked.
    for (const int fd : held)
        ::close(fd);
}
