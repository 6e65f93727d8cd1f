/*
 * Builds real app bundles with the generator in a test folder, edits, renames, re-icons or deletes
 * them through the edit helper, and compares what is then on disk with what the record says. Most
 * tests follow one path: create() turns an AppSpec into a bundle and an editor item, the test
 * changes the item's record, a save call or a series of single steps runs, and expectConsistent()
 * or a folder snapshot judges the outcome. The item is the shared state, because a successful
 * rename changes its path while its app ID, which keys the registry entry and the configuration
 * file, stays the same. Refused edits are checked with snapshots taken before the call, so a
 * partial write shows up as a difference. Older apps, whose executable is the launcher script
 * itself, are covered by patch tests that compare the whole script text.
 */
#include "EngineSlot.h"
#include "FolderSnapshot.h"
#include "GeneratorFixture.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/AppBundleRemoval.h"
#include "engine/AppConfigFile.h"
#include "engine/AppIconPicture.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// How a test app is made.
struct AppSpec
{
    // The space in the default name matters: paths, launcher text and the engine copy's folder all
    // have to cope with it.
    QString name = u"Mail Box"_s;
    QString url = u"https://mail.example.com/inbox"_s;
    bool tabbed = false;
    QStringList tabs;
    bool incognito = false;
    bool whitelisting = false;
    bool registerAsBrowser = false;
    int kind = ApplicationTypeChrome;
    // False makes create() delete the configuration after the generator has written it, so the
    // edit meets an app that has none.
    bool withConfig = true;
    /// Made with the app's own extension (the user default that asks for it).
    bool extension = false;
    /// An older app: its executable is the launcher script itself.
    QString oldStyleLauncher;
    /// What the creator says the icon was drawn from.
    std::optional<AppIconPicture> picture;
};

// One flat colour lets a test recognise an image from a single pixel, even after it was scaled or
// converted to another format.
QImage solid(int side, QColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Wraps plain addresses in tab models; an empty list gives an empty tab list, not a null pointer,
// so callers can dereference the record's list.
VKTabListPtr tabList(const QStringList& addresses)
{
    VKTabList tabs;
    for (const QString& address : addresses)
        tabs.append(std::make_shared<VKTabModel>(address));
    return makeTabList(tabs);
}

// Shared by the plain and the parameterised tests: create() makes the starting point, and
// expectConsistent() is the check after a successful edit.
class EditTest : public GeneratorFixture
{
protected:
    /// Creates the app with the generator and returns the record an editor hands over.
    VKEditorItem create(const AppSpec& spec)
    {
        // This record serves the generator alone. The editor gets a second one further down, so a
        // test that changes its record cannot alter what the generator was given.
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(spec.name);
        record->setAppURL(spec.url);
        record->setAppIcon(Image(solid(512, Qt::darkCyan)));
        record->setIconPicture(spec.picture);
        record->setCreationPath(m_applications);
        record->setTabbedApp(spec.tabbed);
        record->setTabsList(tabList(spec.tabs));
        record->setIncognito(spec.incognito);
        record->setWhitelistingEnabled(spec.whitelisting);
        record->setRegisterAsBrowser(spec.registerAsBrowser);

        // The recorders have to exist before the generator runs. Since no alert may be recorded, a
        // second create() for a name whose bundle is still there fails here instead of replacing
        // it silently.
        AlertRecorder alerts;
        ToolRecorder tools;
        // Written on each call, also when false, so that a value left by an earlier create() in
        // the same test does not decide whether this app gets the extension.
        UserDefaults::standard().setBool(u"AutoIncludeWhitelisting"_s, spec.extension);
        ApplicationManager generator;
        generator.setApplicationType(spec.kind);
        generator.bulkApps() = {record};
        EXPECT_TRUE(generator.create(false, [] {}));
        EXPECT_TRUE(alerts.alerts().isEmpty());

        const QString bundle = this->bundle(spec.name);
        QString appID;
        // The generator does not hand back the ID it chose, so it is found by searching the
        // registry for the entry whose appPath is this bundle. If no entry matches, the ID stays
        // empty and the expectation after the loop fails.
        const QVariantMap registry = VKAppTracker::getTracker();
        for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
            if (it.value().toMap().value(u"appPath"_s).toString() == bundle)
                appID = it.key();
        }
        EXPECT_FALSE(appID.isEmpty());
        // The file is named by the app ID, so this has to wait until the registry lookup has found
        // it.
        if (!spec.withConfig)
            QFile::remove(AppConfigFile::configPath(appID));
        if (!spec.oldStyleLauncher.isEmpty()) {
            // An older app: no launcher file, the executable is the script itself.
            QFile::remove(bundle + u"/Contents/Resources/script"_s);
            // Qt writes permissions as one hex digit each for owner, user, group and others: 7 is
            // read, write and execute, 5 is read and execute. The file therefore stays executable,
            // as an app's program must be.
            FileUtils::writeAtomically(bundle + u"/Contents/MacOS/"_s + spec.name,
                                       spec.oldStyleLauncher.toUtf8(), nullptr, QFile::Permissions(0x7555));
        }
        // An app that has run once: the inner app waits in the engine copy's place.
        TestEnvironment::writeFile(bundle + u"/Contents/Resources/"_s + spec.name +
                                       u".app/Contents/Resources/en.lproj/InfoPlist.strings"_s,
                                   "CFBundleName = \"Nestlet\";\n");

        // The record starts with the same values the app was made with, so whatever a test sets
        // afterwards is the whole edit. Icon and picture are left unset; tests that need them set
        // them on the record.
        auto edited = std::make_shared<VKBulkApp>();
        edited->setAppName(spec.name);
        edited->setAppURL(spec.url);
        edited->setTabbedApp(spec.tabbed);
        edited->setTabsList(tabList(spec.tabs));
        edited->setIncognito(spec.incognito);
        edited->setWhitelistingEnabled(spec.whitelisting);
        edited->setRegisterAsBrowser(spec.registerAsBrowser);
        VKEditorItem item;
        item.setInstalled(true);
        item.setAppItem(edited);
        item.setAppId(appID);
        item.setPath(bundle);
        // The item names its browser by token, not by number; for the default kind the token is
        // "chrome", as later expectations spell out.
        item.setBrowser(BrowserKinds::forKind(spec.kind).token);
        return item;
    }

    // Depends on the app ID and not on the bundle path, so the result is the same before and after
    // a rename.
    static QString configPath(const VKEditorItem& item) { return AppConfigFile::configPath(item.appId()); }

    /// Bundle, executable, engine copy, launcher, Info.plist, registry and configuration all
    /// describe the app as the record has it; the launcher loads the extension when the app
    /// has one.
    static void expectConsistent(const VKEditorItem& item, bool extension = false)
    {
        // Expected values come from the item as it is after the edit, so the caller must pass the
        // item that the edit updated. A stale path or name in it fails the first check.
        const VKBulkApp& app = *item.appItem();
        const QString name = app.appName();
        EXPECT_EQ(QFileInfo(item.path()).fileName(), name + u".app"_s);
        const QString contents = item.path() + u"/Contents/"_s;
        // Exactly one entry is allowed: an executable left behind under the old name would fail
        // here even if the new one is correct.
        EXPECT_EQ(QDir(contents + u"MacOS"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{name});
        EXPECT_TRUE(QFileInfo(contents + u"MacOS/"_s + name).isExecutable());
        // The engine copy's folder carries the app's name too, for example "Mail Box.app" inside
        // the Resources folder of "Mail Box.app", so a rename has to move two folders and one
        // file.
        EXPECT_TRUE(QFileInfo(contents + u"Resources/"_s + name + u".app"_s).isDir());
        EXPECT_EQ(Plist::readDictionary(contents + u"Info.plist"_s).value(u"CFBundleExecutable"_s).toString(),
                  name);

        const QString script = QString::fromUtf8(TestEnvironment::readFile(contents + u"Resources/script"_s));
        // The whole launcher is generated again from the record and compared as text, so one
        // outdated value anywhere in it is enough to fail. The comparison uses std::string so that
        // a mismatch prints as readable text.
        EXPECT_EQ(script.toStdString(),
                  VKAppScriptHelper::createExecutableScriptWithAppName(
                      name, app.appURL(), item.browser(), app.tabbedApp(), app.whitelistingEnabled(),
                      app.incognito(), *app.tabsList(), item.appId(), QString(), extension)
                      .toStdString());
        EXPECT_TRUE(QFileInfo(contents + u"Resources/script"_s).isExecutable());

        // The registry is read afresh, so this tests what the edit stored and not just what it set
        // on the item.
        EXPECT_EQ(VKAppTracker::getTracker().value(item.appId()).toMap().value(u"appPath"_s).toString(),
                  item.path());

        const QVariantMap config = Plist::readDictionary(configPath(item));
        EXPECT_EQ(config.value(u"appName"_s), QVariant(name));
        EXPECT_EQ(config.value(u"appURL"_s).toString(), app.getAppURL()) << "the export window lists it";
        EXPECT_EQ(config.value(u"needTab"_s), QVariant(app.tabbedApp()));
        EXPECT_EQ(config.value(u"useIncognito"_s), QVariant(app.incognito()));
        EXPECT_EQ(config.value(u"registerAsBrowser"_s), QVariant(app.registerAsBrowser()));
        EXPECT_EQ(config.value(u"isWhitelistingEnabled"_s), QVariant(app.whitelistingEnabled()));
        EXPECT_EQ(config.value(u"browserType"_s), QVariant(item.browser()));
        // Tabs belong in the configuration when the app is tabbed or incognito; in other cases the
        // list must be empty even if the record still holds addresses. An absent key also reads as
        // an empty list and passes.
        QVariantList tabs;
        if (app.tabbedApp() || app.incognito()) {
            for (const VKTabModelPtr& tab : std::as_const(*app.tabsList()))
                tabs.append(tab->tabUrlString());
        }
        EXPECT_EQ(config.value(u"tabList"_s).toList(), tabs);
    }
};

// One row of the whole-edit test: the app as made, the change to its record, and the name and
// browser to save it with.
struct EditCase
{
    const char* name;
    AppSpec before;
    // Runs on the item's record before the save. The new name is not set here because saveApp()
    // takes it as its own argument and has to put it into the record itself.
    std::function<void(VKBulkApp&)> edit;
    QString newName;
    QString newBrowser; // empty: unchanged
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it the
// struct would be shown as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<EditCase> editCases()
{
    AppSpec tabbed;
    tabbed.tabbed = true;
    tabbed.tabs = {u"https://a.example.com"_s, u"https://b.example.com"_s};
    AppSpec allowList;
    allowList.whitelisting = true;
    // The rows cover name, address, tabs, mode, options and browser, partly combined with a
    // rename. Some values hold characters a shell treats specially, such as the "$HOME" in the new
    // address and the space in "x y".
    return {
        {"Rename", {}, [](VKBulkApp&) {}, u"Post Office 2"_s, {}},
        {"NewAddress",
         {},
         [](VKBulkApp& app) { app.setAppURL(u"https://new.example.com/$HOME"_s); },
         u"Mail Box"_s,
         {}},
        {"NewTabs",
         tabbed,
         [](VKBulkApp& app) { app.setTabsList(tabList({u"https://c.example.com/x y"_s})); },
         u"Mail Box"_s,
         {}},
        {"StandardToTabbed",
         {},
         [](VKBulkApp& app) {
             // The mode and the tab list change together, since the launcher and the configuration
             // are both written from the two of them.
             app.setTabbedApp(true);
             app.setTabsList(tabList({u"https://one.example"_s, u"https://two.example"_s}));
         },
         u"Two Tabs"_s,
         {}},
        {"TabbedToStandard",
         tabbed,
         [](VKBulkApp& app) {
             app.setTabbedApp(false);
             app.setTabsList(tabList({}));
         },
         u"Just One"_s,
         {}},
        {"IncognitoAndOptions",
         allowList,
         [](VKBulkApp& app) {
             // Shows the less obvious half of the tab rule: the app is not tabbed, yet because it
             // is incognito its one address must appear in the configuration's tab list.
             app.setIncognito(true);
             app.setRegisterAsBrowser(true);
             app.setTabsList(tabList({u"https://mail.example.com/inbox"_s}));
         },
         u"Private Mail"_s,
         {}},
        {"OtherBrowser", {}, [](VKBulkApp&) {}, u"Mail Box"_s, u"edge"_s},
    };
}

class EditCaseTest : public EditTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(EditCaseTest, WholeEditLeavesEveryPieceInAgreement)
{
    const EditCase& c = GetParam();
    VKEditorItem item = create(c.before);
    // Kept aside because a successful save replaces the item's path, and the old location has to
    // be checked afterwards.
    const QString oldPath = item.path();
    // A file placed in the profile before the edit shows whether the bundle was moved with its
    // contents or built anew, which would lose the user's data.
    TestEnvironment::writeFile(oldPath + u"/Contents/Profile/Default/Cookies"_s, "browsing data");
    c.edit(*item.appItem());
    if (!c.newBrowser.isEmpty())
        item.setBrowser(c.newBrowser);

    Error error;
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, c.newName, Image(), &error))
        << error.localizedDescription.toStdString();

    EXPECT_EQ(item.appItem()->appName(), c.newName);
    EXPECT_EQ(item.path(), m_applications + QLatin1Char('/') + c.newName + u".app"_s);
    // When the name did not change, the old path is still the app's own path, so its absence is
    // required only after a real rename.
    if (item.path() != oldPath) {
        EXPECT_FALSE(QFileInfo::exists(oldPath));
    }
    expectConsistent(item);
    // The profile and its browsing data come along untouched.
    EXPECT_EQ(TestEnvironment::readFile(item.path() + u"/Contents/Profile/Default/Cookies"_s),
              QByteArray("browsing data"));
}

// The case name becomes part of the test's name, where GoogleTest accepts just letters, digits and
// underscores. Names in this table must therefore be one word each and unique.
INSTANTIATE_TEST_SUITE_P(Edits, EditCaseTest, ::testing::ValuesIn(editCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, WizardStepsInItsOrderGiveTheSameResult)
{
    VKEditorItem item = create({});
    // The wizard puts the edited name into the record before it sends the steps.
    item.appItem()->setAppName(u"Renamed"_s);
    item.appItem()->setAppURL(u"https://renamed.example"_s);
    // Red differs from the dark cyan the app was created with, so the pixel read back at the end
    // proves that the icon file was rewritten.
    const Image icon(solid(256, Qt::red));

    // The rename comes last because it moves the bundle and changes the item's path; the steps
    // before it still work at the old location, although the record already has the new name.
    EXPECT_TRUE(VKAppEditHelper::saveAppConfig(item));
    EXPECT_TRUE(VKAppEditHelper::updateNewAppData(item, u"Renamed"_s));
    EXPECT_TRUE(VKAppEditHelper::changeAppIcon(item, icon));
    EXPECT_TRUE(VKAppEditHelper::changeAppName(item, u"Renamed"_s));

    expectConsistent(item);
    EXPECT_EQ(item.appItem()->appIcon(), icon);
    // Reads the icon from the renamed bundle and names the format outright, so the file has to be
    // decodable as icns. The position of the pixel is arbitrary, as the image has one colour.
    QImageReader written(item.path() + u"/Contents/Resources/icon.icns"_s, "icns");
    EXPECT_EQ(QColor(written.read().pixel(10, 10)), QColor(Qt::red));
}

// An edit keeps the extension switch the app had: the classic editor's whole edit and the
// wizard's single steps, for apps made with and without the extension. A switch whose folder
// has gone is dropped: the browser would show an error before the site at every start.
TEST_F(EditTest, EditsKeepTheExtensionSwitchTheAppHad)
{
    // The flags describe how the app is made and which road edits it; the last one says whether
    // the launcher must still load the extension afterwards. It equals "made" except in the row
    // where the folder is removed.
    struct Case
    {
        const char* name;
        bool made;
        bool tabbed;
        bool wizard;
        bool folderRemoved;
        bool loads;
    };
    const QList<Case> cases{
        {"without, whole edit", false, false, false, false, false},
        {"without, wizard steps", false, false, true, false, false},
        {"without, tabbed", false, true, false, false, false},
        {"with, whole edit", true, false, false, false, true},
        {"with, wizard steps", true, false, true, false, true},
        {"with, tabbed", true, true, true, false, true},
        {"with, its folder gone", true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case renames its app to "Edited", and a rename onto an existing app is refused, so
        // the fixture is set up again before the next case starts.
        SetUp();
        AppSpec spec;
        spec.extension = c.made;
        spec.tabbed = c.tabbed;
        if (c.tabbed)
            spec.tabs = {u"https://a.example.com"_s, u"https://b.example.com"_s};
        VKEditorItem item = create(spec);
        const QString script = item.path() + u"/Contents/Resources/script"_s;
        // Checks the starting point first: if the generator had not put the switch in, or had put
        // it in unasked, the result after the edit would prove nothing.
        ASSERT_EQ(TestEnvironment::readFile(script).contains("--load-extension="), c.made);
        // Removes just the extension's folder and leaves the switch in the launcher, so the edit
        // has to look at the disk and not merely carry the old text over.
        if (c.folderRemoved)
            ASSERT_TRUE(QDir(item.path() + u"/Contents/Resources/Tessavine_Extension"_s).removeRecursively());
        item.appItem()->setAppURL(u"https://edited.example"_s);
        // The single steps need the new name in the record beforehand, as saveAppConfig() has no
        // name argument. The whole edit gets the name separately as well.
        item.appItem()->setAppName(u"Edited"_s);
        if (c.wizard) {
            ASSERT_TRUE(VKAppEditHelper::saveAppConfig(item));
            ASSERT_TRUE(VKAppEditHelper::updateNewAppData(item, u"Edited"_s));
            ASSERT_TRUE(VKAppEditHelper::changeAppName(item, u"Edited"_s));
        } else {
            Error error;
            ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"Edited"_s, Image(), &error))
                << error.localizedDescription.toStdString();
        }
        // The path is built again from the item, because the one stored before the edit points
        // into a bundle that has since been renamed.
        const QString text =
            QString::fromUtf8(TestEnvironment::readFile(item.path() + u"/Contents/Resources/script"_s));
        EXPECT_EQ(text.contains(u"--load-extension="_s), c.loads);
        expectConsistent(item, c.loads);
    }
}

TEST_F(EditTest, RenameOntoAnExistingAppChangesNothing)
{
    // Both apps are created in the same applications folder, so the second can run into the name
    // of the first.
    AppSpec other;
    other.name = u"Taken"_s;
    create(other);
    VKEditorItem item = create({});
    item.appItem()->setAppURL(u"https://changed.example"_s);
    // The snapshot covers the whole home folder and is taken after the record was changed in
    // memory, so anything the refused calls write below home shows up, not just changes inside the
    // bundles.
    const QMap<QString, QByteArray> before = folderSnapshot(TestEnvironment::home());

    Error error;
    // The call carries a new icon and, through the record, a new address. If the name were checked
    // after either had been written, the final snapshot would differ.
    EXPECT_FALSE(VKAppEditHelper::saveApp(item, u"Taken"_s, Image(solid(128, Qt::red)), &error));
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.localizedDescription, u"Application already exists with that name."_s);
    // The wizard's single steps refuse the same name one by one.
    item.appItem()->setAppName(u"Taken"_s);
    // This step takes no name, so it can refuse only by looking at the record; that is why the
    // taken name was put there first. The other steps get it as an argument.
    EXPECT_FALSE(VKAppEditHelper::saveAppConfig(item));
    EXPECT_FALSE(VKAppEditHelper::updateNewAppData(item, u"Taken"_s));
    EXPECT_FALSE(VKAppEditHelper::updateAppData(item, u"Taken"_s));
    EXPECT_FALSE(VKAppEditHelper::updateTabbedAppData(item, u"Taken"_s));
    EXPECT_FALSE(VKAppEditHelper::changeAppName(item, u"Taken"_s));

    EXPECT_EQ(folderSnapshot(TestEnvironment::home()), before);
    // The item must keep its old path too, otherwise the editor would go on to work on the other
    // app's bundle.
    EXPECT_EQ(item.path(), m_applications + u"/Mail Box.app"_s);
}

TEST_F(EditTest, UnsafeNamesChangeNothing)
{
    VKEditorItem item = create({});
    const QMap<QString, QByteArray> before = folderSnapshot(TestEnvironment::home());
    // The names are empty, refer to the folder itself or its parent, climb out of it, name a
    // subfolder, contain a control character, or, with 300 characters, exceed the 255 that common
    // file systems allow for a file name.
    const QStringList names{QString(),
                            u"."_s,
                            u".."_s,
                            u"../Escaped"_s,
                            u"a/b"_s,
                            u"line\nbreak"_s,
                            QString(300, QLatin1Char('x'))};
    for (const QString& name : names) {
        // A fresh error for each name, so a message left by the previous one cannot satisfy the
        // check that this refusal explains itself.
        Error error;
        EXPECT_FALSE(VKAppEditHelper::saveApp(item, name, Image(), &error)) << name.toStdString();
        EXPECT_FALSE(error.localizedDescription.isEmpty());
        EXPECT_FALSE(VKAppEditHelper::changeAppName(item, name));
        EXPECT_FALSE(VKAppEditHelper::updateNewAppData(item, name));
    }
    EXPECT_EQ(folderSnapshot(TestEnvironment::home()), before);
}

TEST_F(EditTest, RenameToTheCurrentNameKeepsEveryFileName)
{
    VKEditorItem item = create({});
    // Compares the paths and not the contents, because a rename may rewrite files. Here it must
    // not add, drop or move one, nor refuse the name because a bundle with it exists, since that
    // bundle is the app itself.
    const QStringList before = folderSnapshot(m_applications).keys();
    ASSERT_TRUE(VKAppEditHelper::changeAppName(item, u"Mail Box"_s));
    EXPECT_EQ(folderSnapshot(m_applications).keys(), before);
    EXPECT_EQ(VKAppTracker::getTracker().value(item.appId()).toMap().value(u"appPath"_s).toString(),
              item.path());
}

TEST_F(EditTest, RenameKeepsTheBundleNamesAndTheFolderAbove)
{
    // The folder above holds the app's old name too; only the bundle's own folder is renamed.
    m_applications = TestEnvironment::home() + u"/Mail Box.app/Apps"_s;
    // The path now contains "Mail Box.app" twice. Replacing the old name throughout the path would
    // also change the parent, and the item would point to a folder that does not exist.
    VKEditorItem item = create({});
    ASSERT_TRUE(VKAppEditHelper::changeAppName(item, u"Letters"_s));
    EXPECT_EQ(item.path(), TestEnvironment::home() + u"/Mail Box.app/Apps/Letters.app"_s);
    EXPECT_TRUE(QFileInfo(item.path()).isDir());
    const QVariantMap info = Plist::readDictionary(item.path() + u"/Contents/Info.plist"_s);
    // The executable entry has to follow the rename because it names the file to start in the
    // MacOS folder, while the bundle name keeps what it was given at creation.
    EXPECT_EQ(info.value(u"CFBundleExecutable"_s).toString(), u"Letters"_s);
    EXPECT_EQ(info.value(u"CFBundleName"_s).toString(), u"Mail Box"_s);
}

TEST_F(EditTest, AppWithoutConfigurationIsStillEdited)
{
    AppSpec spec;
    spec.withConfig = false;
    VKEditorItem item = create(spec);
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"No Config"_s, Image()));
    // The edit succeeds without a configuration and does not create one on the way; the launcher
    // and the rename do not depend on it.
    EXPECT_FALSE(QFileInfo::exists(configPath(item)));
    EXPECT_TRUE(QFileInfo(item.path() + u"/Contents/MacOS/No Config"_s).isFile());
}

TEST_F(EditTest, RegisterAsBrowserChangesOnlyTheConfiguration)
{
    VKEditorItem item = create({});
    // Taken as raw bytes, so even rewriting the property list with the same values in another
    // layout would count as a change.
    const QByteArray info = TestEnvironment::readFile(item.path() + u"/Contents/Info.plist"_s);
    const QVariantMap configBefore = Plist::readDictionary(configPath(item));
    item.appItem()->setRegisterAsBrowser(true);
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"Mail Box"_s, Image()));
    EXPECT_EQ(TestEnvironment::readFile(item.path() + u"/Contents/Info.plist"_s), info);
    // The expected configuration is the old one with two keys set. Inserting overwrites an
    // existing value, so it makes no difference whether the generator had already stored the
    // browser type; every other key has to stay as it was.
    QVariantMap expected = configBefore;
    expected.insert(u"registerAsBrowser"_s, true);
    expected.insert(u"browserType"_s, u"chrome"_s);
    EXPECT_EQ(Plist::readDictionary(configPath(item)), expected);
}

TEST_F(EditTest, LauncherWithoutTheHostIsRebuiltWithoutTheExtension)
{
    AppSpec spec;
    spec.whitelisting = true;
    VKEditorItem item = create(spec);
    const QString scriptPath = item.path() + u"/Contents/Resources/script"_s;
    QString script = QString::fromUtf8(TestEnvironment::readFile(scriptPath));
    // Takes the identifier out of the launcher's text while the record keeps its allow list, so
    // the launcher and the record disagree when the rebuild starts.
    script.replace(u"com.quenzel.tessavine.helper"_s, u"removed"_s);
    TestEnvironment::writeFile(scriptPath, script.toUtf8());

    ASSERT_TRUE(VKAppEditHelper::updateNewAppData(item, u"Mail Box"_s));
    // The three flags are tabbed, allow list and incognito, in the order expectConsistent() passes
    // them. The allow list stays on as the record says, while the last argument requires a
    // launcher without the extension.
    EXPECT_EQ(QString::fromUtf8(TestEnvironment::readFile(scriptPath)),
              VKAppScriptHelper::createExecutableScriptWithAppName(u"Mail Box"_s, spec.url, u"chrome"_s,
                                                                   false, true, false, VKTabList(),
                                                                   item.appId(), QString(), false));
}

TEST_F(EditTest, LauncherThatIsNotTextIsLeftUntouched)
{
    // Not valid UTF-8: the bytes FF and FE cannot occur in it, and C3 must be followed by a
    // continuation byte, which 28 is not. Decoding and encoding this text again would change it,
    // so rewriting it would lose data.
    const QByteArray binary("#!/bin/bash\n\xFF\xFE garbage \xC3\x28\n");
    VKEditorItem item = create({});
    const QString scriptPath = item.path() + u"/Contents/Resources/script"_s;
    TestEnvironment::writeFile(scriptPath, binary);
    Error error;
    // Read before the record changes. The new mode and address then differ from these values, so a
    // configuration that was written and not restored cannot pass as unchanged.
    const QVariantMap config = Plist::readDictionary(configPath(item));
    item.appItem()->setTabbedApp(true);
    item.appItem()->setAppURL(u"https://elsewhere.example"_s);
    EXPECT_FALSE(VKAppEditHelper::saveApp(item, u"Still Renamed"_s, Image(), &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    // The launcher kept every byte, and the edit stopped there: a failed edit does not go on to
    // rename the app, and its configuration, written first, is put back.
    EXPECT_EQ(TestEnvironment::readFile(item.path() + u"/Contents/Resources/script"_s), binary);
    EXPECT_EQ(Plist::readDictionary(configPath(item)).value(u"appURL"_s).toString(),
              config.value(u"appURL"_s).toString())
        << "the address is put back too";
    EXPECT_EQ(Plist::readDictionary(configPath(item)), config);
    EXPECT_EQ(item.path(), m_applications + u"/Mail Box.app"_s);
    EXPECT_TRUE(QFileInfo::exists(m_applications + u"/Mail Box.app/Contents/MacOS/Mail Box"_s));
    EXPECT_FALSE(QFileInfo::exists(m_applications + u"/Still Renamed.app"_s));

    AppSpec old;
    old.name = u"Old"_s;
    // A non-empty launcher makes create() build the older layout. The bytes do not survive that
    // route: read as Latin-1 and written as UTF-8, FF becomes C3 BF, which is valid text. The raw
    // bytes are therefore written over the executable below.
    old.oldStyleLauncher = QString::fromLatin1(binary);
    VKEditorItem oldItem = create(old);
    const QString executable = oldItem.path() + u"/Contents/MacOS/Old"_s;
    TestEnvironment::writeFile(executable, binary);
    // Called with the app's current name, so the refusal comes from the unreadable launcher and
    // not from the name. Both the single-site and the tabbed patch have to hold back.
    EXPECT_FALSE(VKAppEditHelper::updateAppData(oldItem, u"Old"_s));
    EXPECT_FALSE(VKAppEditHelper::updateTabbedAppData(oldItem, u"Old"_s));
    EXPECT_EQ(TestEnvironment::readFile(executable), binary);
}

// A single-site launcher in the older style. The app's name appears three times with its space
// escaped by a backslash, and the address sits in the --app switch of the exec line; a patch has
// to change all of these.
const QString OldStandardLauncher = uR"SH(#!/bin/sh
DIR="$(cd "$(dirname "$0")" && pwd)"
pgrepResult=$(pgrep -f "$DIR/Old\ Mail")
cd "$DIR/../Resources"
pgrepResult=$(pgrep -f "$PWD/Old\ Mail".app/Contents/MacOS/Google\ Chrome)
exec "$PWD"/Old\ Mail.app/Contents/MacOS/Google\ Chrome --no-sandbox --test-type  --args --app="https://old.example.com" --user-data-dir="$PWD"/../Profile
)SH"_s;

// The tabbed counterpart: the addresses stand on their own line, separated by spaces, and the exec
// line picks them up through $Tabs. It has no --app switch.
const QString OldTabbedLauncher = uR"SH(#!/bin/sh
DIR="$(cd "$(dirname "$0")" && pwd)"
pgrepResult=$(pgrep -f "$DIR/Old\ Mail")
Tabs=""
if [ -z "$Tabs" ]; then
	Tabs="https://a.example.com https://b.example.com"
fi
exec "$PWD"/Old\ Mail.app/Contents/MacOS/Google\ Chrome --no-sandbox --test-type  --args $Tabs --user-data-dir="$PWD"/../Profile
)SH"_s;

/// The tabbed launcher above after the edit, with its tabs line holding the addresses.
QString patchedTabbedLauncher(const QString& addresses)
{
    // Both the space and the dollar sign of the new name are escaped, as the shell would otherwise
    // split it or expand "$Mail". The empty line before "fi" belongs to the patched text and has
    // to stay, because the comparison is exact.
    return u"#!/bin/sh\n"
           "DIR=\"$(cd \"$(dirname \"$0\")\" && pwd)\"\n"
           "pgrepResult=$(pgrep -f \"$DIR/New\\ \\$Mail\")\n"
           "Tabs=\"\"\n"
           "if [ -z \"$Tabs\" ]; then\n"
           "\tTabs=\""_s +
           addresses +
           u"\"\n"
           "\n"
           "fi\n"
           "exec \"$PWD\"/New\\ \\$Mail.app/Contents/MacOS/Google\\ Chrome --no-sandbox "
           "--test-type  --args $Tabs --user-data-dir=\"$PWD\"/../Profile\n"_s;
}

// The expected text is the complete script after the patch. An empty list of warnings is a check
// of its own: then the log may not contain a warning at all.
struct OldStyleCase
{
    const char* name;
    QString launcher;
    bool tabbed;
    QStringList tabs;
    QString expected;
    QStringList warnings;
};

void PrintTo(const OldStyleCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<OldStyleCase> oldStyleCases()
{
    // Addresses come out percent-encoded: the test's space and quotation mark become %20 and %22,
    // and a tab's "$x" becomes %24x, so neither quoting nor expansion can break the line. The last
    // two rows lack the lines to patch; the edit still succeeds with warnings, and an empty
    // Tabs="" does not count as a tabs line.
    return {
        {"SingleSite",
         OldStandardLauncher,
         false,
         {},
         uR"SH(#!/bin/sh
DIR="$(cd "$(dirname "$0")" && pwd)"
pgrepResult=$(pgrep -f "$DIR/New\ \$Mail")
cd "$DIR/../Resources"
pgrepResult=$(pgrep -f "$PWD/New\ \$Mail".app/Contents/MacOS/Google\ Chrome)
exec "$PWD"/New\ \$Mail.app/Contents/MacOS/Google\ Chrome --no-sandbox --test-type  --args --app="https://new.example.com/a%20b%22" --user-data-dir="$PWD"/../Profile
)SH"_s,
         {}},
        {"Tabbed",
         OldTabbedLauncher,
         true,
         {u"https://c.example.com"_s, u"https://d.example.com/$x"_s},
         patchedTabbedLauncher(u"https://c.example.com https://d.example.com/%24x"_s),
         {}},
        {"TabbedWithoutTabs", OldTabbedLauncher, true, {}, patchedTabbedLauncher(QString()), {}},
        {"WithoutEngineLine",
         u"#!/bin/sh\npgrepResult=$(pgrep -f \"$DIR/Old\\ Mail\")\n"_s,
         false,
         {},
         u"#!/bin/sh\npgrepResult=$(pgrep -f \"$DIR/New\\ \\$Mail\")\n"_s,
         {u"⚠️ Warning: Could not find exec line to update in app script"_s}},
        {"TabbedWithoutEngineOrTabsLine",
         u"#!/bin/sh\nTabs=\"\"\n"_s,
         true,
         {},
         u"#!/bin/sh\nTabs=\"\"\n"_s,
         {u"⚠️ Warning: Could not find exec line to update in tabbed app script"_s,
          u"⚠️ Warning: Could not find tabs line to update in tabbed app script"_s}},
    };
}

class OldStyleTest : public EditTest, public ::testing::WithParamInterface<OldStyleCase>
{
};

TEST_P(OldStyleTest, LauncherIsPatchedAndTheAppRenamed)
{
    const OldStyleCase& c = GetParam();
    AppSpec spec;
    spec.name = u"Old Mail"_s;
    spec.tabbed = c.tabbed;
    spec.oldStyleLauncher = c.launcher;
    VKEditorItem item = create(spec);
    // A space and a quotation mark in the address would end the shell's quoted string early if
    // they were copied into the launcher as they are.
    item.appItem()->setAppURL(u"https://new.example.com/a b\""_s);
    item.appItem()->setTabsList(tabList(c.tabs));

    // Has to exist before the save, since the warnings are logged while it runs.
    LogCapture log;
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"New $Mail"_s, Image()));

    // The file name holds the dollar sign unescaped; escaping applies to the text inside the
    // script alone.
    const QString executable = item.path() + u"/Contents/MacOS/New $Mail"_s;
    EXPECT_EQ(QString::fromUtf8(TestEnvironment::readFile(executable)).toStdString(),
              c.expected.toStdString());
    EXPECT_TRUE(QFileInfo(executable).isExecutable());
    // The app stays in the older layout: the edit patches its executable and does not add the
    // separate launcher file that newer apps have.
    EXPECT_FALSE(QFileInfo::exists(item.path() + u"/Contents/Resources/script"_s));
    for (const QString& warning : c.warnings)
        EXPECT_TRUE(log.contains(warning)) << warning.toStdString();
    if (c.warnings.isEmpty()) {
        EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(u"Warning"_s));
    }
    if (!c.launcher.contains(u"exec"_s))
        return;
    // With -n bash parses the script without running it, so a broken quote or escape is caught
    // without starting anything. Rows without an exec line have returned before this point.
    ASSERT_EQ(QProcess::execute(u"/bin/bash"_s, {u"-n"_s, executable}), 0);
}

INSTANTIATE_TEST_SUITE_P(Launchers, OldStyleTest, ::testing::ValuesIn(oldStyleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The classic edit-app page patches every old-style app as single-site, decides the Brave
// step by the app's browser and logs nothing for a launcher without an engine line.
TEST_F(EditTest, OldStylePatchTakesThePagesOptions)
{
    // The app is tabbed but the options say single-site, so the exec line gets an --app switch in
    // place of $Tabs while the line with the addresses keeps its old value.
    VKAppEditHelper::OldStylePatch page;
    page.tabbed = false;
    page.logMissingEngineLine = false;
    page.braveStepBrowser = u"Brave Browser"_s;

    AppSpec spec;
    spec.name = u"Old Mail"_s;
    spec.tabbed = true;
    spec.oldStyleLauncher = OldTabbedLauncher;
    VKEditorItem item = create(spec);
    item.appItem()->setAppURL(u"https://new.example.com/"_s);
    const QString executable = item.path() + u"/Contents/MacOS/Old Mail"_s;
    LogCapture log;
    ASSERT_TRUE(VKAppEditHelper::patchOldStyleLauncher(item, u"Old Mail"_s, page));
    const QString text = QString::fromUtf8(TestEnvironment::readFile(executable));
    EXPECT_TRUE(text.contains(u"\tTabs=\"https://a.example.com https://b.example.com\"\n"_s))
        << "tabs untouched";
    // The --test-type switch has turned into a variable here, unlike in the launchers patched
    // through saveApp() above. The browser named in the options decides this step, although the
    // item itself still has the default browser.
    EXPECT_TRUE(text.contains(u"exec \"$PWD\"/Old\\ Mail.app/Contents/MacOS/Google\\ Chrome --no-sandbox "
                              "$TESSAVINE_TEST_TYPE  --args --app=\"https://new.example.com/\" "
                              "--user-data-dir=\"$PWD\"/../Profile\n"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(VKAppScriptHelper::BraveCompatStartMarker));

    // Overwrites the launcher with one that has no engine line. The patch must still report
    // success, and as the log capture spans both calls, neither may have logged a warning.
    TestEnvironment::writeFile(executable, "#!/bin/sh\necho no engine line\n");
    ASSERT_TRUE(VKAppEditHelper::patchOldStyleLauncher(item, u"Old Mail"_s, page));
    EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(u"Warning"_s));
}

TEST_F(EditTest, IconChangesOnlyWithAnImage)
{
    VKEditorItem item = create({});
    const QString iconPath = item.path() + u"/Contents/Resources/icon.icns"_s;
    const QByteArray before = TestEnvironment::readFile(iconPath);
    const Image kept(solid(64, Qt::green));
    // Gives the record an icon of its own, so that a null image which cleared it, and not just one
    // which rewrote the file, would be noticed.
    item.appItem()->setAppIcon(kept);

    EXPECT_TRUE(VKAppEditHelper::changeAppIcon(item, Image()));
    EXPECT_EQ(TestEnvironment::readFile(iconPath), before);
    EXPECT_EQ(item.appItem()->appIcon(), kept);

    // A folder that cannot be written keeps its icon; the record takes the new image anyway.
    const QString resources = item.path() + u"/Contents/Resources"_s;
    // Without write permission on the folder no file can be created or replaced in it, while the
    // existing icon can still be read for the comparison.
    QFile::setPermissions(resources, QFile::ReadOwner | QFile::ExeOwner);
    const Image fresh(solid(512, Qt::yellow));
    // Permissions do not bind a superuser, whose writes would succeed, so these checks run only
    // where the folder really refuses them.
    if (!QFileInfo(resources).isWritable()) {
        Error error;
        EXPECT_FALSE(VKAppEditHelper::convertImagesWithSourceImage(fresh, resources, &error));
        // The conversion reports failure through its return value and leaves the error unfilled,
        // so a caller cannot rely on a message here.
        EXPECT_TRUE(error.domain.isEmpty());
        EXPECT_FALSE(VKAppEditHelper::changeAppIcon(item, fresh));
        EXPECT_EQ(TestEnvironment::readFile(iconPath), before);
        EXPECT_EQ(item.appItem()->appIcon(), fresh);
    }
    // Write permission is given back whether or not the checks ran, because the folder's contents
    // could not be deleted otherwise.
    QFile::setPermissions(resources, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The picture an icon was drawn from stays with the app, keyed by its appID, from its creation
// through renames and icon changes to its deletion; an icon whose picture is not known drops it.
TEST_F(EditTest, TheIconsPictureFollowsTheAppFromCreationToDeletion)
{
    const AppIconPicture made{Image(solid(64, Qt::green)), u"circle"_s, QColor(20, 40, 120)};
    AppSpec spec;
    spec.picture = made;
    VKEditorItem item = create(spec);
    // The path follows from the app ID, so this one value stays valid through the rename below and
    // can be checked right up to the deletion.
    const QString kept = AppIconPicture::path(item.appId());
    EXPECT_EQ(QFileInfo(kept).path(), VKAppTracker::getAppBundle()) << "beside the configuration";
    EXPECT_EQ(AppIconPicture::read(item.appId()), made);

    // A rename moves the bundle, not the picture; an icon with its picture replaces it.
    const AppIconPicture restyled{Image(solid(64, Qt::green)), u"square"_s, QColor(230, 60, 60)};
    // The picture is set on the record, not passed to the save, so it has to be there before the
    // call that brings the new icon.
    item.appItem()->setIconPicture(restyled);
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, u"Post"_s, Image(solid(512, Qt::red))));
    EXPECT_EQ(item.path(), bundle(u"Post"_s));
    EXPECT_EQ(AppIconPicture::read(item.appId()), restyled);

    // An icon no one says the picture of leaves no picture that would bring the old icon back.
    item.appItem()->setIconPicture(std::nullopt);
    // A new icon together with an empty picture: the stored file must be removed, not left as it
    // was.
    ASSERT_TRUE(VKAppEditHelper::changeAppIcon(item, Image(solid(512, Qt::yellow))));
    EXPECT_FALSE(QFileInfo::exists(kept));

    // Restores a stored picture first; after the step above there is none, and its absence after
    // the deletion would prove nothing.
    item.appItem()->setIconPicture(made);
    ASSERT_TRUE(VKAppEditHelper::changeAppIcon(item, Image(solid(512, Qt::blue))));
    ASSERT_TRUE(QFileInfo::exists(kept));
    ASSERT_TRUE(AppBundleRemoval::removeApp(item.appId(), u"Post"_s, item.path()));
    EXPECT_FALSE(QFileInfo::exists(kept)) << "a deleted app's picture goes with it";
    EXPECT_TRUE(QFileInfo::exists(AppConfigFile::configPath(item.appId())))
        << "its configuration stays, as it always has";
}

TEST_F(EditTest, EngineCopyDisplayNamesFollowTheNewName)
{
    // A bare Resources folder outside any app is enough, as the function works on the folder it is
    // given.
    const QString folder = TestEnvironment::home() + u"/Copy/Contents/Resources"_s;
    TestEnvironment::writeFile(
        folder + u"/en.lproj/InfoPlist.strings"_s,
        "CFBundleDisplayName = \"Mail Box\";\nCFBundleName = \"Mail Box\";\nOther = \"Mail Box\";\n");
    TestEnvironment::writeFile(folder + u"/notes.txt"_s, "Mail Box");
    VKBulkApp app;
    app.setAppName(u"Mail Box"_s);
    // The result holds a value on failure and is empty on success, so false is the good outcome
    // here. The quotation marks in the new name have to be escaped in the strings file, or they
    // would end the value early.
    EXPECT_FALSE(VKAppEditHelper::replaceChromeWithAppName(folder, app, u"Post \"Office\""_s));
    // The two display names change; the entry called Other stays although its value is the same
    // old name, so the replacement goes by key and not by text.
    EXPECT_EQ(
        TestEnvironment::readFile(folder + u"/en.lproj/InfoPlist.strings"_s),
        QByteArray("CFBundleDisplayName = \"Post \\\"Office\\\"\";\nCFBundleName = \"Post \\\"Office\\\"\";\n"
                   "Other = \"Mail Box\";\n"));
    EXPECT_EQ(TestEnvironment::readFile(folder + u"/notes.txt"_s), QByteArray("Mail Box"));

    // A language folder without a strings file in it, which makes the second call report a
    // failure.
    QDir(folder + u"/fr.lproj"_s).mkpath(u"."_s);
    EXPECT_TRUE(VKAppEditHelper::replaceChromeWithAppName(folder, app, u"X"_s).has_value());
}

TEST_F(EditTest, CompatibleIconSizes)
{
    // Each pair is the width of the larger picture and the side expected for the result. The side
    // does not grow steadily: 64 and 128 give 128, 129 to 511 give 512, and 512 and 1024 give 128
    // again.
    const std::vector<std::pair<int, int>> sides{{64, 128},  {128, 128}, {129, 512}, {300, 512},
                                                 {511, 512}, {512, 128}, {1024, 128}};
    for (const auto& [width, side] : sides) {
        // The image holds a blue picture at half the width and a red one at full width. A red
        // centre in the result shows that the larger one was used as the source.
        const Image result = VKAppEditHelper::imageWithRepICNSCompatFromImage(
            Image({solid(width / 2, Qt::blue), solid(width, Qt::red)}));
        ASSERT_EQ(result.representations().size(), 1);
        EXPECT_EQ(result.largestRepresentation().size(), QSize(side, side)) << width;
        EXPECT_EQ(QColor(result.largestRepresentation().pixel(side / 2, side / 2)), QColor(Qt::red));
    }
    EXPECT_TRUE(VKAppEditHelper::imageWithRepICNSCompatFromImage(Image()).isNull());
}

// The programs of a running app that keep the bundle's place: the engine (as started, or under
// the command line a browser gives itself once a session bus runs) and the helper, which
// watches it and then rebuilds its slot. Each runs until the returned process ends.
struct RunningProgram
{
    const char* what;
    // The caller owns the process and decides when it ends. Starting also changes files in the
    // bundle, so snapshots for comparison belong after this call.
    std::function<std::unique_ptr<ScopedProcess>(const VKEditorItem&)> start;
};

std::vector<RunningProgram> runningPrograms()
{
    const QString browser = QStringLiteral(TESSAVINE_FAKE_ENGINE);
    // Builds the inner app folder named after the bundle, with two links to the fake engine in it.
    // The path is captured by value because these functions are called after runningPrograms() has
    // returned.
    const auto slotOf = [browser](const VKEditorItem& item) {
        const QString resources = item.path() + u"/Contents/Resources"_s;
        const QString slot = resources + u"/"_s + QFileInfo(item.path()).fileName();
        EngineSlot engine{resources, slot, slot + u"/Contents/MacOS/Google Chrome"_s};
        EXPECT_TRUE(FileUtils::ensureDirectory(slot + u"/Contents/MacOS"_s));
        EXPECT_TRUE(FileUtils::ensureDirectory(slot + u"/Contents/Engine"_s));
        EXPECT_TRUE(FileUtils::createSymbolicLink(engine.program, browser));
        EXPECT_TRUE(FileUtils::createSymbolicLink(slot + u"/Contents/Engine/Google Chrome"_s, browser));
        return engine;
    };
    return {
        {"its engine as started",
         [slotOf](const VKEditorItem& item) {
             auto process = std::make_unique<ScopedProcess>(slotOf(item).program);
             EXPECT_TRUE(process->started());
             return process;
         }},
        {"its engine under its browser's command line",
         [slotOf](const VKEditorItem& item) {
             const EngineSlot engine = slotOf(item);
             // Starts the same engine with other command-line text, so recognising a running app
             // cannot depend on the full program path appearing there.
             return engine.startRetitled(engine.resources, {u"--user-data-dir=./../Profile"_s,
                                                            u"--class=tessavine-"_s + item.appId()});
         }},
        {"its helper",
         [browser](const VKEditorItem& item) {
             const QString helper =
                 item.path() + u"/Contents/Resources/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s;
             // QFile::copy() refuses to overwrite, so the existing helper goes first. It is a real
             // copy, not a link, so that the running program's file lies inside the bundle instead
             // of resolving to the fake engine elsewhere.
             EXPECT_TRUE(QFile::remove(helper));
             EXPECT_TRUE(QFile::copy(browser, helper));
             auto process = std::make_unique<ScopedProcess>(helper);
             EXPECT_TRUE(process->started());
             return process;
         }},
    };
}

// While an app runs, its engine and helper keep its old place: renamed, its new slot would
// keep the engine copy after the quit; deleted, the browser would write its profile again
// where the bundle was, and a later app of the name would meet the replace question. Every
// road that renames or deletes asks the user to quit the app first, and goes ahead after.
TEST_F(EditTest, ARunningAppIsRenamedOrDeletedOnceItHasQuit)
{
    // One way to rename or delete an app. The same function runs twice per combination, first
    // while the program is running and then after it has quit, so it has to bear being repeated
    // after a refusal.
    struct Road
    {
        const char* what;
        bool deletes;
        std::function<bool(VKEditorItem&, Error*)> run;
    };
    const Road roads[] = {
        {"the classic editor's save", false,
         [](VKEditorItem& item, Error* error) {
             return VKAppEditHelper::saveApp(item, u"Renamed"_s, Image(), error);
         }},
        {"the wizard's steps", false,
         [](VKEditorItem& item, Error* error) {
             item.appItem()->setAppName(u"Renamed"_s);
             // The name check comes first in the chain, and a refusal stops the rest, so the
             // configuration is not written for a rename that cannot happen.
             return VKAppEditHelper::canRenameTo(item, u"Renamed"_s, error) &&
                    VKAppEditHelper::saveAppConfig(item, error) &&
                    VKAppEditHelper::changeAppName(item, u"Renamed"_s, error);
         }},
        {"the home list's delete", true,
         [](VKEditorItem& item, Error* error) {
             return AppBundleRemoval::removeApp(item.appId(), u"Mail Box"_s, item.path(), error);
         }},
    };
    // Each program is combined with each road, three by three, so a road that notices the engine
    // but overlooks the helper fails for that pair alone, and the trace names it.
    for (const RunningProgram& program : runningPrograms()) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.what) + ", " + program.what);
            VKEditorItem item = create({});
            const QString bundle = item.path();
            const QString renamed = m_applications + u"/Renamed.app"_s;
            std::unique_ptr<ScopedProcess> running = program.start(item);
            // Taken after the program has started, because starting it adds links or swaps the
            // helper inside the bundle, which would otherwise look like changes made by the
            // refused edit.
            const QMap<QString, QByteArray> before = folderSnapshot(m_applications);

            Error error;
            EXPECT_FALSE(road.run(item, &error));
            EXPECT_EQ(error.localizedDescription, road.deletes
                                                      ? u"\"Mail Box\" is open. Quit it, then delete it."_s
                                                      : u"\"Mail Box\" is open. Quit it, then rename it."_s);
            EXPECT_EQ(folderSnapshot(m_applications), before);
            EXPECT_EQ(item.path(), bundle);
            EXPECT_EQ(VKAppTracker::getTracker().value(item.appId()).toMap().value(u"appPath"_s).toString(),
                      bundle);

            // Closing its input lets the fake program finish. The wait is needed because the
            // second attempt would be refused again if the process were still there.
            running->closeInput();
            ASSERT_TRUE(running->waitForFinished());
            // The wizard's road had put the new name into the record before it was refused. The
            // old name is put back so that the second attempt starts like the first.
            item.appItem()->setAppName(u"Mail Box"_s);
            ASSERT_TRUE(road.run(item, &error)) << error.localizedDescription.toStdString();
            EXPECT_FALSE(QFileInfo::exists(bundle));
            if (road.deletes) {
                EXPECT_FALSE(VKAppTracker::getTracker().contains(item.appId()));
                // A later app of the name is made without the replace question (create()
                // allows no alert).
                create({});
                EXPECT_TRUE(QFileInfo::exists(bundle + u"/Contents/Resources/script"_s));
            } else {
                EXPECT_EQ(item.path(), renamed);
                // The inner folder must have moved along with the bundle, or the engine copy would
                // remain under the old name inside a renamed app.
                EXPECT_TRUE(QFileInfo(renamed + u"/Contents/Resources/Renamed.app"_s).isDir())
                    << "the slot did not follow the name";
                EXPECT_FALSE(QFileInfo::exists(renamed + u"/Contents/Resources/Mail Box.app"_s));
            }
            // Clears away this round's result, so that the next round can create "Mail Box"
            // without an alert and rename to a name that is free.
            SetUp();
        }
    }
}

// Replacing a running app would send it to the Trash while its browser still writes its
// profile, into the new app's bundle once that takes the place.
TEST_F(EditTest, ARunningAppIsNotReplacedByANewAppOfItsName)
{
    for (const RunningProgram& program : runningPrograms()) {
        SCOPED_TRACE(program.what);
        const VKEditorItem item = create({});
        std::unique_ptr<ScopedProcess> running = program.start(item);
        const QMap<QString, QByteArray> before = folderSnapshot(m_applications);

        // The new app has the same name and folder as the running one but another address, so the
        // generator finds the place taken.
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(u"Mail Box"_s);
        record->setAppURL(u"https://other.example/"_s);
        record->setCreationPath(m_applications);
        // The recorder is ready to agree to a replacement. That the app stays is therefore due to
        // the refusal, which has to be the one alert shown, and not to a declined question.
        AlertRecorder alerts({u"Replace App"_s});
        ApplicationManager generator;
        generator.setApplicationType(ApplicationTypeChrome);
        generator.bulkApps() = {record};
        EXPECT_FALSE(generator.create(false, [] {}));
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().informativeText,
                  u"\"Mail Box\" is open. Quit it, then replace it."_s);
        EXPECT_EQ(folderSnapshot(m_applications), before);
        EXPECT_EQ(VKAppTracker::getTracker().value(item.appId()).toMap().value(u"appPath"_s).toString(),
                  item.path());
        // Ends the program before the fixture is set up again, so that no process is still running
        // from a bundle that is being cleared away.
        running.reset();
        SetUp();
    }
}

} // namespace
