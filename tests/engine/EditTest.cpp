#include "GeneratorFixture.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

/// How a test app is made.
struct AppSpec
{
    QString name = QStringLiteral("Mail Box");
    QString url = QStringLiteral("https://mail.example.com/inbox");
    bool tabbed = false;
    QStringList tabs;
    bool incognito = false;
    bool whitelisting = false;
    bool registerAsBrowser = false;
    int kind = ApplicationTypeChrome;
    bool withConfig = true;
    /// An older app: its executable is the launcher script itself.
    QString oldStyleLauncher;
};

QImage solid(int side, QColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

VKTabListPtr tabList(const QStringList& addresses)
{
    VKTabList tabs;
    for (const QString& address : addresses)
        tabs.append(std::make_shared<VKTabModel>(address));
    return makeTabList(tabs);
}

/// Every file, folder and link under a folder with what it holds, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(folder).relativeFilePath(info.filePath());
        if (info.isSymLink())
            entries.insert(relative, "link:" + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            entries.insert(relative, "folder");
        else
            entries.insert(relative, TestEnvironment::readFile(info.filePath()) +
                                         "|mode:" + QByteArray::number(int(info.permissions())));
    }
    return entries;
}

class EditTest : public GeneratorFixture
{
protected:
    /// Creates the app with the generator and returns the record an editor hands over.
    VKEditorItem create(const AppSpec& spec)
    {
        auto record = std::make_shared<VKBulkApp>();
        record->setAppName(spec.name);
        record->setAppURL(spec.url);
        record->setAppIcon(Image(solid(512, Qt::darkCyan)));
        record->setCreationPath(m_applications);
        record->setTabbedApp(spec.tabbed);
        record->setTabsList(tabList(spec.tabs));
        record->setIncognito(spec.incognito);
        record->setWhitelistingEnabled(spec.whitelisting);
        record->setRegisterAsBrowser(spec.registerAsBrowser);

        AlertRecorder alerts;
        ToolRecorder tools;
        ApplicationManager generator;
        generator.setApplicationType(spec.kind);
        generator.bulkApps() = {record};
        EXPECT_TRUE(generator.create(false, [] {}));
        EXPECT_TRUE(alerts.alerts().isEmpty());

        const QString bundle = this->bundle(spec.name);
        QString appID;
        const QVariantMap registry = VKAppTracker::getTracker();
        for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
            if (it.value().toMap().value(QStringLiteral("appPath")).toString() == bundle)
                appID = it.key();
        }
        EXPECT_FALSE(appID.isEmpty());
        if (!spec.withConfig)
            QFile::remove(AppConfigFile::configPath(appID));
        if (!spec.oldStyleLauncher.isEmpty()) {
            // An older app: no launcher file, the executable is the script itself.
            QFile::remove(bundle + QStringLiteral("/Contents/Resources/script"));
            FileUtils::writeAtomically(bundle + QStringLiteral("/Contents/MacOS/") + spec.name,
                                       spec.oldStyleLauncher.toUtf8(), nullptr, QFile::Permissions(0x7555));
        }
        // An app that has run once: the inner app waits in the engine copy's place.
        TestEnvironment::writeFile(bundle + QStringLiteral("/Contents/Resources/") + spec.name +
                                       QStringLiteral(".app/Contents/Resources/en.lproj/InfoPlist.strings"),
                                   "CFBundleName = \"Nestlet\";\n");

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
        item.setBrowser(BrowserKinds::forKind(spec.kind).token);
        return item;
    }

    static QString configPath(const VKEditorItem& item) { return AppConfigFile::configPath(item.appId()); }

    /// Bundle, executable, engine copy, launcher, Info.plist, registry and configuration all
    /// describe the app as the record has it. Every launcher names the native-messaging host in
    /// its manifest line, so a rebuilt one always loads the app's extension.
    static void expectConsistent(const VKEditorItem& item)
    {
        const VKBulkApp& app = *item.appItem();
        const QString name = app.appName();
        EXPECT_EQ(QFileInfo(item.path()).fileName(), name + QStringLiteral(".app"));
        const QString contents = item.path() + QStringLiteral("/Contents/");
        EXPECT_EQ(QDir(contents + QStringLiteral("MacOS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{name});
        EXPECT_TRUE(QFileInfo(contents + QStringLiteral("MacOS/") + name).isExecutable());
        EXPECT_TRUE(
            QFileInfo(contents + QStringLiteral("Resources/") + name + QStringLiteral(".app")).isDir());
        EXPECT_EQ(Plist::readDictionary(contents + QStringLiteral("Info.plist"))
                      .value(QStringLiteral("CFBundleExecutable"))
                      .toString(),
                  name);

        const QString script =
            QString::fromUtf8(TestEnvironment::readFile(contents + QStringLiteral("Resources/script")));
        EXPECT_EQ(script.toStdString(),
                  VKAppScriptHelper::createExecutableScriptWithAppName(
                      name, app.appURL(), item.browser(), app.tabbedApp(), app.whitelistingEnabled(),
                      app.incognito(), *app.tabsList(), item.appId(), QString(), true)
                      .toStdString());
        EXPECT_TRUE(QFileInfo(contents + QStringLiteral("Resources/script")).isExecutable());

        EXPECT_EQ(VKAppTracker::getTracker()
                      .value(item.appId())
                      .toMap()
                      .value(QStringLiteral("appPath"))
                      .toString(),
                  item.path());

        const QVariantMap config = Plist::readDictionary(configPath(item));
        EXPECT_EQ(config.value(QStringLiteral("appName")), QVariant(name));
        EXPECT_EQ(config.value(QStringLiteral("needTab")), QVariant(app.tabbedApp()));
        EXPECT_EQ(config.value(QStringLiteral("useIncognito")), QVariant(app.incognito()));
        EXPECT_EQ(config.value(QStringLiteral("registerAsBrowser")), QVariant(app.registerAsBrowser()));
        EXPECT_EQ(config.value(QStringLiteral("isWhitelistingEnabled")), QVariant(app.whitelistingEnabled()));
        EXPECT_EQ(config.value(QStringLiteral("browserType")), QVariant(item.browser()));
        QVariantList tabs;
        if (app.tabbedApp() || app.incognito()) {
            for (const VKTabModelPtr& tab : std::as_const(*app.tabsList()))
                tabs.append(tab->tabUrlString());
        }
        EXPECT_EQ(config.value(QStringLiteral("tabList")).toList(), tabs);
    }
};

struct EditCase
{
    const char* name;
    AppSpec before;
    std::function<void(VKBulkApp&)> edit;
    QString newName;
    QString newBrowser; // empty: unchanged
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<EditCase> editCases()
{
    AppSpec tabbed;
    tabbed.tabbed = true;
    tabbed.tabs = {QStringLiteral("https://a.example.com"), QStringLiteral("https://b.example.com")};
    AppSpec allowList;
    allowList.whitelisting = true;
    return {
        {"Rename", {}, [](VKBulkApp&) {}, QStringLiteral("Post Office 2"), {}},
        {"NewAddress",
         {},
         [](VKBulkApp& app) { app.setAppURL(QStringLiteral("https://new.example.com/$HOME")); },
         QStringLiteral("Mail Box"),
         {}},
        {"NewTabs",
         tabbed,
         [](VKBulkApp& app) { app.setTabsList(tabList({QStringLiteral("https://c.example.com/x y")})); },
         QStringLiteral("Mail Box"),
         {}},
        {"StandardToTabbed",
         {},
         [](VKBulkApp& app) {
             app.setTabbedApp(true);
             app.setTabsList(
                 tabList({QStringLiteral("https://one.example"), QStringLiteral("https://two.example")}));
         },
         QStringLiteral("Two Tabs"),
         {}},
        {"TabbedToStandard",
         tabbed,
         [](VKBulkApp& app) {
             app.setTabbedApp(false);
             app.setTabsList(tabList({}));
         },
         QStringLiteral("Just One"),
         {}},
        {"IncognitoAndOptions",
         allowList,
         [](VKBulkApp& app) {
             app.setIncognito(true);
             app.setRegisterAsBrowser(true);
             app.setTabsList(tabList({QStringLiteral("https://mail.example.com/inbox")}));
         },
         QStringLiteral("Private Mail"),
         {}},
        {"OtherBrowser", {}, [](VKBulkApp&) {}, QStringLiteral("Mail Box"), QStringLiteral("edge")},
    };
}

class EditCaseTest : public EditTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(EditCaseTest, WholeEditLeavesEveryPieceInAgreement)
{
    const EditCase& c = GetParam();
    VKEditorItem item = create(c.before);
    const QString oldPath = item.path();
    TestEnvironment::writeFile(oldPath + QStringLiteral("/Contents/Profile/Default/Cookies"),
                               "browsing data");
    c.edit(*item.appItem());
    if (!c.newBrowser.isEmpty())
        item.setBrowser(c.newBrowser);

    Error error;
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, c.newName, Image(), &error))
        << error.localizedDescription.toStdString();

    EXPECT_EQ(item.appItem()->appName(), c.newName);
    EXPECT_EQ(item.path(), m_applications + QLatin1Char('/') + c.newName + QStringLiteral(".app"));
    if (item.path() != oldPath) {
        EXPECT_FALSE(QFileInfo::exists(oldPath));
    }
    expectConsistent(item);
    // The profile and its browsing data come along untouched.
    EXPECT_EQ(TestEnvironment::readFile(item.path() + QStringLiteral("/Contents/Profile/Default/Cookies")),
              QByteArray("browsing data"));
}

INSTANTIATE_TEST_SUITE_P(Edits, EditCaseTest, ::testing::ValuesIn(editCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, WizardStepsInItsOrderGiveTheSameResult)
{
    VKEditorItem item = create({});
    // The wizard puts the edited name into the record before it sends the steps.
    item.appItem()->setAppName(QStringLiteral("Renamed"));
    item.appItem()->setAppURL(QStringLiteral("https://renamed.example"));
    const Image icon(solid(256, Qt::red));

    EXPECT_TRUE(VKAppEditHelper::saveAppConfig(item));
    EXPECT_TRUE(VKAppEditHelper::updateNewAppData(item, QStringLiteral("Renamed")));
    EXPECT_TRUE(VKAppEditHelper::changeAppIcon(item, icon));
    EXPECT_TRUE(VKAppEditHelper::changeAppName(item, QStringLiteral("Renamed")));

    expectConsistent(item);
    EXPECT_EQ(item.appItem()->appIcon(), icon);
    QImageReader written(item.path() + QStringLiteral("/Contents/Resources/icon.icns"), "icns");
    EXPECT_EQ(QColor(written.read().pixel(10, 10)), QColor(Qt::red));
}

TEST_F(EditTest, RenameOntoAnExistingAppChangesNothing)
{
    AppSpec other;
    other.name = QStringLiteral("Taken");
    create(other);
    VKEditorItem item = create({});
    item.appItem()->setAppURL(QStringLiteral("https://changed.example"));
    const QMap<QString, QByteArray> before = snapshot(TestEnvironment::home());

    Error error;
    EXPECT_FALSE(VKAppEditHelper::saveApp(item, QStringLiteral("Taken"), Image(solid(128, Qt::red)), &error));
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.localizedDescription, QStringLiteral("Application already exists with that name."));
    // The wizard's single steps refuse the same name one by one.
    item.appItem()->setAppName(QStringLiteral("Taken"));
    EXPECT_FALSE(VKAppEditHelper::saveAppConfig(item));
    EXPECT_FALSE(VKAppEditHelper::updateNewAppData(item, QStringLiteral("Taken")));
    EXPECT_FALSE(VKAppEditHelper::updateAppData(item, QStringLiteral("Taken")));
    EXPECT_FALSE(VKAppEditHelper::updateTabbedAppData(item, QStringLiteral("Taken")));
    EXPECT_FALSE(VKAppEditHelper::changeAppName(item, QStringLiteral("Taken")));

    EXPECT_EQ(snapshot(TestEnvironment::home()), before);
    EXPECT_EQ(item.path(), m_applications + QStringLiteral("/Mail Box.app"));
}

TEST_F(EditTest, UnsafeNamesChangeNothing)
{
    VKEditorItem item = create({});
    const QMap<QString, QByteArray> before = snapshot(TestEnvironment::home());
    const QStringList names{QString(),
                            QStringLiteral("."),
                            QStringLiteral(".."),
                            QStringLiteral("../Escaped"),
                            QStringLiteral("a/b"),
                            QStringLiteral("line\nbreak"),
                            QString(300, QLatin1Char('x'))};
    for (const QString& name : names) {
        Error error;
        EXPECT_FALSE(VKAppEditHelper::saveApp(item, name, Image(), &error)) << name.toStdString();
        EXPECT_FALSE(error.localizedDescription.isEmpty());
        EXPECT_FALSE(VKAppEditHelper::changeAppName(item, name));
        EXPECT_FALSE(VKAppEditHelper::updateNewAppData(item, name));
    }
    EXPECT_EQ(snapshot(TestEnvironment::home()), before);
}

TEST_F(EditTest, RenameToTheCurrentNameKeepsEveryFileName)
{
    VKEditorItem item = create({});
    const QStringList before = snapshot(m_applications).keys();
    ASSERT_TRUE(VKAppEditHelper::changeAppName(item, QStringLiteral("Mail Box")));
    EXPECT_EQ(snapshot(m_applications).keys(), before);
    EXPECT_EQ(
        VKAppTracker::getTracker().value(item.appId()).toMap().value(QStringLiteral("appPath")).toString(),
        item.path());
}

TEST_F(EditTest, RenameKeepsTheBundleNamesAndTheFolderAbove)
{
    // The folder above holds the app's old name too; only the bundle's own folder is renamed.
    m_applications = TestEnvironment::home() + QStringLiteral("/Mail Box.app/Apps");
    VKEditorItem item = create({});
    ASSERT_TRUE(VKAppEditHelper::changeAppName(item, QStringLiteral("Letters")));
    EXPECT_EQ(item.path(), TestEnvironment::home() + QStringLiteral("/Mail Box.app/Apps/Letters.app"));
    EXPECT_TRUE(QFileInfo(item.path()).isDir());
    const QVariantMap info = Plist::readDictionary(item.path() + QStringLiteral("/Contents/Info.plist"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleExecutable")).toString(), QStringLiteral("Letters"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("Mail Box"));
}

TEST_F(EditTest, AppWithoutConfigurationIsStillEdited)
{
    AppSpec spec;
    spec.withConfig = false;
    VKEditorItem item = create(spec);
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, QStringLiteral("No Config"), Image()));
    EXPECT_FALSE(QFileInfo::exists(configPath(item)));
    EXPECT_TRUE(QFileInfo(item.path() + QStringLiteral("/Contents/MacOS/No Config")).isFile());
}

TEST_F(EditTest, RegisterAsBrowserChangesOnlyTheConfiguration)
{
    VKEditorItem item = create({});
    const QByteArray info = TestEnvironment::readFile(item.path() + QStringLiteral("/Contents/Info.plist"));
    const QVariantMap configBefore = Plist::readDictionary(configPath(item));
    item.appItem()->setRegisterAsBrowser(true);
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, QStringLiteral("Mail Box"), Image()));
    EXPECT_EQ(TestEnvironment::readFile(item.path() + QStringLiteral("/Contents/Info.plist")), info);
    QVariantMap expected = configBefore;
    expected.insert(QStringLiteral("registerAsBrowser"), true);
    expected.insert(QStringLiteral("browserType"), QStringLiteral("chrome"));
    EXPECT_EQ(Plist::readDictionary(configPath(item)), expected);
}

TEST_F(EditTest, LauncherWithoutTheHostIsRebuiltWithoutTheExtension)
{
    AppSpec spec;
    spec.whitelisting = true;
    VKEditorItem item = create(spec);
    const QString scriptPath = item.path() + QStringLiteral("/Contents/Resources/script");
    QString script = QString::fromUtf8(TestEnvironment::readFile(scriptPath));
    script.replace(QStringLiteral("com.quenzel.tessavine.helper"), QStringLiteral("removed"));
    TestEnvironment::writeFile(scriptPath, script.toUtf8());

    ASSERT_TRUE(VKAppEditHelper::updateNewAppData(item, QStringLiteral("Mail Box")));
    EXPECT_EQ(QString::fromUtf8(TestEnvironment::readFile(scriptPath)),
              VKAppScriptHelper::createExecutableScriptWithAppName(
                  QStringLiteral("Mail Box"), spec.url, QStringLiteral("chrome"), false, true, false,
                  VKTabList(), item.appId(), QString(), false));
}

TEST_F(EditTest, LauncherThatIsNotTextIsLeftUntouched)
{
    const QByteArray binary("#!/bin/bash\n\xFF\xFE garbage \xC3\x28\n");
    VKEditorItem item = create({});
    const QString scriptPath = item.path() + QStringLiteral("/Contents/Resources/script");
    TestEnvironment::writeFile(scriptPath, binary);
    Error error;
    EXPECT_FALSE(VKAppEditHelper::saveApp(item, QStringLiteral("Still Renamed"), Image(), &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    // The later steps still ran; the launcher kept every byte.
    EXPECT_EQ(TestEnvironment::readFile(item.path() + QStringLiteral("/Contents/Resources/script")), binary);
    EXPECT_EQ(item.path(), m_applications + QStringLiteral("/Still Renamed.app"));

    AppSpec old;
    old.name = QStringLiteral("Old");
    old.oldStyleLauncher = QString::fromLatin1(binary);
    VKEditorItem oldItem = create(old);
    const QString executable = oldItem.path() + QStringLiteral("/Contents/MacOS/Old");
    TestEnvironment::writeFile(executable, binary);
    EXPECT_FALSE(VKAppEditHelper::updateAppData(oldItem, QStringLiteral("Old")));
    EXPECT_FALSE(VKAppEditHelper::updateTabbedAppData(oldItem, QStringLiteral("Old")));
    EXPECT_EQ(TestEnvironment::readFile(executable), binary);
}

const QString OldStandardLauncher = QStringLiteral(R"SH(#!/bin/sh
DIR="$(cd "$(dirname "$0")" && pwd)"
pgrepResult=$(pgrep -f "$DIR/Old\ Mail")
cd "$DIR/../Resources"
pgrepResult=$(pgrep -f "$PWD/Old\ Mail".app/Contents/MacOS/Google\ Chrome)
exec "$PWD"/Old\ Mail.app/Contents/MacOS/Google\ Chrome --no-sandbox --test-type  --args --app="https://old.example.com" --user-data-dir="$PWD"/../Profile
)SH");

const QString OldTabbedLauncher = QStringLiteral(R"SH(#!/bin/sh
DIR="$(cd "$(dirname "$0")" && pwd)"
pgrepResult=$(pgrep -f "$DIR/Old\ Mail")
Tabs=""
if [ -z "$Tabs" ]; then
	Tabs="https://a.example.com https://b.example.com"
fi
exec "$PWD"/Old\ Mail.app/Contents/MacOS/Google\ Chrome --no-sandbox --test-type  --args $Tabs --user-data-dir="$PWD"/../Profile
)SH");

/// The tabbed launcher above after the edit, with its tabs line holding the addresses.
QString patchedTabbedLauncher(const QString& addresses)
{
    return QStringLiteral("#!/bin/sh\n"
                          "DIR=\"$(cd \"$(dirname \"$0\")\" && pwd)\"\n"
                          "pgrepResult=$(pgrep -f \"$DIR/New\\ \\$Mail\")\n"
                          "Tabs=\"\"\n"
                          "if [ -z \"$Tabs\" ]; then\n"
                          "\tTabs=\"") +
           addresses +
           QStringLiteral("\"\n"
                          "\n"
                          "fi\n"
                          "exec \"$PWD\"/New\\ \\$Mail.app/Contents/MacOS/Google\\ Chrome --no-sandbox "
                          "--test-type  --args $Tabs --user-data-dir=\"$PWD\"/../Profile\n");
}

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
    return {
        {"SingleSite",
         OldStandardLauncher,
         false,
         {},
         QStringLiteral(R"SH(#!/bin/sh
DIR="$(cd "$(dirname "$0")" && pwd)"
pgrepResult=$(pgrep -f "$DIR/New\ \$Mail")
cd "$DIR/../Resources"
pgrepResult=$(pgrep -f "$PWD/New\ \$Mail".app/Contents/MacOS/Google\ Chrome)
exec "$PWD"/New\ \$Mail.app/Contents/MacOS/Google\ Chrome --no-sandbox --test-type  --args --app="https://new.example.com/a%20b%22" --user-data-dir="$PWD"/../Profile
)SH"),
         {}},
        {"Tabbed",
         OldTabbedLauncher,
         true,
         {QStringLiteral("https://c.example.com"), QStringLiteral("https://d.example.com/$x")},
         patchedTabbedLauncher(QStringLiteral("https://c.example.com https://d.example.com/%24x")),
         {}},
        {"TabbedWithoutTabs", OldTabbedLauncher, true, {}, patchedTabbedLauncher(QString()), {}},
        {"WithoutEngineLine",
         QStringLiteral("#!/bin/sh\npgrepResult=$(pgrep -f \"$DIR/Old\\ Mail\")\n"),
         false,
         {},
         QStringLiteral("#!/bin/sh\npgrepResult=$(pgrep -f \"$DIR/New\\ \\$Mail\")\n"),
         {QStringLiteral("⚠️ Warning: Could not find exec line to update in app script")}},
        {"TabbedWithoutEngineOrTabsLine",
         QStringLiteral("#!/bin/sh\nTabs=\"\"\n"),
         true,
         {},
         QStringLiteral("#!/bin/sh\nTabs=\"\"\n"),
         {QStringLiteral("⚠️ Warning: Could not find exec line to update in tabbed app script"),
          QStringLiteral("⚠️ Warning: Could not find tabs line to update in tabbed app script")}},
    };
}

class OldStyleTest : public EditTest, public ::testing::WithParamInterface<OldStyleCase>
{
};

TEST_P(OldStyleTest, LauncherIsPatchedAndTheAppRenamed)
{
    const OldStyleCase& c = GetParam();
    AppSpec spec;
    spec.name = QStringLiteral("Old Mail");
    spec.tabbed = c.tabbed;
    spec.oldStyleLauncher = c.launcher;
    VKEditorItem item = create(spec);
    item.appItem()->setAppURL(QStringLiteral("https://new.example.com/a b\""));
    item.appItem()->setTabsList(tabList(c.tabs));

    LogCapture log;
    ASSERT_TRUE(VKAppEditHelper::saveApp(item, QStringLiteral("New $Mail"), Image()));

    const QString executable = item.path() + QStringLiteral("/Contents/MacOS/New $Mail");
    EXPECT_EQ(QString::fromUtf8(TestEnvironment::readFile(executable)).toStdString(),
              c.expected.toStdString());
    EXPECT_TRUE(QFileInfo(executable).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(item.path() + QStringLiteral("/Contents/Resources/script")));
    for (const QString& warning : c.warnings)
        EXPECT_TRUE(log.contains(warning)) << warning.toStdString();
    if (c.warnings.isEmpty()) {
        EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("Warning")));
    }
    if (!c.launcher.contains(QStringLiteral("exec")))
        return;
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/bash"), {QStringLiteral("-n"), executable}), 0);
}

INSTANTIATE_TEST_SUITE_P(Launchers, OldStyleTest, ::testing::ValuesIn(oldStyleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, IconChangesOnlyWithAnImage)
{
    VKEditorItem item = create({});
    const QString iconPath = item.path() + QStringLiteral("/Contents/Resources/icon.icns");
    const QByteArray before = TestEnvironment::readFile(iconPath);
    const Image kept(solid(64, Qt::green));
    item.appItem()->setAppIcon(kept);

    EXPECT_TRUE(VKAppEditHelper::changeAppIcon(item, Image()));
    EXPECT_EQ(TestEnvironment::readFile(iconPath), before);
    EXPECT_EQ(item.appItem()->appIcon(), kept);

    // A folder that cannot be written keeps its icon; the record takes the new image anyway.
    const QString resources = item.path() + QStringLiteral("/Contents/Resources");
    QFile::setPermissions(resources, QFile::ReadOwner | QFile::ExeOwner);
    const Image fresh(solid(512, Qt::yellow));
    if (!QFileInfo(resources).isWritable()) {
        Error error;
        EXPECT_FALSE(VKAppEditHelper::convertImagesWithSourceImage(fresh, resources, &error));
        EXPECT_TRUE(error.domain.isEmpty());
        EXPECT_FALSE(VKAppEditHelper::changeAppIcon(item, fresh));
        EXPECT_EQ(TestEnvironment::readFile(iconPath), before);
        EXPECT_EQ(item.appItem()->appIcon(), fresh);
    }
    QFile::setPermissions(resources, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(EditTest, EngineCopyDisplayNamesFollowTheNewName)
{
    const QString folder = TestEnvironment::home() + QStringLiteral("/Copy/Contents/Resources");
    TestEnvironment::writeFile(
        folder + QStringLiteral("/en.lproj/InfoPlist.strings"),
        "CFBundleDisplayName = \"Mail Box\";\nCFBundleName = \"Mail Box\";\nOther = \"Mail Box\";\n");
    TestEnvironment::writeFile(folder + QStringLiteral("/notes.txt"), "Mail Box");
    VKBulkApp app;
    app.setAppName(QStringLiteral("Mail Box"));
    EXPECT_FALSE(VKAppEditHelper::replaceChromeWithAppName(folder, app, QStringLiteral("Post \"Office\"")));
    EXPECT_EQ(
        TestEnvironment::readFile(folder + QStringLiteral("/en.lproj/InfoPlist.strings")),
        QByteArray("CFBundleDisplayName = \"Post \\\"Office\\\"\";\nCFBundleName = \"Post \\\"Office\\\"\";\n"
                   "Other = \"Mail Box\";\n"));
    EXPECT_EQ(TestEnvironment::readFile(folder + QStringLiteral("/notes.txt")), QByteArray("Mail Box"));

    QDir(folder + QStringLiteral("/fr.lproj")).mkpath(QStringLiteral("."));
    EXPECT_TRUE(VKAppEditHelper::replaceChromeWithAppName(folder, app, QStringLiteral("X")).has_value());
}

TEST_F(EditTest, CompatibleIconSizes)
{
    const std::vector<std::pair<int, int>> sides{{64, 128},  {128, 128}, {129, 512}, {300, 512},
                                                 {511, 512}, {512, 128}, {1024, 128}};
    for (const auto& [width, side] : sides) {
        const Image result = VKAppEditHelper::imageWithRepICNSCompatFromImage(
            Image({solid(width / 2, Qt::blue), solid(width, Qt::red)}));
        ASSERT_EQ(result.representations().size(), 1);
        EXPECT_EQ(result.largestRepresentation().size(), QSize(side, side)) << width;
        EXPECT_EQ(QColor(result.largestRepresentation().pixel(side / 2, side / 2)), QColor(Qt::red));
    }
    EXPECT_TRUE(VKAppEditHelper::imageWithRepICNSCompatFromImage(Image()).isNull());
}

} // namespace
