// Importing exported app configurations: whole creations through the shared generator in a
// temporary home, with scripted panels and alerts and bundle-shaped browser stand-ins.

#include "ChildPeak.h"
#include "HostilePlists.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"
#include "TestPictures.h"

#include "engine/AppConfigFile.h"
#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppTracker.h"
#include "engine/VKExporter.h"
#include "engine/VKImporter.h"

#include "platform/core/DesktopEntries.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"

#include "platform/base/PlistLimits.h"
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/SavePanel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Thirty-two letters between a and p is the form of a Chromium extension ID, so these can pass
// where "../x" is refused. What sets the five apart is the entry that SetUp writes for each.
const QString ChosenExtension = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString OtherExtension = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;
const QString DefaultExtension = u"cccccccccccccccccccccccccccccccc"_s;
const QString LocalExtension = u"dddddddddddddddddddddddddddddddd"_s;
const QString NoManifestExtension = u"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"_s;

// A picture in one colour, encoded as the appIcon field carries it. Writing "TIFF" depends on Qt's
// plugin for that format; without it nothing is written and the text stays empty.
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
    // Hidden and System bring in dot files and links whose target is missing. Links to folders are
    // listed but not entered, so the walk stays inside the folder.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // The iterator promises no order, so the list is sorted to be the same from run to run.
    paths.sort();
    return paths;
}

/// The appID the registry holds for a bundle path; empty when there is none.
QString appIDFor(const QString& bundle)
{
    const QVariantMap registry = VKAppTracker::getTracker();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        // The registry is keyed by appID, so a path is found by walking it. Paths are compared as
        // text and must be spelled as they were registered.
        if (it.value().toMap().value(u"appPath"_s).toString() == bundle)
            return it.key();
    }
    return {};
}

/// Three apps of different kinds and options, as an export file holds them.
QVariantMap threeRecords()
{
    // The map is ordered by key, so Notes follows Work Tabs and can show that the profile read for
    // Work Tabs does not leak into the next app. Mail Box contradicts itself on purpose:
    // browserType says edge while applicationType says Brave, and the number is expected to win.
    // It also asks for incognito, which the import is expected to drop.
    return {
        {u"11111111-1111-1111-1111-111111111111"_s,
         QVariantMap{{u"appName"_s, u"Mail Box"_s},
                     {u"appURL"_s, u"https://mail.example.com/inbox"_s},
                     {u"tabList"_s, QVariantList()},
                     {u"applicationType"_s, qint64(ApplicationTypeBrave)},
                     {u"registerAsBrowser"_s, true},
                     {u"useIncognito"_s, true},
                     {u"browserType"_s, u"edge"_s},
                     {u"appIcon"_s, base64Image(32, 32, "TIFF")}}},
        {u"22222222-2222-2222-2222-222222222222"_s,
         QVariantMap{{u"appName"_s, u"Work Tabs"_s},
                     {u"appURL"_s, u"https://one.example/a"_s},
                     {u"tabList"_s, QVariantList{u"https://one.example/a"_s, u"two.example"_s,
                                                 u"https://three.example/"_s}},
                     {u"needTab"_s, true},
                     {u"isWhitelistingEnabled"_s, true},
                     {u"applicationType"_s, qint64(ApplicationTypeChrome)},
                     {u"currentProfileKey"_s, u"Profile 1"_s},
                     {u"selectedExtensions"_s, QVariantList{ChosenExtension}}}},
        {u"33333333-3333-3333-3333-333333333333"_s,
         QVariantMap{{u"appName"_s, u"Notes"_s},
                     {u"appURL"_s, u"notes.example"_s},
                     {u"needTab"_s, true},
                     {u"applicationType"_s, qint64(ApplicationTypeChromium)}}},
    };
}

// Gives a test a home with browsers, one Chrome profile and a clean shared generator. Tests that
// need a second empty home, or a new one for each row, call SetUp again themselves, so what it
// does has to be repeatable within one test.
class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        TestMainBundle::installBrowsers();
        // Google Chrome's profiles, read by the records of Chrome apps that name a profile or
        // extensions.
        const QString chrome =
            Paths::realHome() + BrowserKinds::forKind(ApplicationTypeChrome).profileDataFolder;
        // Names one profile, "Profile 1", which is the key that the Work Tabs record asks for.
        TestEnvironment::writeFile(chrome + u"Local State"_s,
                                   R"({"profile":{"info_cache":{"Profile 1":{"name":"Work"}}}})");
        const QVariantMap manifest{{u"name"_s, u"x"_s}};
        const QVariantMap store{{u"manifest"_s, manifest}, {u"from_webstore"_s, true}};
        QVariantMap byDefault = store;
        byDefault.insert(u"was_installed_by_default"_s, true);
        QVariantMap local = store;
        local.insert(u"from_webstore"_s, false);
        // Chosen and Other are the user's own web-store extensions with a manifest, so the choice
        // in a record decides about them. The other four entries are each odd in one way:
        // installed by default, not from the store, without a manifest, or no dictionary at all.
        // They are expected to stay whatever a record chose.
        const QVariantMap settings{
            {ChosenExtension, store},
            {OtherExtension, store},
            {DefaultExtension, byDefault},
            {LocalExtension, local},
            {NoManifestExtension, QVariantMap{{u"from_webstore"_s, true}}},
            {u"odd"_s, u"not a dictionary"_s},
        };
        const QVariantMap preferences{{u"extensions"_s, QVariantMap{{u"settings"_s, settings}}}};
        TestEnvironment::writeFile(chrome + u"Profile 1/Secure Preferences"_s,
                                   QJsonDocument(QJsonObject::fromVariantMap(preferences)).toJson());

        // The shared generator outlives each test's home.
        ApplicationManager& manager = ApplicationManager::sharedManager();
        // Profiles, preferences, profile key and chosen extensions read in an earlier test would
        // otherwise take part in the first import of this one.
        manager.setProfiles(std::nullopt);
        manager.setPreferenceJson(std::nullopt);
        manager.setCurrentProfileKey(QString());
        manager.setSelectedExtensions({});
        // Taken after the home was reset, as the folder belongs to the current home.
        m_applications = Paths::defaultApplicationsFolder();
    }

    // Responders set by the tests refer to their local variables, so none may stay behind when the
    // test's body has ended.
    void TearDown() override { OpenPanel::setResponder({}); }

    QString bundle(const QString& name) const { return m_applications + QLatin1Char('/') + name + u".app"_s; }

    // Writes the records as an XML property list and returns its path. The name is the same each
    // time, so a second call in one home replaces the file of the first.
    QString writeImportFile(const QVariantMap& records) const
    {
        const QString path = Paths::documents() + u"/apps_config.tessavine"_s;
        QDir().mkpath(Paths::documents());
        // A function that returns a value cannot use the ASSERT macros, which leave with a plain
        // return, so a failed write is noted and the test goes on.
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
    // Keeps a copy of the panel, so its file types and folder can be checked once the import is
    // over.
    OpenPanel::setResponder([&](const OpenPanel& panel) -> std::optional<QString> {
        shown = panel;
        return file;
    });

    VKImporter::importConfig();

    EXPECT_EQ(shown.allowedFileTypes, QStringList{u"tessavine"_s});
    EXPECT_EQ(shown.directory, Paths::documents());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    const QVariantMap registry = VKAppTracker::getTracker();
    ASSERT_EQ(registry.size(), 3);
    // Each app is made anew, so the appIDs in the file must not turn up in the registry.
    for (const QString& oldID : records.keys())
        EXPECT_FALSE(registry.contains(oldID));

    // What the stored configuration of one app should say. An empty profileKey or extensions list
    // also covers a field that is not stored, since a missing value reads as empty.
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
        {u"Mail Box"_s,
         u"https://mail.example.com/inbox"_s,
         ApplicationTypeBrave,
         {},
         false,
         false,
         true,
         true,
         {},
         {}},
        {u"Work Tabs"_s,
         u"https://one.example/a"_s,
         ApplicationTypeChrome,
         records.value(u"22222222-2222-2222-2222-222222222222"_s).toMap().value(u"tabList"_s).toList(),
         true,
         true,
         false,
         false,
         u"Profile 1"_s,
         {ChosenExtension}},
        // A tabbed record without tabs opens its own address as the one tab.
        {u"Notes"_s,
         u"http://notes.example"_s,
         ApplicationTypeChromium,
         {u"http://notes.example"_s},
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
        // The reads below need an appID, so the test ends here when the app was not registered.
        ASSERT_FALSE(appID.isEmpty());
        const QVariantMap config = AppConfigFile::read(appID);
        EXPECT_EQ(config.value(u"appName"_s).toString(), app.name);
        EXPECT_EQ(config.value(u"appURL"_s).toString(), app.address);
        EXPECT_EQ(config.value(u"applicationType"_s).toLongLong(), app.kind);
        EXPECT_EQ(config.value(u"tabList"_s).toList(), app.tabs);
        EXPECT_EQ(config.value(u"needTab"_s).toBool(), app.needTab);
        EXPECT_EQ(config.value(u"isWhitelistingEnabled"_s).toBool(), app.whitelisting);
        EXPECT_EQ(config.value(u"registerAsBrowser"_s).toBool(), app.registerAsBrowser);
        // Holds for Mail Box too, although its record says useIncognito is true.
        EXPECT_FALSE(config.value(u"useIncognito"_s).toBool());
        EXPECT_EQ(config.contains(u"appIcon"_s), app.icon);
        // The icon has to be in both places or in neither: as text in the configuration and as
        // icon.icns in the bundle.
        EXPECT_EQ(QFileInfo::exists(bundle(app.name) + u"/Contents/Resources/icon.icns"_s), app.icon);
        EXPECT_EQ(config.value(u"currentProfileKey"_s).toString(), app.profileKey);
        EXPECT_EQ(config.value(u"selectedExtensions"_s).toList(), app.extensions);
    }

    // Only the chosen one of the user's web-store extensions goes into the app's profile.
    const QJsonObject settings =
        QJsonDocument::fromJson(TestEnvironment::readFile(bundle(u"Work Tabs"_s) +
                                                          u"/Contents/Profile/Default/Secure Preferences"_s))
            .object()
            .value(u"extensions"_s)
            .toObject()
            .value(u"settings"_s)
            .toObject();
    QStringList kept = settings.keys();
    // Sorted, so that the comparison does not rest on the order of the JSON keys.
    kept.sort();
    // Six entries went in and five remain. OtherExtension alone is gone, being a store extension
    // of the user's that the record did not choose.
    EXPECT_EQ(kept, (QStringList{ChosenExtension, DefaultExtension, LocalExtension, NoManifestExtension,
                                 u"odd"_s}));
    // The next record read no profile: nothing of the earlier document reaches it.
    EXPECT_FALSE(QFileInfo::exists(bundle(u"Notes"_s) + u"/Contents/Profile/Default/Secure Preferences"_s));
}

TEST_F(ImportTest, AMissingProfileFileIsOneAlertAfterTheImport)
{
    // Work Tabs is the one record that names a profile, so it is the one that misses this file.
    QFile::remove(Paths::realHome() + BrowserKinds::forKind(ApplicationTypeChrome).profileDataFolder +
                  u"Local State"_s);
    const QString file = writeImportFile(threeRecords());
    AlertRecorder alerts;
    ToolRecorder tools;

    VKImporter::importFile(file);
    // The missing profile does not cost an app: the three records are all made.
    EXPECT_EQ(VKAppTracker::getTracker().size(), 3);
    // Lets whatever the import queued for the event loop run before the alerts are counted.
    // Several rounds allow for an event that queues another.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().constFirst().messageText, u"Tessavine Error"_s);
    EXPECT_TRUE(alerts.alerts().constFirst().informativeText.startsWith(u"Chrome profile can't be loaded."_s))
        << alerts.alerts().constFirst().informativeText.toStdString();
}

// A record reads browser profiles only when it asks for a profile or extensions, and then those
// of its own browser; only a record whose browser cannot give what it asks for is reported.
// The home has Chromium's data and none of Google Chrome's.
TEST_F(ImportTest, OnlyARecordThatAsksReadsProfilesAndThoseOfItsOwnBrowser)
{
    // Builds a map with one record under a fresh UUID, so that several can be merged without a
    // clash. An empty profile key or extension list leaves its field out altogether, which is what
    // a record that asks for nothing looks like. The random keys also mean that the order of
    // import changes from run to run, so the checks go by app name.
    const auto record = [](const QString& name, ApplicationType kind, const QString& profileKey,
                           const QStringList& extensions) {
        QVariantMap config{{u"appName"_s, name},
                           {u"appURL"_s, u"https://%1.example"_s.arg(name.toLower())},
                           {u"applicationType"_s, qint64(kind)}};
        if (!profileKey.isEmpty())
            config.insert(u"currentProfileKey"_s, profileKey);
        if (!extensions.isEmpty())
            config.insert(u"selectedExtensions"_s, QVariantList(extensions.cbegin(), extensions.cend()));
        return QVariantMap{{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), config}};
    };
    // Joins the maps into one import file; the UUID keys keep the records apart.
    const auto merged = [](std::initializer_list<QVariantMap> parts) {
        QVariantMap all;
        for (const QVariantMap& part : parts)
            all.insert(part);
        return all;
    };
    struct Case
    {
        const char* what;
        QVariantMap records;
        QMap<QString, QStringList> linked; ///< app name → extensions linked into its profile
        QStringList alerts;                ///< informative texts
    };
    // The first row asks for nothing and so must not read a profile. The second and third must
    // link the same extension, once from the named profile and once from the last used one. The
    // fourth asks Chrome, which has no data here, so it brings the alert, but both of its apps are
    // still made.
    const Case cases[] = {
        {"Chromium records without a profile",
         merged({record(u"Mail"_s, ApplicationTypeChromium, {}, {}),
                 record(u"News"_s, ApplicationTypeChromium, {}, {}),
                 record(u"Tasks"_s, ApplicationTypeChromium, {}, {})}),
         {{u"Mail"_s, {}}, {u"News"_s, {}}, {u"Tasks"_s, {}}},
         {}},
        {"a Chromium record naming its profile and an extension",
         record(u"Mail"_s, ApplicationTypeChromium, u"Profile 2"_s, {ChosenExtension}),
         {{u"Mail"_s, {ChosenExtension}}},
         {}},
        {"a Chromium record naming only an extension, from the profile Chromium used last",
         record(u"Mail"_s, ApplicationTypeChromium, {}, {ChosenExtension}),
         {{u"Mail"_s, {ChosenExtension}}},
         {}},
        {"a Chrome record naming a profile Chrome does not have here",
         merged({record(u"Mail"_s, ApplicationTypeChrome, u"Profile 1"_s, {}),
                 record(u"News"_s, ApplicationTypeChromium, {}, {})}),
         {{u"Mail"_s, {}}, {u"News"_s, {}}},
         {u"Chrome profile can't be loaded. No such file or directory"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts with a new home and a cleared generator, or the apps and the profile
        // data of the row before would count in this one.
        SetUp();
        // SetUp has just written Chrome's data, which this test has to do without.
        ASSERT_TRUE(QDir(Paths::realHome() + BrowserKinds::forKind(ApplicationTypeChrome).profileDataFolder)
                        .removeRecursively());
        const QString chromium =
            Paths::realHome() + BrowserKinds::forKind(ApplicationTypeChromium).profileDataFolder;
        // "last_used" is what the row without a profile key goes by: it must end up at "Profile
        // 2".
        TestEnvironment::writeFile(chromium + u"Local State"_s,
                                   R"({"profile":{"last_used":"Profile 2",)"
                                   R"("info_cache":{"Profile 2":{"name":"Home"}}}})");
        const QVariantMap store{{u"manifest"_s, QVariantMap{{u"name"_s, u"x"_s}}},
                                {u"from_webstore"_s, true}};
        // OtherExtension is in the same profile, so a link to it would show that the choice was
        // ignored.
        const QVariantMap preferences{
            {u"extensions"_s,
             QVariantMap{{u"settings"_s, QVariantMap{{ChosenExtension, store}, {OtherExtension, store}}}}}};
        TestEnvironment::writeFile(chromium + u"Profile 2/Secure Preferences"_s,
                                   QJsonDocument(QJsonObject::fromVariantMap(preferences)).toJson());
        AlertRecorder alerts;
        ToolRecorder tools;

        VKImporter::importFile(writeImportFile(c.records));
        // The profile alert may come after the import has returned, so queued events are run
        // before the alerts are read.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();

        QStringList shown;
        for (const Alert& alert : alerts.alerts())
            shown << alert.informativeText;
        EXPECT_EQ(shown, c.alerts) << shown.join(u" | "_s).toStdString();
        // The linked map has one entry for each record of a row, also for one whose profile could
        // not be read, so its size is the number of apps expected.
        EXPECT_EQ(VKAppTracker::getTracker().size(), c.linked.size());
        for (auto it = c.linked.cbegin(); it != c.linked.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QString extensions = bundle(it.key()) + u"/Contents/Profile/Default/Extensions"_s;
            ASSERT_TRUE(QFileInfo(bundle(it.key())).isDir());
            // The System flag matters: the extension folders under "Profile 2" are never created
            // here, so the links have no target, and Qt leaves such links out of a listing without
            // it.
            const QStringList linked =
                QDir(extensions).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
            EXPECT_EQ(linked, it.value()) << linked.join(u" | "_s).toStdString();
            for (const QString& extension : it.value()) {
                // symLinkTarget gives the absolute path even when nothing is there, so the test
                // needs no real extension files.
                const QString target = QFileInfo(extensions + QLatin1Char('/') + extension).symLinkTarget();
                EXPECT_EQ(target, QString(chromium + u"Profile 2/Extensions/"_s + extension))
                    << target.toStdString();
            }
        }
    }
}

TEST_F(ImportTest, HostileFileWritesOnlyAppsAndReportsWhatItSkipped)
{
    // Fourteen entries, each bad in one way. Four still make an app, since a fault in an icon, a
    // field's type or the browser's number is put right: Shell, Huge, Typed and Range. The other
    // ten are refused, for a bad name, address, tab, profile key or extension ID, for a reserved
    // name, or for being no record at all.
    const QVariantMap records{
        {u"a-escape"_s, QVariantMap{{u"appName"_s, u"../escape"_s}, {u"appURL"_s, u"https://example.com"_s}}},
        {u"b-shell"_s,
         QVariantMap{{u"appName"_s, u"Shell"_s}, {u"appURL"_s, u"https://example.com/a;$(id)'x'"_s}}},
        {u"c-huge-icon"_s, QVariantMap{{u"appName"_s, u"Huge"_s},
                                       {u"appURL"_s, u"https://example.com"_s},
                                       {u"appIcon"_s, base64Image(5000, 8)}}},
        {u"d-types"_s, QVariantMap{{u"appName"_s, u"Typed"_s},
                                   {u"appURL"_s, u"example.org"_s},
                                   {u"applicationType"_s, u"3"_s},
                                   {u"needTab"_s, u"YES"_s},
                                   {u"registerAsBrowser"_s, qint64(1)},
                                   {u"tabList"_s, u"https://a.example"_s},
                                   {u"selectedExtensions"_s, QVariantList{qint64(7)}},
                                   {u"appIcon"_s, u"%%% not base64 %%%"_s}}},
        {u"e-range"_s, QVariantMap{{u"appName"_s, u"Range"_s},
                                   {u"appURL"_s, u"https://example.com"_s},
                                   {u"applicationType"_s, qint64(9)}}},
        {u"f-not-a-record"_s, u"hello"_s},
        {u"g-profile"_s, QVariantMap{{u"appName"_s, u"Profile Escape"_s},
                                     {u"appURL"_s, u"https://example.com"_s},
                                     {u"currentProfileKey"_s, u"../../.."_s}}},
        {u"h-extension"_s, QVariantMap{{u"appName"_s, u"Bad Extension"_s},
                                       {u"appURL"_s, u"https://example.com"_s},
                                       {u"selectedExtensions"_s, QVariantList{u"../x"_s}}}},
        {u"i-tab"_s, QVariantMap{{u"appName"_s, u"Bad Tab"_s},
                                 {u"appURL"_s, u"https://example.com"_s},
                                 {u"tabList"_s, QVariantList{u"not an address at all"_s}}}},
        {u"j-address"_s,
         QVariantMap{{u"appName"_s, u"Bad Address"_s}, {u"appURL"_s, u"javascript:alert(1)"_s}}},
        {u"k-file"_s, QVariantMap{{u"appName"_s, u"File"_s}, {u"appURL"_s, u"file:///etc/passwd"_s}}},
        {u"l-mail"_s, QVariantMap{{u"appName"_s, u"Mail To"_s}, {u"appURL"_s, u"mailto:a@example.com"_s}}},
        {u"m-file-tab"_s, QVariantMap{{u"appName"_s, u"File Tab"_s},
                                      {u"appURL"_s, u"https://example.com"_s},
                                      {u"tabList"_s, QVariantList{u"file:/etc/passwd"_s}}}},
        {u"n-reserved"_s, QVariantMap{{u"appName"_s, u"nestlet"_s}, {u"appURL"_s, u"https://example.com"_s}}},
    };
    const QString file = writeImportFile(records);
    // Taken after the import file was written, so that file does not count as something the import
    // made.
    const QStringList before = treeOf(TestEnvironment::home());
    AlertRecorder alerts;
    ToolRecorder tools;

    VKImporter::importFile(file);

    // The sound records were created, the others listed in one report.
    for (const char* name : {"Shell", "Huge", "Typed", "Range"})
        EXPECT_FALSE(appIDFor(bundle(QString::fromUtf8(name))).isEmpty()) << name;
    // Exactly the four above, so none of the refused records left a registration behind.
    EXPECT_EQ(VKAppTracker::getTracker().size(), 4);
    ASSERT_EQ(alerts.alerts().size(), 1);
    const Alert report = alerts.alerts().constFirst();
    EXPECT_EQ(report.messageText, u"10 apps could not be imported."_s);
    // One line for each refused entry, beginning with the app's name. The entry that is no
    // dictionary has no name, so it goes by its key, "f-not-a-record".
    const QStringList lines = report.informativeText.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 10);
    for (const char* label : {"../escape: ", "f-not-a-record: ", "Profile Escape: ", "Bad Extension: ",
                              "Bad Tab: ", "Bad Address: ", "File: ", "Mail To: ", "File Tab: ", "nestlet: "})
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return line.startsWith(QString::fromUtf8(label));
        })) << label;

    // Wrong types count as absent, a kind out of range as Google Chrome; the huge and the
    // undecodable icon leave their apps without one.
    const QVariantMap typed = AppConfigFile::read(appIDFor(bundle(u"Typed"_s)));
    // The record holds the text "3" and not the number 3, so it is ignored instead of converted.
    EXPECT_EQ(typed.value(u"applicationType"_s).toLongLong(), ApplicationTypeChrome);
    EXPECT_FALSE(typed.value(u"needTab"_s).toBool());
    // The record has the number 1 here; a number does not pass for true.
    EXPECT_FALSE(typed.value(u"registerAsBrowser"_s).toBool());
    EXPECT_TRUE(typed.value(u"tabList"_s).toList().isEmpty());
    // The list's one element is a number and not a text, so the field is left out of the
    // configuration.
    EXPECT_FALSE(typed.contains(u"selectedExtensions"_s));
    EXPECT_FALSE(typed.contains(u"appIcon"_s));
    EXPECT_EQ(AppConfigFile::read(appIDFor(bundle(u"Range"_s))).value(u"applicationType"_s).toLongLong(),
              ApplicationTypeChrome);
    EXPECT_FALSE(AppConfigFile::read(appIDFor(bundle(u"Huge"_s))).contains(u"appIcon"_s));

    // The shell text stays inert inside the launcher script.
    const QByteArray script = TestEnvironment::readFile(bundle(u"Shell"_s) + u"/Contents/Resources/script"_s);
    // The dollar sign is percent-encoded, so $(id) becomes %24(id) and the shell finds no command
    // to substitute. The parentheses may stay as they are.
    EXPECT_FALSE(script.contains("$(id)"));
    EXPECT_TRUE(script.contains("%24(id)"));

    // Nothing new outside the applications folder but the app records, settings and the
    // apps' desktop entries and icons.
    const QStringList allowed{m_applications + QLatin1Char('/'), VKAppTracker::getAppBundle(),
                              Paths::preferences() + QLatin1Char('/'), DesktopEntries::applicationsFolder(),
                              Paths::applicationSupport() + u"/icons"_s};
    for (const QString& path : treeOf(TestEnvironment::home())) {
        if (before.contains(path) || path == m_applications)
            continue;
        EXPECT_TRUE(std::any_of(allowed.cbegin(), allowed.cend(), [&](const QString& prefix) {
            return path.startsWith(prefix);
        })) << path.toStdString();
        EXPECT_FALSE(path.endsWith(u"/pwned"_s)) << path.toStdString();
    }
    // The only tools run are the signing steps on the new bundles and the refresh of the
    // desktop's database of entries.
    for (const ToolRunner::Call& call : tools.calls()) {
        if (call.program == u"/usr/bin/update-desktop-database"_s) {
            EXPECT_EQ(call.arguments, QStringList{DesktopEntries::applicationsFolder()});
            continue;
        }
        EXPECT_TRUE(QStringList({u"/usr/bin/codesign"_s, u"/usr/bin/xattr"_s, u"/bin/chmod"_s})
                        .contains(call.program))
            << call.program.toStdString();
        // The bundle is expected as the last argument of each of these tools, so this shows that
        // none was pointed outside the applications folder.
        EXPECT_TRUE(call.arguments.constLast().startsWith(m_applications + QLatin1Char('/')));
    }
}

// The report of skipped entries is a window that fits on the screen however many the file
// holds: a few are listed whole, a long list shows its first lines and counts the rest. The
// longest list is the most entries that a file within the property-list limits holds (each
// entry a key and a value, and the dictionary around them).
TEST_F(ImportTest, TheReportOfSkippedEntriesListsAFewAndCountsTheRest)
{
    struct Case
    {
        int skipped;
        int listed;
    };
    // The dictionary takes one node and each entry two. With a limit of 200,000 nodes this gives
    // 199,999 / 2, rounded down to 99,999 entries.
    const int most = int((PlistLimits::ImportTree.nodes - 1) / 2);
    // The list is cut after ten, so 10 and 11 are the two sides of that limit: ten lines without a
    // count, and ten lines followed by "…and 1 more".
    const std::vector<Case> cases{{1, 1}, {3, 3}, {10, 10}, {11, 10}, {most, 10}};
    // Six digits with leading zeros make the map's text order the same as the number order.
    // Without them entry-10 would sort before entry-2, and the first ten lines would not be
    // entries 0 to 9.
    const auto key = [](int i) {
        return u"entry-%1"_s.arg(i, 6, 10, QLatin1Char('0'));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skipped);
        // A new home for each size, since the loop runs several imports in one test.
        SetUp();
        QVariantMap records;
        for (int i = 0; i < c.skipped; ++i)
            records.insert(key(i), true);
        const QString file = writeImportFile(records);
        AlertRecorder alerts;

        VKImporter::importFile(file);

        ASSERT_EQ(alerts.alerts().size(), 1);
        const Alert report = alerts.alerts().constFirst();
        // One skipped entry has its own wording; from two on the number is filled in.
        EXPECT_EQ(report.messageText, c.skipped == 1 ? u"One app could not be imported."_s
                                                     : u"%1 apps could not be imported."_s.arg(c.skipped));
        QStringList expected;
        for (int i = 0; i < c.listed; ++i)
            expected << key(i) + u": The entry is no app configuration."_s;
        if (c.listed < c.skipped)
            expected << u"…and %1 more"_s.arg(c.skipped - c.listed);
        // The first lines as text, so that a failure shows them and not a list of 99,999.
        const QStringList lines = report.informativeText.split(QLatin1Char('\n'));
        // A cut report has eleven lines, ten entries and the count. Comparing up to twelve makes
        // one line too many visible as well.
        EXPECT_EQ(lines.mid(0, 12).join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString());
        // Catches a longer list, which the comparison of the first twelve lines would not show in
        // full.
        EXPECT_EQ(lines.size(), expected.size());
    }
}

TEST_F(ImportTest, FilesThatAreNoExportCreateNothing)
{
    struct Case
    {
        const char* label;
        QByteArray content; ///< null: nothing at the path
        // The panel is closed without a file. This is the one row that expects no alert.
        bool cancel = false;
        bool alert = false;
    };
    // The row for the cap is one byte longer than the importer's limit, the smallest size that has
    // to be refused. The hostile rows are small on disk but describe a huge or deeply nested tree,
    // so the check on the file size alone would let them through.
    const std::vector<Case> cases{
        {"cancelled panel", "x", true, false},
        {"missing file", QByteArray(), false, true},
        {"array at the top", Plist::toXml(QVariantList{QVariantMap{}}), false, true},
        {"no property list", "garbage", false, true},
        {"larger than the cap", QByteArray(VKImporter::MaxImportFileBytes + 1, ' '), false, true},
        // Small files that stand for trees no reader could hold.
        {"binary, shared references", HostilePlists::binarySharedReferences(64), false, true},
        {"binary, deep nesting", HostilePlists::binaryNesting(100'000), false, true},
        {"xml, too many values", HostilePlists::xmlValues(int(PlistLimits::MaxNodes)), false, true},
        {"xml, deep nesting", HostilePlists::xmlNesting(100'000), false, true},
        // A list of no app is no export, whichever form it takes.
        {"empty dictionary", Plist::toXml(QVariantMap()), false, true},
        {"empty dictionary, binary", Plist::toBinary(QVariantMap()), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        const QString path = Paths::documents() + u"/in.tessavine"_s;
        // Null and empty differ here: null content leaves the path without a file, which is what
        // the row "missing file" is about.
        if (!c.content.isNull())
            TestEnvironment::writeFile(path, c.content);
        OpenPanel::setResponder([&](const OpenPanel&) -> std::optional<QString> {
            // No value is how the panel reports a cancel.
            return c.cancel ? std::nullopt : std::optional<QString>(path);
        });
        AlertRecorder alerts;

        QElapsedTimer timer;
        timer.start();
        // Goes in through the panel and not through importFile, so that the cancelled row can be
        // tested as well.
        VKImporter::importConfig();
        // Written to the test log, for the figures; the time is not a condition of the test.
        std::printf("%s: %lld bytes refused in %lld ms\n", c.label, qint64(c.content.size()),
                    timer.elapsed());

        EXPECT_TRUE(VKAppTracker::getTracker().isEmpty());
        // Not even the empty folder is made, so the refusal comes before any creation starts.
        EXPECT_FALSE(QFileInfo::exists(m_applications));
        ASSERT_EQ(alerts.alerts().size(), c.alert ? 1 : 0);
        if (c.alert) {
            const Alert alert = alerts.alerts().constFirst();
            EXPECT_EQ(alert.messageText, u"Error"_s);
            EXPECT_EQ(alert.informativeText, u"Invalid App Config File"_s);
            EXPECT_EQ(alert.buttons, QStringList{u"Ok"_s});
        }
    }
}

TEST_F(ImportTest, DecodesOnlyStrictBase64Images)
{
    const Image decoded = VKImporter::dataImage(base64Image(20, 10, "TIFF"));
    ASSERT_FALSE(decoded.isNull());
    // The sides differ, so a decoder that swapped width and height would be noticed.
    EXPECT_EQ(decoded.largestRepresentation().size(), QSize(20, 10));
    // Empty text, text outside the Base64 alphabet, data that is no picture, a picture 5000 pixels
    // wide, and good text with a foreign letter at its end. The last one tells strict decoding
    // from a lenient one that skips what it does not know.
    for (const QString& text :
         {QString(), u"not base64!"_s, u"aGVsbG8="_s, base64Image(5000, 8), u"aGVsbG8=ü"_s})
        EXPECT_TRUE(VKImporter::dataImage(text).isNull()) << text.left(20).toStdString();
}

// Import files that stand for far more than they hold, or that are no list of apps, end in
// the import's alert, in memory that follows the file and not the tree it stands for. Each
// import runs in a child whose memory may not grow past a ceiling, so an import that
// expands the file ends the child instead of the machine; the time is printed, not asserted.
TEST_F(ImportTest, HostileFilesGetTheAlertInBoundedMemory)
{
    using HostilePlists::Shared;
    using HostilePlists::Top;
    const int mebibyte = 1024 * 1024;
    // Expanded, 150,000 references to 1 MiB come to about 146 GiB, and 130,000 references to 128
    // KiB to about 16 GiB. The two array rows fail on their form, as an export has a dictionary at
    // the top, and the empty dictionaries because they list no app.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"binary, 150,000 references to 1 MiB of text",
         HostilePlists::binarySharedValue(Shared::AsciiString, mebibyte, 150'000, Top::Dictionary)},
        {"binary, 150,000 references to 1 MiB of data",
         HostilePlists::binarySharedValue(Shared::Data, mebibyte, 150'000, Top::Dictionary)},
        {"binary, 130,000 references to 128 KiB of text",
         HostilePlists::binarySharedValue(Shared::AsciiString, 128 * 1024, 130'000, Top::Dictionary)},
        {"binary array of 199,990 references at the top",
         HostilePlists::binarySharedValue(Shared::True, 0, 199'990, Top::Array)},
        {"xml array of 199,990 values at the top", HostilePlists::xmlValues(199'990)},
        {"empty dictionary", Plist::toXml(QVariantMap())},
        {"empty dictionary, binary", Plist::toBinary(QVariantMap())},
    };
    // Two limits with different jobs: the peak of 16 MiB is what the import is held to, while the
    // ceiling of 1 GiB stops a child that goes far beyond it.
    constexpr qint64 PeakBound = 16 * 1024 * 1024;
    constexpr qint64 Ceiling = 1024 * 1024 * 1024;
    const QString path = Paths::documents() + u"/in.tessavine"_s;
    for (const auto& [label, content] : cases) {
        SCOPED_TRACE(label);
        // The file is written in the parent, so its cost does not count towards the child's peak.
        TestEnvironment::writeFile(path, content);
        // The recorder is made inside the lambda because the alerts are raised in the child and
        // are not seen by the parent. What comes back is the returned bool, with the memory
        // figures.
        const ChildPeak::Figures figures = ChildPeak::measure(
            [&] {
                AlertRecorder alerts;
                VKImporter::importFile(path);
                return alerts.alerts().size() == 1 &&
                       alerts.alerts().constFirst().informativeText == u"Invalid App Config File"_s &&
                       VKAppTracker::getTracker().isEmpty();
            },
            Ceiling);
        ChildPeak::expectBounded(figures, PeakBound, label, content.size(), "alert after",
                                 "no single \"Invalid App Config File\" alert, or an app was made");
    }
}

/// The export input for every registered app, as the export windows build it.
QVariantList exportInput()
{
    QVariantList apps;
    const QVariantMap registry = VKAppTracker::getTracker();
    // The entries come in the order of the appIDs, which are new for each creation, so callers
    // must look an app up by name and not by position.
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        const QString path = it.value().toMap().value(u"appPath"_s).toString();
        // The name is taken from the bundle and loses just its last extension: "A.B.app" gives
        // "A.B".
        apps << QVariantMap{{u"appID"_s, it.key()},
                            {u"appPath"_s, path},
                            {u"file"_s, AppConfigFile::configPath(it.key())},
                            {u"appName"_s, QFileInfo(path).completeBaseName()}};
    }
    return apps;
}

/// Answers the save panel with a path and remembers the panel.
class SaveAnswer final
{
public:
    // No value stands for a cancelled panel. The path is copied into the responder, but the object
    // itself is held by its address, so it can be neither copied nor outlived by the responder.
    explicit SaveAnswer(std::optional<QString> path)
    {
        SavePanel::setResponder([this, path](const SavePanel& panel) {
            shown = panel;
            ++count;
            return path;
        });
    }
    // Clears the responder for the whole process, so of two overlapping objects the first to go
    // would also silence the other. The tests keep each one in its own scope.
    ~SaveAnswer() { SavePanel::setResponder({}); }
    SaveAnswer(const SaveAnswer&) = delete;
    SaveAnswer& operator=(const SaveAnswer&) = delete;

    // The panel as it was last shown, and how often one was shown; a count of 0 proves that nobody
    // was asked.
    SavePanel shown;
    int count = 0;
};

TEST_F(ImportTest, ExportsThreeAppsRefreshedFromTheApps)
{
    {
        // The recorder takes the alerts of the import and ends with this block, before the export
        // starts.
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
    }
    // Given without the extension, so the export has to add it: the file is read back below as
    // apps.tessavine.
    const QString target = TestEnvironment::home() + u"/out/apps"_s;
    QDir().mkpath(TestEnvironment::home() + u"/out"_s);
    SaveAnswer answer(target);

    EXPECT_EQ(VKExporter::exportConfig(exportInput()), VKExporter::Outcome::Written);

    EXPECT_EQ(answer.shown.title, u"Exporting Apps Config"_s);
    EXPECT_EQ(answer.shown.message, u"Please select a path where to save exported app config."_s);
    EXPECT_EQ(answer.shown.directory, Paths::documents());
    EXPECT_EQ(answer.shown.nameFieldStringValue, u"apps_config.tessavine"_s);
    EXPECT_TRUE(answer.shown.canCreateDirectories);
    // The appIDs are new on every creation: the golden file names the apps by their names.
    bool ok = false;
    const QVariantMap exported = Plist::readDictionary(target + u".tessavine"_s, &ok);
    ASSERT_TRUE(ok);
    const QVariantMap registry = VKAppTracker::getTracker();
    QVariantMap byName;
    // The key "ID-Mail Box" takes the place of the appID. It also fixes the order of the entries,
    // which the golden file needs in order to match as text.
    for (auto it = exported.cbegin(); it != exported.cend(); ++it)
        byName.insert(
            u"ID-"_s +
                QFileInfo(registry.value(it.key()).toMap().value(u"appPath"_s).toString()).completeBaseName(),
            it.value());
    const QByteArray written = Plist::toXml(byName);
    const QString golden = u"engine/export/three-apps.tessavine"_s;
    // The comparison is by bytes, so a change in layout counts as a difference too. The actual
    // output is saved, to be compared with the golden file or to replace it.
    if (written != TestEnvironment::readFile(TestEnvironment::dataPath(golden))) {
        const QString saved = QDir::tempPath() + u"/tessavine-golden/"_s + golden;
        TestEnvironment::writeFile(saved, written);
        ADD_FAILURE() << golden.toStdString() << " differs; actual output saved at " << saved.toStdString();
    }
}

TEST_F(ImportTest, ExportThenImportIntoACleanHomeRecreatesTheApps)
{
    // Lies outside the test's home, because the SetUp call below resets that home and the export
    // has to survive it.
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString exported = elsewhere.path() + u"/apps.tessavine"_s;
    QMap<QString, QVariantMap> before;
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
        SaveAnswer answer(exported);
        ASSERT_EQ(VKExporter::exportConfig(exportInput()), VKExporter::Outcome::Written);
        // Keyed by name, as the apps will have other appIDs after the second import.
        for (const QVariant& entry : exportInput())
            before.insert(entry.toMap().value(u"appName"_s).toString(),
                          AppConfigFile::read(entry.toMap().value(u"appID"_s).toString()));
    }
    // Has to be read before SetUp, which empties the registry.
    const QStringList oldIDs = VKAppTracker::getTracker().keys();

    SetUp();
    AlertRecorder alerts;
    VKImporter::importFile(exported);

    EXPECT_TRUE(alerts.alerts().isEmpty());
    const QVariantList after = exportInput();
    ASSERT_EQ(after.size(), 3);
    for (const QVariant& entry : after) {
        const QString appID = entry.toMap().value(u"appID"_s).toString();
        const QString name = entry.toMap().value(u"appName"_s).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(oldIDs.contains(appID));
        ASSERT_TRUE(before.contains(name));
        const QVariantMap config = AppConfigFile::read(appID);
        // Fields that must survive the round trip unchanged. The appID is not among them because
        // it is new, and the icon is checked by itself below because it is redrawn.
        for (const char* key :
             {"appName", "appURL", "tabList", "needTab", "isWhitelistingEnabled", "registerAsBrowser",
              "applicationType", "browserType", "currentProfileKey", "selectedExtensions"})
            EXPECT_EQ(config.value(QString::fromUtf8(key)), before.value(name).value(QString::fromUtf8(key)))
                << key;
        EXPECT_EQ(config.contains(u"appIcon"_s), before.value(name).contains(u"appIcon"_s));
        if (config.contains(u"appIcon"_s)) {
            // The icon went in at 32 by 32 and comes back at 128 by 128, so the sizes before and
            // after cannot simply be compared.
            EXPECT_EQ(
                VKImporter::dataImage(config.value(u"appIcon"_s).toString()).largestRepresentation().size(),
                QSize(128, 128));
        }
    }
}

// The bounds of outside files leave real exports whole: twenty apps, each with an icon that
// compresses as badly as a photograph, export and import again into a clean home, in both forms.
TEST_F(ImportTest, AnExportOfTwentyAppsWithIconsImportsWhole)
{
    constexpr int Apps = 20;
    QVariantMap records;
    for (int i = 0; i < Apps; ++i) {
        // The number of the app is the seed, so each icon is different noise and can be neither
        // compressed well nor shared between the apps.
        QByteArray png = TestPictures::qtPng(TestPictures::noise(128, quint32(i)));
        // Padded to eight digits, so app 7 gets the key 00000007-0000-0000-0000-000000000000, in
        // the form of a UUID.
        records.insert(u"%1"_s.arg(i, 8, 10, QLatin1Char('0')) + u"-0000-0000-0000-000000000000"_s,
                       QVariantMap{{u"appName"_s, u"App %1"_s.arg(i)},
                                   {u"appURL"_s, u"https://app%1.example.com/"_s.arg(i)},
                                   {u"applicationType"_s, qint64(ApplicationTypeChrome)},
                                   {u"appIcon"_s, QString::fromLatin1(png.toBase64())}});
    }
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString exported = elsewhere.path() + u"/apps.tessavine"_s;
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(records));
        // The first import has to be whole as well, or the export would hold fewer apps than the
        // check at the end asks for.
        ASSERT_EQ(exportInput().size(), Apps);
        SaveAnswer answer(exported);
        ASSERT_EQ(VKExporter::exportConfig(exportInput()), VKExporter::Outcome::Written);
    }
    bool ok = false;
    const QVariantMap written = Plist::readDictionary(exported, &ok);
    ASSERT_TRUE(ok);
    const QString binary = elsewhere.path() + u"/binary.tessavine"_s;
    // The binary file is written from the records read back from the XML export, so the two files
    // hold the same apps and differ in form alone.
    ASSERT_TRUE(Plist::writeBinary(binary, written));
    std::printf("An export of %d apps with their icons: %lld bytes as XML, %lld bytes in binary form\n", Apps,
                QFileInfo(exported).size(), QFileInfo(binary).size());

    for (const QString& file : {exported, binary}) {
        SCOPED_TRACE(file.toStdString());
        // Without a new home the second file would find the twenty apps of the first already in
        // place.
        SetUp();
        AlertRecorder alerts;
        VKImporter::importFile(file);
        EXPECT_TRUE(alerts.alerts().isEmpty());
        const QVariantList imported = exportInput();
        EXPECT_EQ(imported.size(), Apps);
        for (const QVariant& entry : imported) {
            const QVariantMap config = AppConfigFile::read(entry.toMap().value(u"appID"_s).toString());
            EXPECT_EQ(
                VKImporter::dataImage(config.value(u"appIcon"_s).toString()).largestRepresentation().size(),
                QSize(128, 128))
                << entry.toMap().value(u"appName"_s).toString().toStdString();
        }
    }
}

// The file the platform's own tools write is binary as often as XML: an export in that form
// imports as the XML one does.
TEST_F(ImportTest, AnExportInBinaryFormImports)
{
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString exported = elsewhere.path() + u"/apps.tessavine"_s;
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
        SaveAnswer answer(exported);
        ASSERT_EQ(VKExporter::exportConfig(exportInput()), VKExporter::Outcome::Written);
    }
    bool ok = false;
    const QVariantMap records = Plist::readDictionary(exported, &ok);
    ASSERT_TRUE(ok);
    const QString binary = elsewhere.path() + u"/binary.tessavine"_s;
    ASSERT_TRUE(Plist::writeBinary(binary, records));
    // Makes sure that the file really is in binary form; otherwise the test could pass on XML and
    // prove nothing.
    ASSERT_TRUE(TestEnvironment::readFile(binary).startsWith("bplist00"));

    SetUp();
    AlertRecorder alerts;
    VKImporter::importFile(binary);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    QStringList names;
    for (const QVariant& entry : exportInput())
        names << entry.toMap().value(u"appName"_s).toString();
    // The entries are ordered by random appIDs, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Mail Box"_s, u"Notes"_s, u"Work Tabs"_s}));
}

// The export says what the file holds: an app whose configuration cannot be read is left
// out and named, and an export that would hold nothing writes nothing.
TEST_F(ImportTest, TheExportReportsWhatItWroteAndWhatItLeftOut)
{
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
    }
    QVariantList apps = exportInput();
    ASSERT_EQ(apps.size(), 3);
    // Which app comes last changes from run to run, so its name is taken from the entry and not
    // written out below.
    QVariantMap broken = apps.takeLast().toMap();
    // The configuration file exists but cannot be parsed, while the one of "gone" does not exist
    // at all. Both count as unreadable.
    TestEnvironment::writeFile(broken.value(u"file"_s).toString(), "no property list");
    QVariantMap gone = apps.constFirst().toMap();
    // A copy of a sound entry under another appID. The ID has to change, or the entry would stand
    // for the app it was copied from.
    gone.insert(u"appID"_s, u"gone"_s);
    gone.insert(u"appName"_s, u"Gone.app"_s);
    gone.insert(u"file"_s, QString(TestEnvironment::home() + u"/none.config"_s));
    apps << broken << gone;

    const QString target = TestEnvironment::home() + u"/out.tessavine"_s;
    {
        SaveAnswer answer(target);
        VKExporter::Report report;
        EXPECT_EQ(VKExporter::exportConfig(apps, &report), VKExporter::Outcome::Written);
        // Two of the three imported apps are still sound. The skipped names follow in the order in
        // which the entries were handed over.
        EXPECT_EQ(report.written, 2);
        EXPECT_EQ(report.skipped, (QStringList{broken.value(u"appName"_s).toString(), u"Gone.app"_s}));
        EXPECT_EQ(Plist::readDictionary(target).size(), 2);
    }
    {
        // Nothing that can be read: no panel, no file.
        QFile::remove(target);
        SaveAnswer answer(target);
        VKExporter::Report report;
        EXPECT_EQ(VKExporter::exportConfig({broken, gone}, &report), VKExporter::Outcome::NothingToWrite);
        // The entries are looked at before the panel opens, so the user is not asked for a place
        // when there is nothing to put there.
        EXPECT_EQ(answer.count, 0);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(report.written, 0);
        EXPECT_EQ(report.skipped.size(), 2);
    }
}

// The panel adds the extension itself, so its question about replacing a file is about the
// file that will be written; and it opens on a folder that exists.
TEST_F(ImportTest, TheSavePanelKnowsTheExtensionAndOpensOnAFolderThatExists)
{
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
    }
    const QString target = TestEnvironment::home() + u"/apps.tessavine"_s;
    for (bool documents : {true, false}) {
        SCOPED_TRACE(documents ? "with Documents" : "without Documents");
        // The import file was written into Documents, so that folder exists already and has to be
        // removed for the second round.
        if (documents)
            QDir().mkpath(Paths::documents());
        else
            QDir(Paths::documents()).removeRecursively();
        SaveAnswer answer(target);
        EXPECT_EQ(VKExporter::exportConfig(exportInput()), VKExporter::Outcome::Written);
        EXPECT_EQ(answer.shown.defaultSuffix, u"tessavine"_s);
        // Without a Documents folder the panel falls back to the home.
        EXPECT_EQ(answer.shown.directory, documents ? Paths::documents() : Paths::home());
        EXPECT_TRUE(QFileInfo(answer.shown.directory).isDir());
    }
}

// The panel adds its extension only to a name without a dot and asks only about the name as
// typed: a dotted name gets the extension from the export, which then asks before replacing
// that file itself. A name that ends in the extension, in any case, is used as it is.
TEST_F(ImportTest, TheExportAsksBeforeReplacingAFileThePanelDidNotAskAbout)
{
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
    }
    const QString folder = TestEnvironment::home() + u"/saved"_s;
    struct Case
    {
        const char* label;
        QString typed;    ///< as the panel answers
        QString existing; ///< a file there before, or empty
        QString answer;   ///< to the question, if one comes
        QString written;  ///< the file the export writes, or empty
        VKExporter::Outcome outcome;
    };
    // The name decides whether the extension is added: "backup.2024.12.24" and
    // "apps.tessavine.old" do not end in it and get it, while "Backup.TESSAVINE" and
    // "my.apps.Tessavine" do and stay as typed. The export's own question is expected just where
    // the extension was added and a file was there under the full name.
    const std::vector<Case> cases{
        {"dotted name over a file, cancelled", u"backup.2024.12.24"_s, u"backup.2024.12.24.tessavine"_s,
         u"Cancel"_s, QString(), VKExporter::Outcome::Cancelled},
        {"dotted name over a file, replaced", u"backup.2024.12.24"_s, u"backup.2024.12.24.tessavine"_s,
         u"Replace"_s, u"backup.2024.12.24.tessavine"_s, VKExporter::Outcome::Written},
        {"dotted name, no file there", u"backup.2024.12.24"_s, QString(), QString(),
         u"backup.2024.12.24.tessavine"_s, VKExporter::Outcome::Written},
        {"another extension over a file, cancelled", u"apps.tessavine.old"_s,
         u"apps.tessavine.old.tessavine"_s, u"Cancel"_s, QString(), VKExporter::Outcome::Cancelled},
        {"the extension, asked by the panel", u"apps.tessavine"_s, u"apps.tessavine"_s, QString(),
         u"apps.tessavine"_s, VKExporter::Outcome::Written},
        {"the extension in upper case", u"Backup.TESSAVINE"_s, u"Backup.TESSAVINE"_s, QString(),
         u"Backup.TESSAVINE"_s, VKExporter::Outcome::Written},
        {"the extension in mixed case, dotted", u"my.apps.Tessavine"_s, QString(), QString(),
         u"my.apps.Tessavine"_s, VKExporter::Outcome::Written},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row needs a folder that holds nothing but its own earlier file, as the rows write
        // under the same names.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!c.existing.isEmpty())
            TestEnvironment::writeFile(folder + QLatin1Char('/') + c.existing, "earlier");
        // Taken before the export, so a cancelled row can show that no file was added and none was
        // lost.
        const QStringList before = QDir(folder).entryList(QDir::Files);
        SaveAnswer answer(folder + QLatin1Char('/') + c.typed);
        AlertRecorder alerts(c.answer.isEmpty() ? QStringList() : QStringList{c.answer});

        EXPECT_EQ(VKExporter::exportConfig(exportInput()), c.outcome);

        if (c.answer.isEmpty()) {
            EXPECT_TRUE(alerts.alerts().isEmpty()) << "a question the panel had asked already";
        } else {
            ASSERT_EQ(alerts.alerts().size(), 1);
            // The question names the file with the added extension, the one that would be
            // replaced, and not the name as typed.
            EXPECT_EQ(alerts.alerts().at(0).messageText,
                      u"“%1” already exists. Do you want to replace it?"_s.arg(c.existing));
            EXPECT_EQ(alerts.alerts().at(0).buttons, (QStringList{u"Replace"_s, u"Cancel"_s}));
        }
        if (c.written.isEmpty()) {
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), before) << "nothing written";
            // The same name with other content would pass the listing above, so the content is
            // checked too.
            EXPECT_EQ(TestEnvironment::readFile(folder + QLatin1Char('/') + c.existing), "earlier");
            continue;
        }
        QStringList files = before;
        // A replaced file is in the list already and must not be counted twice.
        if (!files.contains(c.written))
            files << c.written;
        files.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
        // Reading three apps back shows that a file that held "earlier" was really replaced.
        EXPECT_EQ(Plist::readDictionary(folder + QLatin1Char('/') + c.written).size(), 3);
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
        if (entry.toMap().value(u"appName"_s) == u"Mail Box"_s)
            mailBox = entry.toMap();
        if (entry.toMap().value(u"appName"_s) == u"Work Tabs"_s)
            workTabs = entry.toMap();
    }
    const QString target = TestEnvironment::home() + u"/single.tessavine"_s;
    // The answer lives for one export. The target is the same each time and ends in the extension,
    // so the second export replaces the first without a question.
    auto exportAndRead = [&](const QVariantList& input) {
        SaveAnswer answer(target);
        EXPECT_EQ(VKExporter::exportConfig(input), VKExporter::Outcome::Written);
        return Plist::readDictionary(target);
    };

    // One address: no tab list, the address as the app's.
    const QString mailID = mailBox.value(u"appID"_s).toString();
    QVariantMap record = exportAndRead({mailBox}).value(mailID).toMap();
    EXPECT_EQ(record.value(u"tabList"_s).toList(), QVariantList());
    EXPECT_EQ(record.value(u"appURL"_s).toString(), u"https://mail.example.com/inbox"_s);

    // Without "appPath" the stored configuration goes out unchanged; a later entry with the
    // same appID replaces an earlier one; a missing configuration file is left out.
    QVariantMap stored = workTabs;
    stored.remove(u"appPath"_s);
    // Has its own appID but no configuration file, so it must leave no trace in the result.
    QVariantMap missing = workTabs;
    missing.insert(u"appID"_s, u"missing"_s);
    missing.insert(u"file"_s, QString(TestEnvironment::home() + u"/none.config"_s));
    const QString workID = workTabs.value(u"appID"_s).toString();
    // The first and the last entry share an appID, and the last one has no "appPath". The result
    // is one record, equal to the stored configuration, which is what the last entry stands for.
    const QVariantMap result = exportAndRead({workTabs, missing, stored});
    EXPECT_EQ(result.keys(), QStringList{workID});
    EXPECT_EQ(result.value(workID).toMap(), AppConfigFile::read(workID));
}

TEST_F(ImportTest, ExportOutcomes)
{
    {
        // Nothing handed over, nothing registered: no panel, no file.
        SaveAnswer answer(std::nullopt);
        // An empty list and a call without arguments are different requests: the second exports
        // whatever is registered. Nothing is registered yet, so they end alike.
        EXPECT_EQ(VKExporter::exportConfig(QVariantList()), VKExporter::Outcome::NothingToWrite);
        EXPECT_EQ(VKExporter::exportConfig(), VKExporter::Outcome::NothingToWrite);
        EXPECT_EQ(answer.count, 0);
    }
    {
        AlertRecorder alerts;
        VKImporter::importFile(writeImportFile(threeRecords()));
    }
    {
        // Now there are apps to write, so the panel does appear, and closing it is a cancel and
        // not a failure.
        SaveAnswer answer(std::nullopt);
        EXPECT_EQ(VKExporter::exportConfig(), VKExporter::Outcome::Cancelled);
        EXPECT_EQ(answer.count, 1);
    }
    {
        // A chosen name that already ends in the extension is used as it stands.
        const QString target = TestEnvironment::home() + u"/named.tessavine"_s;
        SaveAnswer answer(target);
        EXPECT_EQ(VKExporter::exportConfig(), VKExporter::Outcome::Written);
        EXPECT_TRUE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(target + u".tessavine"_s));
    }
    {
        // A folder already has the name of the file, so the file cannot be written there.
        const QString folder = TestEnvironment::home() + u"/taken.tessavine"_s;
        QDir().mkpath(folder);
        SaveAnswer answer(folder);
        EXPECT_EQ(VKExporter::exportConfig(), VKExporter::Outcome::Failed);
    }
}

TEST_F(ImportTest, ImageResizeRedrawsAtTheSize)
{
    LogCapture log;
    // A null image gives a null image back and a line in the log.
    EXPECT_TRUE(VKExporter::imageResize(Image(), QSize(128, 128)).isNull());
    EXPECT_TRUE(log.contains(u"Invalid Image"_s));
    QImage wide(300, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    const QImage resized = VKExporter::imageResize(Image(wide), QSize(128, 128)).largestRepresentation();
    EXPECT_EQ(resized.size(), QSize(128, 128));
    // The result is square although the source is three times as wide as high. The middle is
    // covered whether the picture is stretched or fitted: at 128 wide it would be about 43 high,
    // around rows 43 to 85, so the check does not settle which of the two is done.
    EXPECT_EQ(resized.pixelColor(64, 64), QColor(Qt::red));
}

} // namespace
