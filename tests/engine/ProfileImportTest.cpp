/*
 * Runs ApplicationManager's profile import against a made-up browser data folder below a test home
 * and checks what ends up in an app bundle. The fixture writes Local State, one profile's Secure
 * Preferences, extension folders and their stored data, then points the manager at the bundle. The
 * manager works in steps that share its state: reading Local State picks the current profile key,
 * that key locates the preferences, and the loaded preferences decide which extensions are linked.
 * createProfiles is a separate path that copies a given list of profiles and writes the bundle's
 * own Local State.
 */
#include "TestEnvironment.h"

#include "engine/ApplicationManager.h"

#include "platform/core/Log.h"
#include "platform/gui/Alert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Chromium extension identifiers are 32 letters from a to p, and these keep that form. The flag in
// each one's preferences record, not its spelling, therefore decides whether it is linked.
const QString WebStoreA = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString WebStoreB = u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s;
const QString Unpacked = u"cccccccccccccccccccccccccccccccc"_s;

// The order matters to AMissingDataItemEndsTheCopyWithAnError: it removes Shortcuts, the last
// item, and expects Extension State before it to be copied already.
const QStringList DataItems{u"Extension Rules"_s, u"Local Extension Settings"_s, u"Sync Extension Settings"_s,
                            u"Extension State"_s, u"Shortcuts"_s};

// Values keep their JSON type on the way through, so the string "true" and the number 5 used as
// mistyped values below reach the reader as a string and a number.
QByteArray json(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson();
}

// The same entry goes into the source Local State and into the expected result, so comparing whole
// maps also shows that members besides the name survive the copy.
QVariantMap infoCacheEntry(const QString& name)
{
    return {{u"name"_s, name}, {u"avatar_icon"_s, u"chrome://theme/IDR_1"_s}};
}

/// An installed browser's data folder below the (test's) real home: two profiles, the second
/// with two web-store extensions, an unpacked one, one under a hostile identifier, their
/// stored data and the extension data items.
class ProfileImportTest : public ::testing::Test
{
protected:
    // The home is reset first because the other paths are built below it. Afterwards the manager
    // has its target folders but has read nothing; tests that need a loaded profile call
    // loadSource.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_data = TestEnvironment::home() + u"/.config/google-chrome"_s;
        m_source = m_data + u"/Profile 1"_s;

        // last_used names Profile 1, so a manager without a chosen key settles on the profile that
        // holds the extensions.
        const QVariantMap localState{
            {u"profile"_s,
             QVariantMap{{u"info_cache"_s, QVariantMap{{u"Default"_s, infoCacheEntry("Personal")},
                                                       {u"Profile 1"_s, infoCacheEntry("Work")}}},
                         {u"last_used"_s, u"Profile 1"_s}}}};
        TestEnvironment::writeFile(m_data + u"/Local State"_s, json(localState));
        // Default gets Preferences but no Secure Preferences. SourceProfileChoice relies on this
        // when it expects a preset Default to be given up as a profile without preferences.
        TestEnvironment::writeFile(m_data + u"/Default/Preferences"_s, "{}");

        auto record = [](bool fromWebStore) {
            return QVariantMap{{u"from_webstore"_s, fromWebStore}, {u"state"_s, 1}};
        };
        // Two records are built to fail on one point each. "../../x" has a proper web-store flag,
        // so only its identifier can rule it out. The identifier of d's has the right form, but
        // its flag is the string "true", which a plain QVariant::toBool would turn into true.
        const QVariantMap preferences{
            {u"extensions"_s,
             QVariantMap{{u"settings"_s, QVariantMap{{WebStoreA, record(true)},
                                                     {WebStoreB, record(true)},
                                                     {Unpacked, record(false)},
                                                     {u"../../x"_s, record(true)},
                                                     {u"dddddddddddddddddddddddddddddddd"_s,
                                                      QVariantMap{{u"from_webstore"_s, u"true"_s}}}}}}},
            {u"protection"_s, QVariantMap{{u"macs"_s, QVariantMap{}}}},
        };
        TestEnvironment::writeFile(m_source + u"/Secure Preferences"_s, json(preferences));
        // The unpacked extension has a folder on disk as well, so its absence from the links
        // cannot be put down to a missing source.
        for (const QString& id : {WebStoreA, WebStoreB, Unpacked})
            TestEnvironment::writeFile(m_source + u"/Extensions/"_s + id + u"/1.0/manifest.json"_s, "{}");
        // Storage exists for one linked and one unpacked extension, so a copy that took the whole
        // folder would show up as two entries instead of one.
        TestEnvironment::writeFile(
            m_source + u"/Local Storage/chrome-extension_"_s + WebStoreA + u"_0.localstorage"_s, "a");
        TestEnvironment::writeFile(
            m_source + u"/Local Storage/chrome-extension_"_s + Unpacked + u"_0.localstorage"_s, "c");
        // This entry is a folder, made by writing a file inside it, whereas the Local Storage
        // entries are plain files. Both kinds have to be linked.
        TestEnvironment::writeFile(m_source + u"/IndexedDB/chrome-extension_"_s + WebStoreB +
                                       u"_0.indexeddb.leveldb/CURRENT"_s,
                                   "b");
        for (const QString& item : DataItems)
            TestEnvironment::writeFile(m_source + QLatin1Char('/') + item + u"/LOG"_s, item.toUtf8());

        useBundle(TestEnvironment::home() + u"/Apps/Work.app"_s);
    }

    // Points the manager at a bundle and makes the three folders that receive links. The data item
    // folders are left out, so the copy itself has to bring them into being.
    void useBundle(const QString& bundle)
    {
        const QString profile = bundle + u"/Contents/Profile"_s;
        m_manager.setProfileDirectory(profile);
        m_manager.setDefaultUserDirectory(profile + u"/Default"_s);
        m_manager.setExtentionsDirectory(profile + u"/Default/Extensions"_s);
        for (const char* folder : {"/Default/Extensions", "/Default/IndexedDB", "/Default/Local Storage"})
            QDir().mkpath(profile + QLatin1String(folder));
    }

    // Follows the manager's own user directory, so the checks stay right if a test moves to
    // another bundle through useBundle.
    QString appDefault(const QString& relative) const
    {
        return m_manager.defaultUserDirectory() + QLatin1Char('/') + relative;
    }

    /// Loads the source profile as the choosers do before a creation.
    void loadSource()
    {
        // The order counts: reading Local State sets the current profile key, and
        // getPreferenceJson then reads from that profile's folder. A failing ASSERT leaves only
        // this helper, so the calling test would still go on.
        ASSERT_TRUE(m_manager.getProfilesFromPath(m_data + u"/Local State"_s));
        ASSERT_EQ(m_manager.currentProfileKey(), u"Profile 1"_s);
        ASSERT_TRUE(m_manager.getPreferenceJson());
    }

    QStringList linkedExtensions() const
    {
        // QDir lists a symbolic link with a missing target only when System is in the filter. With
        // it, a link made for an identifier that has no source folder would be seen too.
        return QDir(m_manager.extentionsDirectory())
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

    ApplicationManager m_manager;
    QString m_data;
    QString m_source;
};

TEST_F(ProfileImportTest, ProfilesAreReadOncePerBrowserAndTheSourceProfileIsPicked)
{
    const QString chrome = m_data + u"/Local State"_s;
    const std::optional<QVariantMap> profiles = m_manager.getProfilesFromPath(chrome);
    ASSERT_TRUE(profiles);
    EXPECT_EQ(profiles->value(u"info_cache"_s).toMap().keys(), (QStringList{u"Default"_s, u"Profile 1"_s}));
    EXPECT_EQ(m_manager.currentProfileKey(), u"Profile 1"_s);
    // The new text is not JSON, so a second read of the disk would fail. Getting the same profiles
    // back shows that the first result was kept.
    TestEnvironment::writeFile(chrome, "changed on disk");
    EXPECT_EQ(m_manager.getProfilesFromPath(chrome), profiles) << "the same file is read once";

    // Another browser's Local State names that browser's folders: it is read, not the cache.
    const QString brave = TestEnvironment::home() + u"/.config/BraveSoftware/Brave-Browser/Local State"_s;
    // This Local State has a single profile under a key the first browser lacks, so an answer
    // taken from the earlier result could not pass.
    TestEnvironment::writeFile(
        brave, json({{u"profile"_s, QVariantMap{{u"info_cache"_s,
                                                 QVariantMap{{u"Profile 7"_s, infoCacheEntry("Games")}}}}}}));
    const std::optional<QVariantMap> braveProfiles = m_manager.getProfilesFromPath(brave);
    ASSERT_TRUE(braveProfiles);
    EXPECT_EQ(braveProfiles->value(u"info_cache"_s).toMap().keys(), QStringList{u"Profile 7"_s});
    QString problem;
    // The optional second argument receives a description of the failure, while the return value
    // stays empty.
    EXPECT_FALSE(m_manager.getProfilesFromPath(u"/nowhere/Local State"_s, &problem))
        << "a missing file gives nothing";
    EXPECT_FALSE(problem.isEmpty());

    // Once a creation has forgotten its choice, the next reader gets the source profile again.
    TestEnvironment::writeFile(chrome, json({{u"profile"_s, *profiles}}));
    // The file held "changed on disk" until the line above, so valid JSON had to be put back for
    // the case that this call reads it again.
    ASSERT_TRUE(m_manager.getProfilesFromPath(chrome));
    // An empty key stands for no choice. The next call has to pick the source profile again even
    // though the profiles themselves may not be read anew.
    m_manager.setCurrentProfileKey(QString());
    m_manager.getProfilesFromPath(chrome);
    EXPECT_EQ(m_manager.currentProfileKey(), u"Profile 1"_s);
    // Default has no Secure Preferences, yet it stays here, because this manager has already read
    // the file. In SourceProfileChoice the same key is replaced on a new manager's first read.
    m_manager.setCurrentProfileKey(u"Default"_s);
    m_manager.getProfilesFromPath(chrome);
    EXPECT_EQ(m_manager.currentProfileKey(), u"Default"_s) << "a chosen profile stays";
}

// Fixes the order in which a profile key is chosen: a preset key whose folder has preferences,
// then last_used, then the first entry of last_active_profiles. A value that is no usable key
// counts as absent and passes the choice on.
TEST_F(ProfileImportTest, SourceProfileChoice)
{
    struct Case
    {
        const char* label;
        QString presetKey;
        QVariantMap profile;
        QString expectKey;
    };
    // With last_used "../../x" the choice moves on to the active list and gives Profile 1. With
    // last_used 5 there is no list to turn to, so the key stays empty although the read succeeds;
    // a conversion to text would have given "5".
    const std::vector<Case> cases{
        {"last used", {}, {{u"last_used"_s, u"Profile 1"_s}}, u"Profile 1"_s},
        {"last active when nothing was used",
         {},
         {{u"last_active_profiles"_s, QVariantList{u"Default"_s, u"Profile 1"_s}}},
         u"Default"_s},
        {"a hostile last used key is absent",
         {},
         {{u"last_used"_s, u"../../x"_s}, {u"last_active_profiles"_s, QVariantList{u"Profile 1"_s}}},
         u"Profile 1"_s},
        {"a key of the wrong type is absent", {}, {{u"last_used"_s, 5}}, QString()},
        {"a preset key with preferences stays",
         u"Profile 1"_s,
         {{u"last_used"_s, u"Default"_s}},
         u"Profile 1"_s},
        {"a preset key without preferences is replaced",
         u"Default"_s,
         {{u"last_used"_s, u"Profile 1"_s}},
         u"Profile 1"_s},
    };
    for (const Case& c : cases) {
        TestEnvironment::writeFile(m_data + u"/Local State"_s, json({{u"profile"_s, c.profile}}));
        // A new manager for each case keeps the earlier case's profiles and key out of this one.
        // The preset key must be in place before the read, since the read is what judges it.
        ApplicationManager manager;
        manager.setCurrentProfileKey(c.presetKey);
        ASSERT_TRUE(manager.getProfilesFromPath(m_data + u"/Local State"_s)) << c.label;
        EXPECT_EQ(manager.currentProfileKey(), c.expectKey) << c.label;
    }
}

TEST_F(ProfileImportTest, UnreadableOrMalformedLocalState)
{
    {
        // Both recorders have to exist before the call, as they collect what happens during their
        // lifetime.
        AlertRecorder alerts;
        LogCapture log;
        EXPECT_FALSE(m_manager.getProfilesFromPath(m_data + u"/Missing State"_s));
        EXPECT_TRUE(log.contains(u"Chrome profile not readable"_s));
        EXPECT_TRUE(log.contains(u"Could not read data from :%1"_s.arg(m_data + "/Missing State")));
        EXPECT_TRUE(alerts.alerts().isEmpty()) << "the alert waits for the main queue";
        // The alert is queued rather than shown inside the call, so the list is empty until the
        // event loop has run once.
        QCoreApplication::processEvents();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, u"Tessavine Error"_s);
        EXPECT_TRUE(
            alerts.alerts().first().informativeText.startsWith(u"Chrome profile can't be loaded. "_s));
    }
    // The first text does not parse; the second is valid JSON but an array where an object is
    // needed. Each must fail with exactly one error line in the log.
    for (const QByteArray& text : {QByteArray("not json"), QByteArray("[1, 2]")}) {
        TestEnvironment::writeFile(m_data + u"/Local State"_s, text);
        LogCapture log;
        ApplicationManager manager;
        EXPECT_FALSE(manager.getProfilesFromPath(m_data + u"/Local State"_s)) << text.constData();
        EXPECT_TRUE(log.lines().filter(u"error:"_s).size() == 1) << text.constData();
    }
    // The document is an object this time, so the failure comes from its profile member being an
    // array.
    TestEnvironment::writeFile(m_data + u"/Local State"_s, R"({"profile": ["not", "a", "dictionary"]})");
    ApplicationManager manager;
    EXPECT_FALSE(manager.getProfilesFromPath(m_data + u"/Local State"_s))
        << "a profile member of the wrong type is absent";
}

TEST_F(ProfileImportTest, PreferencePathPerBrowserKind)
{
    const QString home = TestEnvironment::home();
    struct Case
    {
        int kind;
        QString key;
        QString expect;
    };
    // Kind 4 leaves the key out of its path, which is why two slashes meet there. Kind 9 falls
    // back to the folder of kind 0. A key that is empty or would climb, such as ".." leading from
    // google-chrome to .config, gives an empty path instead of one outside the data folder.
    const std::vector<Case> cases{
        {0, u"Profile 1"_s, home + u"/.config/google-chrome/Profile 1/Secure Preferences"_s},
        {2, u"Default"_s, home + u"/.config/BraveSoftware/Brave-Browser/Default/Secure Preferences"_s},
        {4, u"Profile 1"_s, home + u"/.config/opera//Secure Preferences"_s},
        {5, u"Default"_s, home + u"/.config/chromium/Default/Secure Preferences"_s},
        {9, u"Default"_s, home + u"/.config/google-chrome/Default/Secure Preferences"_s},
        {0, u"../../x"_s, QString()},
        {0, u".."_s, QString()},
        {0, QString(), QString()},
    };
    for (const Case& c : cases) {
        m_manager.setApplicationType(c.kind);
        EXPECT_EQ(m_manager.getPreferencePath(c.key), c.expect) << c.kind << " " << c.key.toStdString();
    }
}

// Tells two failures apart: a file that cannot be read leaves the earlier preferences in place,
// while one that is read but holds no object discards them. Both return false, so a caller has to
// look at preferenceJson to know which state it is in.
TEST_F(ProfileImportTest, UnreadablePreferencesKeepTheLoadedOnesAndNonObjectsClearThem)
{
    loadSource();
    const QString path = m_source + u"/Secure Preferences"_s;
    QFile::remove(path);
    {
        LogCapture log;
        EXPECT_FALSE(m_manager.getPreferenceJson());
        EXPECT_TRUE(m_manager.preferenceJson()) << "an unreadable file keeps what was loaded";
        EXPECT_TRUE(log.contains(u"Chrome preferences not found at path: %1"_s.arg(path)));
        EXPECT_TRUE(log.contains(u"could not read data from:%1"_s.arg(path)));
    }
    // An array is well-formed JSON, so this reaches the type check and not the parse error.
    TestEnvironment::writeFile(path, "[]");
    EXPECT_FALSE(m_manager.getPreferenceJson());
    EXPECT_FALSE(m_manager.preferenceJson()) << "a document of the wrong type is absent";
}

TEST_F(ProfileImportTest, WebStoreExtensionsAreLinkedWithTheirData)
{
    loadSource();
    // An empty optional means success; a failed copy returns a value.
    EXPECT_EQ(m_manager.copyExctentions(), std::nullopt);

    // entryList sorts by name by default, so the a's come before the b's whatever order the links
    // were made in.
    EXPECT_EQ(linkedExtensions(), (QStringList{WebStoreA, WebStoreB}))
        << "neither the unpacked extension nor a hostile or mistyped identifier";
    EXPECT_EQ(QFileInfo(m_manager.extentionsDirectory() + QLatin1Char('/') + WebStoreA).symLinkTarget(),
              m_source + u"/Extensions/"_s + WebStoreA);
    const QString storage = u"Local Storage/chrome-extension_"_s + WebStoreA + u"_0.localstorage"_s;
    EXPECT_EQ(QFileInfo(appDefault(storage)).symLinkTarget(), m_source + QLatin1Char('/') + storage);
    // Storage was written for two extensions; a single entry means that the unpacked one's file
    // was left behind.
    EXPECT_EQ(QDir(appDefault(u"Local Storage"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
              1);
    const QString indexed = u"IndexedDB/chrome-extension_"_s + WebStoreB + u"_0.indexeddb.leveldb"_s;
    EXPECT_TRUE(QFileInfo(appDefault(indexed)).isSymLink());
    // Data items are real copies, not links, so what the app writes there does not reach the
    // browser's own profile. The folder is tested as well as the file, since LOG would also look
    // like a file through a linked folder.
    for (const QString& item : DataItems) {
        const QFileInfo copy(appDefault(item + u"/LOG"_s));
        EXPECT_TRUE(copy.isFile() && !QFileInfo(appDefault(item)).isSymLink()) << item.toStdString();
    }
    const QJsonDocument written =
        QJsonDocument::fromJson(TestEnvironment::readFile(appDefault("Secure Preferences")));
    // The preferences are written as they were loaded, including the records of extensions that
    // were not linked.
    EXPECT_EQ(written.object().toVariantMap(), *m_manager.preferenceJson());
}

TEST_F(ProfileImportTest, AMissingDataItemEndsTheCopyWithAnError)
{
    loadSource();
    // Only the last item goes missing, so the links and the earlier items come first and remain: a
    // failed copy is not rolled back.
    QDir(m_source + u"/Shortcuts"_s).removeRecursively();
    EXPECT_NE(m_manager.copyExctentions(), std::nullopt);
    EXPECT_TRUE(QFileInfo(appDefault(u"Extension State"_s)).isDir()) << "the earlier items are copied";
    EXPECT_EQ(linkedExtensions().size(), 2);
}

TEST_F(ProfileImportTest, AHostileSourceProfileKeyCopiesNothing)
{
    // Preferences are loaded under the proper key first. They are still in memory when the key
    // changes, so the copy cannot fail merely for want of them.
    loadSource();
    // A key that leads from the data folder to a folder holding the same items.
    QDir().rename(m_source, TestEnvironment::home() + u"/x"_s);
    // From .config/google-chrome below the home, "../../x" leads to x in the home, where the whole
    // profile has just been moved. A manager that simply joined the paths would find everything it
    // needs and copy it.
    m_manager.setCurrentProfileKey(u"../../x"_s);
    EXPECT_NE(m_manager.copyExctentions(), std::nullopt);
    // copyFromFolder is called directly as well, so it must refuse the key itself and not lean on
    // copyExctentions.
    EXPECT_NE(m_manager.copyFromFolder(u"Local Storage"_s, WebStoreA), std::nullopt);
    EXPECT_TRUE(linkedExtensions().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(appDefault(u"Secure Preferences"_s)));
    EXPECT_FALSE(QFileInfo::exists(appDefault(u"Shortcuts"_s)));
}

TEST_F(ProfileImportTest, TickedProfilesAreCopiedAndListedInLocalState)
{
    QList<Profile> users;
    // The last entry is ticked, so its key alone must keep it out; Profile 2 has a harmless key
    // and is kept out by its tick.
    for (const auto& [key, name, tick] :
         std::vector<std::tuple<QString, QString, bool>>{{u"Default"_s, u"Personal"_s, true},
                                                         {u"Profile 1"_s, u"Work"_s, true},
                                                         {u"Profile 2"_s, u"Unticked"_s, false},
                                                         {u"../../x"_s, u"Hostile"_s, true}}) {
        Profile profile;
        profile.setProfileKey(key);
        profile.setProfileName(name);
        profile.setUserDict(infoCacheEntry(name));
        profile.setShouldImport(tick);
        users << profile;
    }
    // This is where "../../x" leads from the data folder, so the source to copy does exist.
    TestEnvironment::writeFile(TestEnvironment::home() + u"/x/Secret"_s, "s");
    // The source Default has a file the app's Default holds already (the chosen extensions'
    // preferences) and a folder the app has too.
    TestEnvironment::writeFile(m_data + u"/Default/Secure Preferences"_s, "the browser's own");
    TestEnvironment::writeFile(m_data + u"/Default/Local Storage/leveldb/CURRENT"_s, "data");
    // Stands for the file that is already in the app's Default when profiles are copied. Its text
    // differs from the browser's, so an overwrite would be noticed.
    TestEnvironment::writeFile(m_manager.defaultUserDirectory() + u"/Secure Preferences"_s, "the app's own");
    m_manager.setUsersArray(users);
    LogCapture log;
    m_manager.createProfiles();

    const QString profile = m_manager.profileDirectory();
    EXPECT_TRUE(QFileInfo(profile + u"/Profile 1/Secure Preferences"_s).isFile());
    // A ticked Default is copied into the app's own Default, which keeps what it holds.
    EXPECT_TRUE(QFileInfo(profile + u"/Default/Preferences"_s).isFile());
    // Both sides have a Local Storage folder, so the copy has to merge into it: skipping folders
    // that exist would lose this nested file.
    EXPECT_EQ(TestEnvironment::readFile(profile + u"/Default/Local Storage/leveldb/CURRENT"_s), "data");
    EXPECT_EQ(TestEnvironment::readFile(profile + u"/Default/Secure Preferences"_s), "the app's own");
    EXPECT_FALSE(QFileInfo::exists(profile + u"/Profile 2"_s));
    EXPECT_FALSE(QFileInfo::exists(profile + u"/x"_s));
    // Seen from the bundle's Contents/Profile, the key leads to x directly inside Work.app, so
    // this looks at the place a joined target path would have reached.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(profile + u"/../../x"_s)));

    const QVariantMap localState =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + u"/Local State"_s))
            .object()
            .toVariantMap();
    // The whole document is compared, so last_used from the source Local State must not appear,
    // nor the unticked or the climbing key.
    const QVariantMap expected{
        {u"profile"_s, QVariantMap{{u"info_cache"_s, QVariantMap{{u"Default"_s, infoCacheEntry("Personal")},
                                                                 {u"Profile 1"_s, infoCacheEntry("Work")}}}}},
        {u"fre"_s, QVariantMap{{u"has_user_seen_fre"_s, true}}},
    };
    EXPECT_EQ(localState, expected);
    EXPECT_TRUE(log.contains(u"profile IMPORT:Work "_s));
    EXPECT_TRUE(log.contains(u"profileToCopyPath:%1 "_s.arg(m_source)));
    EXPECT_FALSE(log.contains(u"profile IMPORT:Unticked "_s));
}

// No users array is set here. Local State is still written, with an info_cache that is present but
// empty.
TEST_F(ProfileImportTest, WithoutTickedProfilesLocalStateHasAnEmptyCache)
{
    m_manager.createProfiles();
    const QByteArray text = TestEnvironment::readFile(m_manager.profileDirectory() + u"/Local State"_s);
    EXPECT_EQ(QJsonDocument::fromJson(text).object().toVariantMap(),
              (QVariantMap{{u"profile"_s, QVariantMap{{u"info_cache"_s, QVariantMap{}}}},
                           {u"fre"_s, QVariantMap{{u"has_user_seen_fre"_s, true}}}}));
}

} // namespace
