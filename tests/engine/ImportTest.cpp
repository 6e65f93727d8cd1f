// Importing exported app configurations: whole creations through the shared generator in a
// temporary home, with scripted panels and alerts and bundle-shaped browser stand-ins.

#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"
#include "engine/VKExporter.h"
#include "engine/VKImporter.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/SavePanel.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString ChosenExtension = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString OtherExtension = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
const QString DefaultExtension = QStringLiteral("cccccccccccccccccccccccccccccccc");
const QString LocalExtension = QStringLiteral("dddddddddddddddddddddddddddddddd");
const QString NoManifestExtension = QStringLiteral("eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee");

QString base64Image(int width, int height, const char* format = "PNG")
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(QColor(0x20, 0x80, 0xc0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return QString::fromLatin1(bytes.toBase64());
}

/// Every path below the folder, sorted.
QStringList treeOf(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

/// The appID the registry holds for a bundle path; empty when there is none.
QString appIDFor(const QString& bundle)
{
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (it.value().toMap().value(QStringLiteral("appPath")).toString() == bundle)
            return it.key();
    }
    return {};
}

/// Three apps of different kinds and options, as an export file holds them.
QVariantMap threeRecords()
{
    return {
        {QStringLiteral("11111111-1111-1111-1111-111111111111"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Mail Box")},
                     {QStringLiteral("appURL"), QStringLiteral("https://mail.example.com/inbox")},
                     {QStringLiteral("tabList"), QVariantList()},
                     {QStringLiteral("applicationType"), qint64(ApplicationTypeBrave)},
                     {QStringLiteral("registerAsBrowser"), true},
                     {QStringLiteral("useIncognito"), true},
                     {QStringLiteral("browserType"), QStringLiteral("edge")},
                     {QStringLiteral("appIcon"), base64Image(32, 32, "TIFF")}}},
        {QStringLiteral("22222222-2222-2222-2222-222222222222"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Work Tabs")},
                     {QStringLiteral("appURL"), QStringLiteral("https://one.example/a")},
                     {QStringLiteral("tabList"),
                      QVariantList{QStringLiteral("https://one.example/a"), QStringLiteral("two.example"),
                                   QStringLiteral("https://three.example/")}},
                     {QStringLiteral("needTab"), true},
                     {QStringLiteral("isWhitelistingEnabled"), true},
                     {QStringLiteral("applicationType"), qint64(ApplicationTypeChrome)},
                     {QStringLiteral("currentProfileKey"), QStringLiteral("Profile 1")},
                     {QStringLiteral("selectedExtensions"), QVariantList{ChosenExtension}}}},
        {QStringLiteral("33333333-3333-3333-3333-333333333333"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Notes")},
                     {QStringLiteral("appURL"), QStringLiteral("notes.example")},
                     {QStringLiteral("needTab"), true},
                     {QStringLiteral("applicationType"), qint64(ApplicationTypeChromium)}}},
    };
}

class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        TestMainBundle::installBrowsers();
        // Google Chrome's profiles, which every import reads whatever the browser kind.
        const QString chrome =
            Paths::realHome() + BrowserKinds::forKind(ApplicationTypeChrome).profileDataFolder;
        TestEnvironment::writeFile(chrome + QStringLiteral("Local State"),
                                   R"({"profile":{"info_cache":{"Profile 1":{"name":"Work"}}}})");
        const QVariantMap manifest{{QStringLiteral("name"), QStringLiteral("x")}};
        const QVariantMap store{{QStringLiteral("manifest"), manifest},
                                {QStringLiteral("from_webstore"), true}};
        QVariantMap byDefault = store;
        byDefault.insert(QStringLiteral("was_installed_by_default"), true);
        QVariantMap local = store;
        local.insert(QStringLiteral("from_webstore"), false);
        const QVariantMap settings{
            {ChosenExtension, store},
            {OtherExtension, store},
            {DefaultExtension, byDefault},
            {LocalExtension, local},
            {NoManifestExtension, QVariantMap{{QStringLiteral("from_webstore"), true}}},
            {QStringLiteral("odd"), QStringLiteral("not a dictionary")},
        };
        const QVariantMap preferences{
            {QStringLiteral("extensions"), QVariantMap{{QStringLiteral("settings"), settings}}}};
        TestEnvironment::writeFile(chrome + QStringLiteral("Profile 1/Secure Preferences"),
                                   QJsonDocument(QJsonObject::fromVariantMap(preferences)).toJson());

        // The shared generator outlives each test's home.
        ApplicationManager& manager = ApplicationManager::sharedManager();
        manager.setProfiles(std::nullopt);
        manager.setPreferenceJson(std::nullopt);
        manager.setCurrentProfileKey(QString());
        manager.setSelectedExtensions({});
        m_applications = Paths::defaultApplicationsFolder();
    }

    void TearDown() override { OpenPanel::setResponder({}); }

    QString bundle(const QString& name) const
    {
        return m_applications + QLatin1Char('/') + name + QStringLiteral(".app");
    }

    QString writeImportFile(const QVariantMap& records) const
    {
        const QString path = Paths::documents() + QStringLiteral("/apps_config.tessavine");
        QDir().mkpath(Paths::documents());
        EXPECT_TRUE(Plist::writeXml(path, records));
        return path;
    }

    QString m_applications;
};

TEST_F(ImportTest, RecreatesEveryRecordUnderNewAppIDs)
{
    const QVariantMap records = threeRecords();
    const QString file = writeImportFile(records);
    AlertRecorder alerts;
    ToolRecorder tools;
    OpenPanel shown;
    OpenPanel::setResponder([&](const OpenPanel& panel) -> std::optional<QString> {
        shown = panel;
        return file;
    });

    VKImporter::importConfig();

    EXPECT_EQ(shown.allowedFileTypes, QStringList{QStringLiteral("tessavine")});
    EXPECT_EQ(shown.directory, Paths::documents());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    const QVariantMap registry = VKAppTracker::getTracker();
    ASSERT_EQ(registry.size(), 3);
    for (const QString& oldID : records.keys())
        EXPECT_FALSE(registry.contains(oldID));

    struct Expected
    {
        QString name;
        QString address;
        qint64 kind;
        QVariantList tabs;
        bool needTab, whitelisting, registerAsBrowser, icon;
        QString profileKey;
        QVariantList extensions;
    };
    const std::vector<Expected> expected{
        {QStringLiteral("Mail Box"),
         QStringLiteral("https://mail.example.com/inbox"),
         ApplicationTypeBrave,
         {},
         false,
         false,
         true,
         true,
         {},
         {}},
        {QStringLiteral("Work Tabs"),
         QStringLiteral("https://one.example/a"),
         ApplicationTypeChrome,
         records.value(QStringLiteral("22222222-2222-2222-2222-222222222222"))
             .toMap()
             .value(QStringLiteral("tabList"))
             .toList(),
         true,
         true,
         false,
         false,
         QStringLiteral("Profile 1"),
         {ChosenExtension}},
        // A tabbed record without tabs opens its own address as the one tab.
        {QStringLiteral("Notes"),
         QStringLiteral("http://notes.example"),
         ApplicationTypeChromium,
         {QStringLiteral("http://notes.example")},
         true,
         false,
         false,
         false,
         {},
         {}},
    };
    for (const Expected& app : expected) {
        SCOPED_TRACE(app.name.toStdString());
        const QString appID = appIDFor(bundle(app.name));
        ASSERT_FALSE(appID.isEmpty());
        const QVariantMap config = AppConfigFile::read(appID);
        EXPECT_EQ(config.value(QStringLiteral("appName")).toString(), app.name);
        EXPECT_EQ(config.value(QStringLiteral("appURL")).toString(), app.address);
        EXPECT_EQ(config.value(QStringLiteral("applicationType")).toLongLong(), app.kind);
        EXPECT_EQ(config.value(QStringLiteral("tabList")).toList(), app.tabs);
        EXPECT_EQ(config.value(QStringLiteral("needTab")).toBool(), app.needTab);
        EXPECT_EQ(config.value(QStringLiteral("isWhitelistingEnabled")).toBool(), app.whitelisting);
        EXPECT_EQ(config.value(QStringLiteral("registerAsBrowser")).toBool(), app.registerAsBrowser);
        EXPECT_FALSE(config.value(QStringLiteral("useIncognito")).toBool());
        EXPECT_EQ(config.contains(QStringLiteral("appIcon")), app.icon);
        EXPECT_EQ(QFileInfo::exists(bundle(app.name) + QStringLiteral("/Contents/Resources/icon.icns")),
                  app.icon);
        EXPECT_EQ(config.value(QStringLiteral("currentProfileKey")).toString(), app.profileKey);
        EXPECT_EQ(config.value(QStringLiteral("selectedExtensions")).toList(), app.extensions);
    }

    // Only the chosen one of the user's web-store extensions goes into the app's profile.
    const QJsonObject settings =
        QJsonDocument::fromJson(
            TestEnvironment::readFile(bundle(QStringLiteral("Work Tabs")) +
                                      QStringLiteral("/Contents/Profile/Default/Secure Preferences")))
            .object()
            .value(QStringLiteral("extensions"))
            .toObject()
            .value(QStringLiteral("settings"))
            .toObject();
    QStringList kept = settings.keys();
    kept.sort();
    EXPECT_EQ(kept, (QStringList{ChosenExtension, DefaultExtension, LocalExtension, NoManifestExtension,
                                 QStringLiteral("odd")}));
    // The next record read no profile: nothing of the earlier document reaches it.
    EXPECT_FALSE(QFileInfo::exists(bundle(QStringLiteral("Notes")) +
                                   QStringLiteral("/Contents/Profile/Default/Secure Preferences")));
}

TEST_F(ImportTest, HostileFileWritesOnlyAppsAndReportsWhatItSkipped)
{
    const QVariantMap records{
        {QStringLiteral("a-escape"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("../escape")},
                     {QStringLiteral("appURL"), QStringLiteral("https://example.com")}}},
        {QStringLiteral("b-shell"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Shell")},
                     {QStringLiteral("appURL"), QStringLiteral("https://example.com/a;$(id)'x'")}}},
        {QStringLiteral("c-huge-icon"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Huge")},
                     {QStringLiteral("appURL"), QStringLiteral("https://example.com")},
                     {QStringLiteral("appIcon"), base64Image(5000, 8)}}},
        {QStringLiteral("d-types"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Typed")},
                     {QStringLiteral("appURL"), QStringLiteral("example.org")},
                     {QStringLiteral("applicationType"), QStringLiteral("3")},
                     {QStringLiteral("needTab"), QStringLiteral("YES")},
                     {QStringLiteral("registerAsBrowser"), qint64(1)},
                     {QStringLiteral("tabList"), QStringLiteral("https://a.example")},
                     {QStringLiteral("selectedExtensions"), QVariantList{qint64(7)}},
                     {QStringLiteral("appIcon"), QStringLiteral("%%% not base64 %%%")}}},
        {QStringLiteral("e-range"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Range")},
                     {QStringLiteral("appURL"), QStringLiteral("https://example.com")},
                     {QStringLiteral("applicationType"), qint64(9)}}},
        {QStringLiteral("f-not-a-record"), QStringLiteral("hello")},
        {QStringLiteral("g-profile"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Profile Escape")},
                     {QStringLiteral("appURL"), QStringLiteral("https://example.com")},
                     {QStringLiteral("currentProfileKey"), QStringLiteral("../../..")}}},
        {QStringLiteral("h-extension"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Bad Extension")},
                     {QStringLiteral("appURL"), QStringLiteral("https://example.com")},
                     {QStringLiteral("selectedExtensions"), QVariantList{QStringLiteral("../x")}}}},
        {QStringLiteral("i-tab"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Bad Tab")},
                     {QStringLiteral("appURL"), QStringLiteral("https://example.com")},
                     {QStringLiteral("tabList"), QVariantList{QStringLiteral("not an address at all")}}}},
        {QStringLiteral("j-address"),
         QVariantMap{{QStringLiteral("appName"), QStringLiteral("Bad Address")},
                     {QStringLiteral("appURL"), QStringLiteral("javascript:alert(1)")}}},
    };
    const QString file = writeImportFile(records);
    const QStringList before = treeOf(TestEnvironment::home());
    AlertRecorder alerts;
    ToolRecorder tools;

    VKImporter::importFile(file);

    // The sound records were created, the others listed in one report.
    for (const char* name : {"Shell", "Huge", "Typed", "Range"})
        EXPECT_FALSE(appIDFor(bundle(QString::fromUtf8(name))).isEmpty()) << name;
    EXPECT_EQ(VKAppTracker::getTracker().size(), 4);
    ASSERT_EQ(alerts.alerts().size(), 1);
    const Alert report = alerts.alerts().constFirst();
    EXPECT_EQ(report.messageText, QStringLiteral("6 apps could not be imported."));
    const QStringList lines = report.informativeText.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    for (const char* label : {"../escape: ", "f-not-a-record: ", "Profile Escape: ", "Bad Extension: ",
                              "Bad Tab: ", "Bad Address: "})
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return line.startsWith(QString::fromUtf8(label));
        })) << label;

    // Wrong types count as absent, a kind out of range as Google Chrome; the huge and the
    // undecodable icon leave their apps without one.
    const QVariantMap typed = AppConfigFile::read(appIDFor(bundle(QStringLiteral("Typed"))));
    EXPECT_EQ(typed.value(QStringLiteral("applicationType")).toLongLong(), ApplicationTypeChrome);
    EXPECT_FALSE(typed.value(QStringLiteral("needTab")).toBool());
    EXPECT_FALSE(typed.value(QStringLiteral("registerAsBrowser")).toBool());
    EXPECT_TRUE(typed.value(QStringLiteral("tabList")).toList().isEmpty());
    EXPECT_FALSE(typed.contains(QStringLiteral("selectedExtensions")));
    EXPECT_FALSE(typed.contains(QStringLiteral("appIcon")));
    EXPECT_EQ(AppConfigFile::read(appIDFor(bundle(QStringLiteral("Range"))))
                  .value(QStringLiteral("applicationType"))
                  .toLongLong(),
              ApplicationTypeChrome);
    EXPECT_FALSE(
        AppConfigFile::read(appIDFor(bundle(QStringLiteral("Huge")))).contains(QStringLiteral("appIcon")));

    // The shell text stays inert inside the launcher script.
    const QByteArray script = TestEnvironment::readFile(bundle(QStringLiteral("Shell")) +
                                                        QStringLiteral("/Contents/Resources/script"));
    EXPECT_FALSE(script.contains("$(id)"));
    EXPECT_TRUE(script.contains("%24(id)"));

    // Nothing new outside the applications folder but the app records and settings.
    const QStringList allowed{m_applications + QLatin1Char('/'), VKAppTracker::getAppBundle(),
                              Paths::preferences() + QLatin1Char('/')};
    for (const QString& path : treeOf(TestEnvironment::home())) {
        if (before.contains(path) || path == m_applications)
            continue;
        EXPECT_TRUE(std::any_of(allowed.cbegin(), allowed.cend(), [&](const QString& prefix) {
            return path.startsWith(prefix);
        })) << path.toStdString();
        EXPECT_FALSE(path.endsWith(QStringLiteral("/pwned"))) << path.toStdString();
    }
    // The only tools run are the signing steps on the new bundles.
    for (const ToolRunner::Call& call : tools.calls()) {
        EXPECT_TRUE(QStringList({QStringLiteral("/usr/bin/codesign"), QStringLiteral("/usr/bin/xattr"),
                                 QStringLiteral("/bin/chmod")})
                        .contains(call.program))
            << call.program.toStdString();
        EXPECT_TRUE(call.arguments.constLast().startsWith(m_applications + QLatin1Char('/')));
    }
}

TEST_F(ImportTest, FilesThatAreNoExportCreateNothing)
{
    struct Case
    {
        const char* label;
        QByteArray content; ///< null: nothing at the path
        bool cancel = false;
        bool alert = false;
    };
    const std::vector<Case> cases{
        {"cancelled panel", "x", true, false},
        {"missing file", QByteArray(), false, true},
        {"array at the top", Plist::toXml(QVariantList{QVariantMap{}}), false, false},
        {"no property list", "garbage", false, false},
        {"larger than the cap", QByteArray(VKImporter::MaxImportFileBytes + 1, ' '), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const QString path = Paths::documents() + QStringLiteral("/in.tessavine");
        if (!c.content.isNull())
            TestEnvironment::writeFile(path, c.content);
        OpenPanel::setResponder([&](const OpenPanel&) -> std::optional<QString> {
            return c.cancel ? std::nullopt : std::optional<QString>(path);
        });
        AlertRecorder alerts;

        VKImporter::importConfig();

        EXPECT_TRUE(VKAppTracker::getTracker().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(m_applications));
        ASSERT_EQ(alerts.alerts().size(), c.alert ? 1 : 0);
        if (c.alert) {
            const Alert alert = alerts.alerts().constFirst();
            EXPECT_EQ(alert.messageText, QStringLiteral("Error"));
            EXPECT_EQ(alert.informativeText, QStringLiteral("Invalid App Config File"));
            EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("Ok")});
        }
    }
}

TEST_F(ImportTest, DecodesOnlyStrictBase64Images)
{
    const Image decoded = VKImporter::dataImage(base64Image(20, 10, "TIFF"));
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.largestRepresentation().size(), QSize(20, 10));
    for (const QString& text : {QString(), QStringLiteral("not base64!"), QStringLiteral("aGVsbG8="),
                                base64Image(5000, 8), QStringLiteral("aGVsbG8=ü")})
        EXPECT_TRUE(VKImporter::dataImage(text).isNull()) << text.left(20).toStdString();
}

/// The export input for every registered app, as the export windows build it.
QVariantList exportInput()
{
    QVariantList apps;
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QString path = it.value().toMap().value(QStringLiteral("appPath")).toString();
        apps << QVariantMap{{QStringLiteral("appID"), it.key()},
                            {QStringLiteral("appPath"), path},
                            {QStringLiteral("file"), AppConfigFile::configPath(it.key())},
                            {QStringLiteral("appName"), QFileInfo(path).completeBaseName()}};
    }
    return apps;
}

/// Answers the save panel with a path and remembers the panel.
class SaveAnswer final
{
public:
    explicit SaveAnswer(std::optional<QString> path)
    {
        SavePanel::setResponder([this, path](const SavePanel& panel) {
            shown = panel;
            ++count;
            return path;
        });
    }
    ~SaveAnswer() { SavePanel::setResponder({}); }
    SaveAnswer(const SaveAnswer&) = delete;
    SaveAnswer& operator=(const SaveAnswer&) = delete;

    SavePanel shown;
    int count = 0;
};

TEST_F(ImportTest, ExportsThreeAppsRefreshedFromTheApps)
{
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
    }
    const QString target = TestEnvironment::home() + QStringLiteral("/out/apps");
    QDir().mkpath(TestEnvironment::home() + QStringLiteral("/out"));
    SaveAnswer answer(target);

    EXPECT_EQ(VKExporter::exportConfig(exportInput()), VKExporter::Outcome::Written);

    EXPECT_EQ(answer.shown.title, QStringLiteral("Exporting Apps Config"));
    EXPECT_EQ(answer.shown.message,
              QStringLiteral("Please select a path where to save exported app config."));
    EXPECT_EQ(answer.shown.directory, Paths::documents());
    EXPECT_EQ(answer.shown.nameFieldStringValue, QStringLiteral("apps_config.tessavine"));
    EXPECT_TRUE(answer.shown.canCreateDirectories);
    // The appIDs are new on every creation: the golden file names the apps by their names.
    bool ok = false;
    const QVariantMap exported = Plist::readDictionary(target + QStringLiteral(".tessavine"), &ok);
    ASSERT_TRUE(ok);
    const QVariantMap registry = VKAppTracker::getTracker();
    QVariantMap byName;
    for (auto it = exported.cbegin(); it != exported.cend(); ++it)
        byName.insert(
            QStringLiteral("ID-") +
                QFileInfo(registry.value(it.key()).toMap().value(QStringLiteral("appPath")).toString())
                    .completeBaseName(),
            it.value());
    const QByteArray written = Plist::toXml(byName);
    const QString golden = QStringLiteral("engine/export/three-apps.tessavine");
    if (written != TestEnvironment::readFile(TestEnvironment::dataPath(golden))) {
        const QString saved = QDir::tempPath() + QStringLiteral("/tessavine-golden/") + golden;
        TestEnvironment::writeFile(saved, written);
        ADD_FAILURE() << golden.toStdString() << " differs; actual output saved at " << saved.toStdString();
    }
}

TEST_F(ImportTest, ExportThenImportIntoACleanHomeRecreatesTheApps)
{
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString exported = elsewhere.path() + QStringLiteral("/apps.tessavine");
    QMap<QString, QVariantMap> before;
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
        SaveAnswer answer(exported);
        ASSERT_EQ(VKExporter::exportConfig(exportInput()), VKExporter::Outcome::Written);
        for (const QVariant& entry : exportInput())
            before.insert(entry.toMap().value(QStringLiteral("appName")).toString(),
                          AppConfigFile::read(entry.toMap().value(QStringLiteral("appID")).toString()));
    }
    const QStringList oldIDs = VKAppTracker::getTracker().keys();

    SetUp();
    AlertRecorder alerts;
    VKImporter::importFile(exported);

    EXPECT_TRUE(alerts.alerts().isEmpty());
    const QVariantList after = exportInput();
    ASSERT_EQ(after.size(), 3);
    for (const QVariant& entry : after) {
        const QString appID = entry.toMap().value(QStringLiteral("appID")).toString();
        const QString name = entry.toMap().value(QStringLiteral("appName")).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(oldIDs.contains(appID));
        ASSERT_TRUE(before.contains(name));
        const QVariantMap config = AppConfigFile::read(appID);
        for (const char* key :
             {"appName", "appURL", "tabList", "needTab", "isWhitelistingEnabled", "registerAsBrowser",
              "applicationType", "browserType", "currentProfileKey", "selectedExtensions"})
            EXPECT_EQ(config.value(QString::fromUtf8(key)), before.value(name).value(QString::fromUtf8(key)))
                << key;
        EXPECT_EQ(config.contains(QStringLiteral("appIcon")),
                  before.value(name).contains(QStringLiteral("appIcon")));
        if (config.contains(QStringLiteral("appIcon"))) {
            EXPECT_EQ(VKImporter::dataImage(config.value(QStringLiteral("appIcon")).toString())
                          .largestRepresentation()
                          .size(),
                      QSize(128, 128));
        }
    }
}

TEST_F(ImportTest, ExportOfSingleEntries)
{
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
    }
    const QVariantList apps = exportInput();
    QVariantMap mailBox;
    QVariantMap workTabs;
    for (const QVariant& entry : apps) {
        if (entry.toMap().value(QStringLiteral("appName")) == QStringLiteral("Mail Box"))
            mailBox = entry.toMap();
        if (entry.toMap().value(QStringLiteral("appName")) == QStringLiteral("Work Tabs"))
            workTabs = entry.toMap();
    }
    const QString target = TestEnvironment::home() + QStringLiteral("/single.tessavine");
    auto exportAndRead = [&](const QVariantList& input) {
        SaveAnswer answer(target);
        EXPECT_EQ(VKExporter::exportConfig(input), VKExporter::Outcome::Written);
        return Plist::readDictionary(target);
    };

    // One address: no tab list, the address as the app's.
    const QString mailID = mailBox.value(QStringLiteral("appID")).toString();
    QVariantMap record = exportAndRead({mailBox}).value(mailID).toMap();
    EXPECT_EQ(record.value(QStringLiteral("tabList")).toList(), QVariantList());
    EXPECT_EQ(record.value(QStringLiteral("appURL")).toString(),
              QStringLiteral("https://mail.example.com/inbox"));

    // Without "appPath" the stored configuration goes out unchanged; a later entry with the
    // same appID replaces an earlier one; a missing configuration file is left out.
    QVariantMap stored = workTabs;
    stored.remove(QStringLiteral("appPath"));
    QVariantMap missing = workTabs;
    missing.insert(QStringLiteral("appID"), QStringLiteral("missing"));
    missing.insert(QStringLiteral("file"), QString(TestEnvironment::home() + QStringLiteral("/none.config")));
    const QString workID = workTabs.value(QStringLiteral("appID")).toString();
    const QVariantMap result = exportAndRead({workTabs, missing, stored});
    EXPECT_EQ(result.keys(), QStringList{workID});
    EXPECT_EQ(result.value(workID).toMap(), AppConfigFile::read(workID));
}

TEST_F(ImportTest, ExportOutcomes)
{
    {
        SaveAnswer answer(std::nullopt);
        EXPECT_EQ(VKExporter::exportConfig(QVariantList()), VKExporter::Outcome::Cancelled);
        EXPECT_EQ(answer.count, 1);
    }
    {
        // A chosen name that already ends in the extension is used as it stands.
        const QString target = TestEnvironment::home() + QStringLiteral("/named.tessavine");
        SaveAnswer answer(target);
        EXPECT_EQ(VKExporter::exportConfig(), VKExporter::Outcome::Written);
        EXPECT_TRUE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".tessavine")));
    }
    {
        const QString folder = TestEnvironment::home() + QStringLiteral("/taken.tessavine");
        QDir().mkpath(folder);
        SaveAnswer answer(folder);
        EXPECT_EQ(VKExporter::exportConfig(), VKExporter::Outcome::Failed);
    }
}

TEST_F(ImportTest, ImageResizeRedrawsAtTheSize)
{
    LogCapture log;
    EXPECT_TRUE(VKExporter::imageResize(Image(), QSize(128, 128)).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid Image")));
    QImage wide(300, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QImage resized = VKExporter::imageResize(Image(wide), QSize(128, 128)).largestRepresentation();
    EXPECT_EQ(resized.size(), QSize(128, 128));
    EXPECT_EQ(resized.pixelColor(64, 64), QColor(Qt::red));
}

} // namespace
