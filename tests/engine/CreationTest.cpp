// Whole creations through the generator: scripted alerts, a temporary home, the launcher
// resources of the build and bundle-shaped stand-ins of the installed browsers.

#include "GeneratorFixture.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Log.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct CreationCase
{
    const char* label; ///< also the name of the golden configuration
    int kind = 0;
    QString name = QStringLiteral("Mail Box");
    QString address = QStringLiteral("example.com/inbox");
    QStringList tabs;
    bool tabbedApp = false;
    bool incognito = false;
    bool whitelisting = false;
    bool autoInclude = false;
    bool registerAsBrowser = false;
    bool icon = false;
    QString profileKey;
    QStringList selectedExtensions;

    // What the creation settles.
    bool expectTabbed = false;
    QStringList expectTabs;
};

std::vector<CreationCase> creationCases()
{
    std::vector<CreationCase> cases;
    auto add = [&cases](const char* label, auto configure) {
        CreationCase c;
        c.label = label;
        configure(c);
        cases.push_back(c);
    };
    add("standard", [](CreationCase& c) { c.icon = true; });
    add("tabbed", [](CreationCase& c) {
        c.name = QStringLiteral("Work Tabs");
        c.tabbedApp = true;
        c.tabs = {QStringLiteral("https://one.example/a"), QStringLiteral("two.example")};
        c.expectTabbed = true;
        c.expectTabs = c.tabs;
    });
    add("incognito", [](CreationCase& c) {
        c.incognito = true;
        c.expectTabbed = true;
        c.expectTabs = {QStringLiteral("http://example.com/inbox")};
    });
    add("allow-list", [](CreationCase& c) {
        c.whitelisting = true;
        c.autoInclude = true;
        c.address = QStringLiteral("https://mail.example.com/inbox");
    });
    add("register-as-browser", [](CreationCase& c) { c.registerAsBrowser = true; });
    add("source-profile", [](CreationCase& c) {
        c.profileKey = QStringLiteral("Profile 1");
        c.selectedExtensions = {QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")};
    });
    add("canary", [](CreationCase& c) { c.kind = ApplicationTypeCanary; });
    add("brave", [](CreationCase& c) { c.kind = ApplicationTypeBrave; });
    add("edge", [](CreationCase& c) { c.kind = ApplicationTypeEdge; });
    add("opera", [](CreationCase& c) {
        c.kind = ApplicationTypeOpera;
        c.expectTabbed = true;
        c.expectTabs = {QStringLiteral("http://example.com/inbox")};
    });
    add("chromium", [](CreationCase& c) { c.kind = ApplicationTypeChromium; });
    return cases;
}

using TestEnvironment::writeExecutable;

/// Every entry below the bundle as "<kind> <mode> <relative path>", sorted.
QStringList bundleManifest(const QString& bundle)
{
    QStringList lines;
    QDirIterator it(bundle, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        const char* kind = S_ISLNK(status.st_mode) ? "l" : S_ISDIR(status.st_mode) ? "d" : "f";
        lines << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(kind))
                     .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'))
                     .arg(path.mid(bundle.size() + 1));
    }
    lines.sort();
    return lines;
}

/// The manifest fixture for an app, with the lines its options call for.
QStringList expectedManifest(const QString& name, bool icon, bool extension)
{
    QStringList lines;
    const QString text = QString::fromUtf8(
        TestEnvironment::readFile(TestEnvironment::dataPath("engine/created/bundle-manifest.txt")));
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("[icon] "))) {
            if (!icon)
                continue;
            line = line.mid(7);
        } else if (line.startsWith(QLatin1String("[extension] "))) {
            if (!extension)
                continue;
            line = line.mid(12);
        }
        lines << line.replace(QStringLiteral("{name}"), name);
    }
    lines.sort();
    return lines;
}

/// Compares with a golden file; on a difference the actual bytes are left beside the
/// build for a person to look at.
void expectGolden(const QByteArray& actual, const QString& golden)
{
    const QByteArray expected = TestEnvironment::readFile(TestEnvironment::dataPath(golden));
    if (actual == expected)
        return;
    const QString saved = QDir::tempPath() + QStringLiteral("/tessavine-golden/") + golden;
    TestEnvironment::writeFile(saved, actual);
    ADD_FAILURE() << golden.toStdString() << " differs; actual output saved at " << saved.toStdString();
}

std::vector<ToolRunner::Call> expectedToolCalls(const QString& bundle)
{
    const QStringList sign{QStringLiteral("--force"), QStringLiteral("--deep"), QStringLiteral("--sign"),
                           QStringLiteral("-")};
    return {
        {QStringLiteral("/usr/bin/codesign"),
         sign + QStringList{bundle + QStringLiteral("/Contents/Resources/Nestlet.app")}, false},
        {QStringLiteral("/usr/bin/xattr"),
         {QStringLiteral("-dr"), QStringLiteral("com.apple.FinderInfo"), bundle},
         false},
        {QStringLiteral("/usr/bin/xattr"),
         {QStringLiteral("-dr"), QStringLiteral("com.apple.ResourceFork"), bundle},
         false},
        {QStringLiteral("/bin/chmod"), {QStringLiteral("-R"), QStringLiteral("755"), bundle}, false},
        {QStringLiteral("/usr/bin/codesign"), sign + QStringList{bundle}, true},
    };
}

std::string describe(const std::vector<ToolRunner::Call>& calls)
{
    QStringList lines;
    for (const ToolRunner::Call& call : calls)
        lines << (call.detached ? QStringLiteral("detached ") : QString()) + call.program + QLatin1Char(' ') +
                     call.arguments.join(QStringLiteral(" | "));
    return lines.join(QLatin1Char('\n')).toStdString();
}

class CreationTest : public GeneratorFixture
{
protected:
    VKBulkAppPtr record(const CreationCase& c) const
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(c.name);
        app->setAppURL(c.address);
        app->setCreationPath(m_applications);
        app->setTabbedApp(c.tabbedApp);
        app->setIncognito(c.incognito);
        app->setWhitelistingEnabled(c.whitelisting);
        app->setRegisterAsBrowser(c.registerAsBrowser);
        VKTabListPtr tabs = makeTabList();
        for (const QString& tab : c.tabs)
            tabs->append(VKTabModel::initWithUrlString(tab));
        app->setTabsList(tabs);
        if (c.icon) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(QColor(0x20, 0x80, 0xc0));
            app->setAppIcon(Image(picture));
        }
        return app;
    }
};

TEST_F(CreationTest, CreatesCompleteAppsForEveryOptionSet)
{
    const QByteArray launcher = TestEnvironment::readFile(
        TestMainBundle::resources() + QStringLiteral("/Launcher.app/Contents/MacOS/Launcher"));
    ASSERT_FALSE(launcher.isEmpty());
    for (const CreationCase& c : creationCases()) {
        SCOPED_TRACE(c.label);
        TestEnvironment::resetHome();
        SetUp();
        if (c.autoInclude)
            UserDefaults::standard().setBool(QStringLiteral("AutoIncludeWhitelisting"), true);

        AlertRecorder alerts;
        ToolRecorder tools;
        LogCapture log;
        ApplicationManager manager;
        manager.setApplicationType(c.kind);
        manager.setCurrentProfileKey(c.profileKey);
        manager.setSelectedExtensions(c.selectedExtensions);
        manager.bulkApps() = {record(c)};
        int callbacks = 0;
        ASSERT_TRUE(manager.create(false, [&] { ++callbacks; }));
        EXPECT_EQ(callbacks, 1);
        EXPECT_TRUE(alerts.alerts().isEmpty());

        const QString app = bundle(c.name);
        const QStringList manifest = bundleManifest(app);
        const QStringList expectedEntries = expectedManifest(c.name, c.icon, c.autoInclude);
        for (const QString& line : manifest)
            EXPECT_TRUE(expectedEntries.contains(line)) << "unexpected: " << line.toStdString();
        for (const QString& line : expectedEntries)
            EXPECT_TRUE(manifest.contains(line)) << "missing: " << line.toStdString();

        // The registry holds the app under the ID that names its configuration.
        const QVariantMap registry = VKAppTracker::getTracker();
        ASSERT_EQ(registry.size(), 1);
        const QString appID = registry.firstKey();
        EXPECT_TRUE(VKAppTracker::isValidAppID(appID));
        EXPECT_EQ(registry.first().toMap().value(QStringLiteral("appPath")).toString(), app);
        expectGolden(TestEnvironment::readFile(AppConfigFile::configPath(appID)),
                     QStringLiteral("engine/created/%1.config").arg(QLatin1String(c.label)));

        // The script is the builder's text for the settled options.
        EXPECT_EQ(manager.needTab(), c.expectTabbed);
        VKTabList tabs;
        for (const QString& tab : c.expectTabs)
            tabs << VKTabModel::initWithUrlString(tab);
        const QString script = VKAppScriptHelper::createExecutableScriptWithAppName(
            c.name, VKBulkApp::modifyURL(c.address), BrowserKinds::forKind(c.kind).token, c.expectTabbed,
            c.whitelisting, c.incognito, tabs, appID, QString(), c.autoInclude);
        EXPECT_EQ(TestEnvironment::readFile(app + QStringLiteral("/Contents/Resources/script")),
                  script.toUtf8());

        EXPECT_EQ(TestEnvironment::readFile(app + QStringLiteral("/Contents/MacOS/") + c.name), launcher);
        EXPECT_EQ(Plist::readDictionary(app + QStringLiteral("/Contents/Info.plist"))
                      .value(QStringLiteral("CFBundleExecutable")),
                  QVariant(c.name));
        if (c.autoInclude) {
            EXPECT_TRUE(TestEnvironment::readFile(app + QStringLiteral("/Contents/Resources/data.json"))
                            .contains(R"("allow_rules":true)"));
        }
        EXPECT_EQ(
            Plist::readDictionary(app + QStringLiteral("/Contents/Resources/Nestlet.app/Contents/Info.plist"))
                .value(QStringLiteral("CFBundleIdentifier")),
            QVariant(QStringLiteral("com.Quenzel.TessavineX.Nestlet")));

        const std::vector<ToolRunner::Call> calls = tools.calls();
        const std::vector<ToolRunner::Call> expected = expectedToolCalls(app);
        EXPECT_TRUE(std::equal(calls.cbegin(), calls.cend(), expected.cbegin(), expected.cend(),
                               [](const ToolRunner::Call& a, const ToolRunner::Call& b) {
                                   return a.program == b.program && a.arguments == b.arguments &&
                                          a.detached == b.detached;
                               }))
            << describe(calls);

        EXPECT_TRUE(log.contains(
            QStringLiteral(
                "📦 Extension: Automatic extension installation disabled for %1 - users install manually "
                "from browser store")
                .arg(BrowserKinds::forKind(c.kind).shortName)));
        EXPECT_EQ(log.contains(QStringLiteral(
                      "📦 Extension: User manually enabled automatic extension installation via preferences")),
                  c.autoInclude);
        for (const char* line :
             {"Executable created successfully.", "Permissions changed successfully.",
              "Nestlet copied successfully.", "Nestlet bundle ID set to: com.Quenzel.TessavineX.Nestlet",
              "Nestlet signed successfully."})
            EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
    }
}

TEST_F(CreationTest, AnIconIsWrittenAndStoredAsTiff)
{
    CreationCase c;
    c.icon = true;
    AlertRecorder alerts;
    ApplicationManager manager;
    manager.bulkApps() = {record(c)};
    ASSERT_TRUE(manager.create(false, [] {}));
    QImageReader icon(bundle(c.name) + QStringLiteral("/Contents/Resources/icon.icns"), "icns");
    EXPECT_EQ(icon.read().size(), QSize(256, 256));
    const QVariantMap config = AppConfigFile::read(VKAppTracker::getTracker().firstKey());
    const QImage stored = QImage::fromData(
        QByteArray::fromBase64(config.value(QStringLiteral("appIcon")).toByteArray()), "TIFF");
    EXPECT_EQ(stored.size(), QSize(16, 16));
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(0x20, 0x80, 0xc0));
}

TEST_F(CreationTest, WithoutTheInnerAppTheCreationStopsAfterTheScript)
{
    QDir(TestMainBundle::resources() + QStringLiteral("/Nestlet.app")).removeRecursively();
    AlertRecorder alerts;
    ToolRecorder tools;
    LogCapture log;
    ApplicationManager manager;
    manager.bulkApps() = {record(CreationCase())};
    EXPECT_FALSE(manager.create(false, [] { FAIL() << "no callback for a failed creation"; }));

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Tessavine Error"));
    EXPECT_EQ(alerts.alerts().first().informativeText, QStringLiteral("The app could not be created."));
    EXPECT_TRUE(log.contains(QStringLiteral("Resource URL Invalid")));
    const QString app = bundle(QStringLiteral("Mail Box"));
    const QFileInfo script(app + QStringLiteral("/Contents/Resources/script"));
    EXPECT_TRUE(script.isFile());
    EXPECT_EQ(script.permissions() & QFile::ExeOther, QFile::ExeOther)
        << "made executable (0777) before the copy";
    const QVariantMap registry = VKAppTracker::getTracker();
    ASSERT_EQ(registry.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(AppConfigFile::configPath(registry.firstKey())));
    EXPECT_TRUE(tools.calls().empty()) << "nothing signed";
    EXPECT_FALSE(QFileInfo::exists(app + QStringLiteral("/Contents/Profile/Local State")))
        << "no profile step";
}

TEST_F(CreationTest, AFailedInnerAppSignatureStillCreatesTheApp)
{
    AlertRecorder alerts;
    ToolRecorder tools;
    tools.fake(QStringLiteral("/usr/bin/codesign"), ToolResult{true, 1, {}, {}});
    LogCapture log;
    ApplicationManager manager;
    manager.bulkApps() = {record(CreationCase())};
    EXPECT_TRUE(manager.create(false, [] {}));
    EXPECT_TRUE(alerts.alerts().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: Nestlet signing failed with status 1")));
}

TEST_F(CreationTest, TheBundlePathLosesOnlyTheTrailingExecutableFolder)
{
    // An applications folder that itself lies inside another bundle's executable folder.
    m_applications = TestEnvironment::home() + QStringLiteral("/Outer.app/Contents/MacOS/Apps");
    AlertRecorder alerts;
    ToolRecorder tools;
    ApplicationManager manager;
    manager.bulkApps() = {record(CreationCase())};
    ASSERT_TRUE(manager.create(false, [] {}));
    const QString app = bundle(QStringLiteral("Mail Box"));
    EXPECT_EQ(VKAppTracker::getTracker().first().toMap().value(QStringLiteral("appPath")).toString(), app);
    ASSERT_FALSE(tools.calls().empty());
    EXPECT_EQ(tools.calls().back().arguments.last(), app);
}

TEST_F(CreationTest, IconWithoutRepresentationStopsTheCreation)
{
    AlertRecorder alerts;
    ApplicationManager manager;
    auto app = record(CreationCase());
    app->setAppIcon(Image(QList<QImage>{}));
    manager.bulkApps() = {app};
    EXPECT_FALSE(manager.create(false, [] { FAIL() << "no callback for a failed creation"; }));

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().informativeText, QStringLiteral("Error creating icon."));
    EXPECT_FALSE(
        QFileInfo::exists(bundle(QStringLiteral("Mail Box")) + QStringLiteral("/Contents/Info.plist")));
    EXPECT_TRUE(VKAppTracker::getTracker().isEmpty()) << "the launcher step never ran";
    EXPECT_TRUE(manager.bulkInstalledApps().isEmpty());
}

TEST_F(CreationTest, TheChosenProfilesAndExtensionsOfTheSourceBrowserAreImported)
{
    const QString data = TestEnvironment::home() + QStringLiteral("/.config/google-chrome");
    const QString extension = QStringLiteral("abcdefghijklmnopabcdefghijklmnop");
    TestEnvironment::writeFile(
        data + QStringLiteral("/Local State"),
        R"({"profile": {"last_used": "Profile 1", "info_cache": {"Default": {"name": "Personal"},)"
        R"( "Profile 1": {"name": "Work"}}}})");
    TestEnvironment::writeFile(data + QStringLiteral("/Profile 1/Secure Preferences"),
                               R"({"extensions": {"settings": {")" + extension.toUtf8() +
                                   R"(": {"from_webstore": true}}}})");
    for (const char* item : {"Extension Rules", "Local Extension Settings", "Sync Extension Settings",
                             "Extension State", "Shortcuts"})
        TestEnvironment::writeFile(
            data + QStringLiteral("/Profile 1/") + QLatin1String(item) + QStringLiteral("/LOG"), "x");
    TestEnvironment::writeFile(data + QStringLiteral("/Profile 1/Bookmarks"), "{}");

    AlertRecorder alerts;
    ApplicationManager manager;
    const std::optional<QVariantMap> profiles =
        manager.getProfilesFromPath(data + QStringLiteral("/Local State"));
    ASSERT_TRUE(profiles);
    ASSERT_TRUE(manager.getPreferenceJson());
    QList<Profile> users;
    const QVariantMap cache = profiles->value(QStringLiteral("info_cache")).toMap();
    for (auto it = cache.cbegin(); it != cache.cend(); ++it) {
        Profile profile;
        profile.setProfileKey(it.key());
        profile.setProfileName(it.value().toMap().value(QStringLiteral("name")).toString());
        profile.setUserDict(it.value().toMap());
        profile.setShouldImport(it.key() == QLatin1String("Profile 1"));
        users << profile;
    }
    manager.setUsersArray(users);
    manager.bulkApps() = {record(CreationCase())};
    ASSERT_TRUE(manager.create(false, [] {}));

    const QString profile = bundle(QStringLiteral("Mail Box")) + QStringLiteral("/Contents/Profile");
    EXPECT_EQ(QFileInfo(profile + QStringLiteral("/Default/Extensions/") + extension).symLinkTarget(),
              data + QStringLiteral("/Profile 1/Extensions/") + extension);
    EXPECT_TRUE(QFileInfo(profile + QStringLiteral("/Profile 1/Bookmarks")).isFile());
    EXPECT_EQ(Plist::readDictionary(AppConfigFile::configPath(VKAppTracker::getTracker().firstKey()))
                  .value(QStringLiteral("currentProfileKey")),
              QVariant(QStringLiteral("Profile 1")));
    const QVariantMap localState =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + QStringLiteral("/Local State")))
            .object()
            .toVariantMap();
    EXPECT_EQ(localState.value(QStringLiteral("profile"))
                  .toMap()
                  .value(QStringLiteral("info_cache"))
                  .toMap()
                  .keys(),
              QStringList{QStringLiteral("Profile 1")});
}

// The created app's executable, started as the desktop would, starts the engine from the
// app's own engine copy with the app's profile folder.
TEST_F(CreationTest, TheCreatedAppStartsItsOwnEngineCopy)
{
    const QString engineLog = TestEnvironment::home() + QStringLiteral("/engine-argv");
    const QString helperLog = TestEnvironment::home() + QStringLiteral("/helper-argv");
    const QString binary = TestEnvironment::home() + QStringLiteral("/opt/fake-chrome/chrome");
    // Records its argv (NUL-separated) and working folder, then stays until its input closes.
    writeExecutable(binary,
                    "#!/bin/bash\n"
                    "if [ \"$1\" = --version ]; then echo 'Google Chrome 120.0.6099.109'; exit 0; fi\n"
                    "{ printf '%s\\0' \"$0\" \"$@\"; pwd -P; } > \"$ENGINE_LOG.tmp\" && "
                    "mv \"$ENGINE_LOG.tmp\" \"$ENGINE_LOG\"\n"
                    "read -r _\n");
    const BrowserKindInfo& chrome = BrowserKinds::forKind(ApplicationTypeChrome);
    QDir(chrome.bundleFolder()).removeRecursively();
    ASSERT_TRUE(BrowserBundles::present(BrowserKinds::browsersFolder(),
                                        {chrome.displayName, chrome.bundleIdentifier, {binary}}));

    AlertRecorder alerts;
    ApplicationManager manager;
    manager.bulkApps() = {record(CreationCase())};
    ASSERT_TRUE(manager.create(false, [] {}));
    const QString app = bundle(QStringLiteral("Mail Box"));
    const QString resources = app + QStringLiteral("/Contents/Resources");

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ENGINE_LOG"), engineLog);
    environment.insert(QStringLiteral("HELPER_LOG"), helperLog);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(TestEnvironment::home());
    process.start(app + QStringLiteral("/Contents/MacOS/Mail Box"), {});
    ASSERT_TRUE(process.waitForStarted());
    TestEnvironment::processEventsUntil([&] { return QFileInfo::exists(engineLog); }, 30000);
    const QByteArray record = TestEnvironment::readFile(engineLog);
    process.closeWriteChannel();
    if (!process.waitForFinished(10000))
        process.kill();
    ASSERT_FALSE(record.isEmpty()) << "the engine never started: "
                                   << process.readAllStandardError().toStdString();

    QList<QByteArray> items = record.split('\0');
    const QString workingFolder = QString::fromUtf8(items.takeLast()).trimmed();
    QStringList argv;
    for (const QByteArray& item : items)
        argv << QString::fromUtf8(item);
    ASSERT_FALSE(argv.isEmpty());
    EXPECT_EQ(argv.first(), resources + QStringLiteral("/Mail Box.app/Contents/MacOS/Google Chrome"));
    EXPECT_EQ(QFileInfo(argv.first()).symLinkTarget(), chrome.defaultExecutable());
    EXPECT_TRUE(argv.contains(QStringLiteral("--app=http://example.com/inbox")))
        << argv.join(' ').toStdString();
    const QString profileArgument = argv.filter(QStringLiteral("--user-data-dir=")).value(0);
    ASSERT_FALSE(profileArgument.isEmpty()) << argv.join(' ').toStdString();
    const QString profile =
        QDir(workingFolder).absoluteFilePath(profileArgument.section(QLatin1Char('='), 1));
    EXPECT_EQ(QFileInfo(profile).canonicalFilePath(),
              QFileInfo(app + QStringLiteral("/Contents/Profile")).canonicalFilePath());
}

} // namespace
