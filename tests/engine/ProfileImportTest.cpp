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

namespace {

const QString WebStoreA = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
const QString WebStoreB = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
const QString Unpacked = QStringLiteral("cccccccccccccccccccccccccccccccc");

const QStringList DataItems{QStringLiteral("Extension Rules"), QStringLiteral("Local Extension Settings"),
                            QStringLiteral("Sync Extension Settings"), QStringLiteral("Extension State"),
                            QStringLiteral("Shortcuts")};

QByteArray json(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson();
}

QVariantMap infoCacheEntry(const QString& name)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("avatar_icon"), QStringLiteral("chrome://theme/IDR_1")}};
}

/// An installed browser's data folder below the (test's) real home: two profiles, the second
/// with two web-store extensions, an unpacked one, one under a hostile identifier, their
/// stored data and the extension data items.
class ProfileImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_data = TestEnvironment::home() + QStringLiteral("/.config/google-chrome");
        m_source = m_data + QStringLiteral("/Profile 1");

        const QVariantMap localState{
            {QStringLiteral("profile"),
             QVariantMap{{QStringLiteral("info_cache"),
                          QVariantMap{{QStringLiteral("Default"), infoCacheEntry("Personal")},
                                      {QStringLiteral("Profile 1"), infoCacheEntry("Work")}}},
                         {QStringLiteral("last_used"), QStringLiteral("Profile 1")}}}};
        TestEnvironment::writeFile(m_data + QStringLiteral("/Local State"), json(localState));
        TestEnvironment::writeFile(m_data + QStringLiteral("/Default/Preferences"), "{}");

        auto record = [](bool fromWebStore) {
            return QVariantMap{{QStringLiteral("from_webstore"), fromWebStore}, {QStringLiteral("state"), 1}};
        };
        const QVariantMap preferences{
            {QStringLiteral("extensions"),
             QVariantMap{
                 {QStringLiteral("settings"),
                  QVariantMap{{WebStoreA, record(true)},
                              {WebStoreB, record(true)},
                              {Unpacked, record(false)},
                              {QStringLiteral("../../x"), record(true)},
                              {QStringLiteral("dddddddddddddddddddddddddddddddd"),
                               QVariantMap{{QStringLiteral("from_webstore"), QStringLiteral("true")}}}}}}},
            {QStringLiteral("protection"), QVariantMap{{QStringLiteral("macs"), QVariantMap{}}}},
        };
        TestEnvironment::writeFile(m_source + QStringLiteral("/Secure Preferences"), json(preferences));
        for (const QString& id : {WebStoreA, WebStoreB, Unpacked})
            TestEnvironment::writeFile(
                m_source + QStringLiteral("/Extensions/") + id + QStringLiteral("/1.0/manifest.json"), "{}");
        TestEnvironment::writeFile(m_source + QStringLiteral("/Local Storage/chrome-extension_") + WebStoreA +
                                       QStringLiteral("_0.localstorage"),
                                   "a");
        TestEnvironment::writeFile(m_source + QStringLiteral("/Local Storage/chrome-extension_") + Unpacked +
                                       QStringLiteral("_0.localstorage"),
                                   "c");
        TestEnvironment::writeFile(m_source + QStringLiteral("/IndexedDB/chrome-extension_") + WebStoreB +
                                       QStringLiteral("_0.indexeddb.leveldb/CURRENT"),
                                   "b");
        for (const QString& item : DataItems)
            TestEnvironment::writeFile(m_source + QLatin1Char('/') + item + QStringLiteral("/LOG"),
                                       item.toUtf8());

        useBundle(TestEnvironment::home() + QStringLiteral("/Apps/Work.app"));
    }

    void useBundle(const QString& bundle)
    {
        const QString profile = bundle + QStringLiteral("/Contents/Profile");
        m_manager.setProfileDirectory(profile);
        m_manager.setDefaultUserDirectory(profile + QStringLiteral("/Default"));
        m_manager.setExtentionsDirectory(profile + QStringLiteral("/Default/Extensions"));
        for (const char* folder : {"/Default/Extensions", "/Default/IndexedDB", "/Default/Local Storage"})
            QDir().mkpath(profile + QLatin1String(folder));
    }

    QString appDefault(const QString& relative) const
    {
        return m_manager.defaultUserDirectory() + QLatin1Char('/') + relative;
    }

    /// Loads the source profile as the choosers do before a creation.
    void loadSource()
    {
        ASSERT_TRUE(m_manager.getProfilesFromPath(m_data + QStringLiteral("/Local State")));
        ASSERT_EQ(m_manager.currentProfileKey(), QStringLiteral("Profile 1"));
        ASSERT_TRUE(m_manager.getPreferenceJson());
    }

    QStringList linkedExtensions() const
    {
        return QDir(m_manager.extentionsDirectory())
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

    ApplicationManager m_manager;
    QString m_data;
    QString m_source;
};

TEST_F(ProfileImportTest, ProfilesAreReadOnceAndTheSourceProfileIsPicked)
{
    const std::optional<QVariantMap> profiles =
        m_manager.getProfilesFromPath(m_data + QStringLiteral("/Local State"));
    ASSERT_TRUE(profiles);
    EXPECT_EQ(profiles->value(QStringLiteral("info_cache")).toMap().keys(),
              (QStringList{QStringLiteral("Default"), QStringLiteral("Profile 1")}));
    EXPECT_EQ(m_manager.currentProfileKey(), QStringLiteral("Profile 1"));
    EXPECT_EQ(m_manager.getProfilesFromPath(QStringLiteral("/nowhere/Local State")), profiles)
        << "a later call returns the first result, whatever the path";
}

TEST_F(ProfileImportTest, SourceProfileChoice)
{
    struct Case
    {
        const char* label;
        QString presetKey;
        QVariantMap profile;
        QString expectKey;
    };
    const std::vector<Case> cases{
        {"last used",
         {},
         {{QStringLiteral("last_used"), QStringLiteral("Profile 1")}},
         QStringLiteral("Profile 1")},
        {"last active when nothing was used",
         {},
         {{QStringLiteral("last_active_profiles"),
           QVariantList{QStringLiteral("Default"), QStringLiteral("Profile 1")}}},
         QStringLiteral("Default")},
        {"a hostile last used key is absent",
         {},
         {{QStringLiteral("last_used"), QStringLiteral("../../x")},
          {QStringLiteral("last_active_profiles"), QVariantList{QStringLiteral("Profile 1")}}},
         QStringLiteral("Profile 1")},
        {"a key of the wrong type is absent", {}, {{QStringLiteral("last_used"), 5}}, QString()},
        {"a preset key with preferences stays",
         QStringLiteral("Profile 1"),
         {{QStringLiteral("last_used"), QStringLiteral("Default")}},
         QStringLiteral("Profile 1")},
        {"a preset key without preferences is replaced",
         QStringLiteral("Default"),
         {{QStringLiteral("last_used"), QStringLiteral("Profile 1")}},
         QStringLiteral("Profile 1")},
    };
    for (const Case& c : cases) {
        TestEnvironment::writeFile(m_data + QStringLiteral("/Local State"),
                                   json({{QStringLiteral("profile"), c.profile}}));
        ApplicationManager manager;
        manager.setCurrentProfileKey(c.presetKey);
        ASSERT_TRUE(manager.getProfilesFromPath(m_data + QStringLiteral("/Local State"))) << c.label;
        EXPECT_EQ(manager.currentProfileKey(), c.expectKey) << c.label;
    }
}

TEST_F(ProfileImportTest, UnreadableOrMalformedLocalState)
{
    {
        AlertRecorder alerts;
        LogCapture log;
        EXPECT_FALSE(m_manager.getProfilesFromPath(m_data + QStringLiteral("/Missing State")));
        EXPECT_TRUE(log.contains(QStringLiteral("Chrome profile not readable")));
        EXPECT_TRUE(
            log.contains(QStringLiteral("Could not read data from :%1").arg(m_data + "/Missing State")));
        EXPECT_TRUE(alerts.alerts().isEmpty()) << "the alert waits for the main queue";
        QCoreApplication::processEvents();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Tessavine Error"));
        EXPECT_TRUE(alerts.alerts().first().informativeText.startsWith(
            QStringLiteral("Chrome profile can't be loaded. ")));
    }
    for (const QByteArray& text : {QByteArray("not json"), QByteArray("[1, 2]")}) {
        TestEnvironment::writeFile(m_data + QStringLiteral("/Local State"), text);
        LogCapture log;
        ApplicationManager manager;
        EXPECT_FALSE(manager.getProfilesFromPath(m_data + QStringLiteral("/Local State")))
            << text.constData();
        EXPECT_TRUE(log.lines().filter(QStringLiteral("error:")).size() == 1) << text.constData();
    }
    TestEnvironment::writeFile(m_data + QStringLiteral("/Local State"),
                               R"({"profile": ["not", "a", "dictionary"]})");
    ApplicationManager manager;
    EXPECT_FALSE(manager.getProfilesFromPath(m_data + QStringLiteral("/Local State")))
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
    const std::vector<Case> cases{
        {0, QStringLiteral("Profile 1"),
         home + QStringLiteral("/.config/google-chrome/Profile 1/Secure Preferences")},
        {2, QStringLiteral("Default"),
         home + QStringLiteral("/.config/BraveSoftware/Brave-Browser/Default/Secure Preferences")},
        {4, QStringLiteral("Profile 1"), home + QStringLiteral("/.config/opera//Secure Preferences")},
        {5, QStringLiteral("Default"), home + QStringLiteral("/.config/chromium/Default/Secure Preferences")},
        {9, QStringLiteral("Default"),
         home + QStringLiteral("/.config/google-chrome/Default/Secure Preferences")},
        {0, QStringLiteral("../../x"), QString()},
        {0, QStringLiteral(".."), QString()},
        {0, QString(), QString()},
    };
    for (const Case& c : cases) {
        m_manager.setApplicationType(c.kind);
        EXPECT_EQ(m_manager.getPreferencePath(c.key), c.expect) << c.kind << " " << c.key.toStdString();
    }
}

TEST_F(ProfileImportTest, UnreadablePreferencesKeepTheLoadedOnesAndNonObjectsClearThem)
{
    loadSource();
    const QString path = m_source + QStringLiteral("/Secure Preferences");
    QFile::remove(path);
    {
        LogCapture log;
        EXPECT_FALSE(m_manager.getPreferenceJson());
        EXPECT_TRUE(m_manager.preferenceJson()) << "an unreadable file keeps what was loaded";
        EXPECT_TRUE(log.contains(QStringLiteral("Chrome preferences not found at path: %1").arg(path)));
        EXPECT_TRUE(log.contains(QStringLiteral("could not read data from:%1").arg(path)));
    }
    TestEnvironment::writeFile(path, "[]");
    EXPECT_FALSE(m_manager.getPreferenceJson());
    EXPECT_FALSE(m_manager.preferenceJson()) << "a document of the wrong type is absent";
}

TEST_F(ProfileImportTest, WebStoreExtensionsAreLinkedWithTheirData)
{
    loadSource();
    EXPECT_EQ(m_manager.copyExctentions(), std::nullopt);

    EXPECT_EQ(linkedExtensions(), (QStringList{WebStoreA, WebStoreB}))
        << "neither the unpacked extension nor a hostile or mistyped identifier";
    EXPECT_EQ(QFileInfo(m_manager.extentionsDirectory() + QLatin1Char('/') + WebStoreA).symLinkTarget(),
              m_source + QStringLiteral("/Extensions/") + WebStoreA);
    const QString storage =
        QStringLiteral("Local Storage/chrome-extension_") + WebStoreA + QStringLiteral("_0.localstorage");
    EXPECT_EQ(QFileInfo(appDefault(storage)).symLinkTarget(), m_source + QLatin1Char('/') + storage);
    EXPECT_EQ(QDir(appDefault(QStringLiteral("Local Storage")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                  .size(),
              1);
    const QString indexed =
        QStringLiteral("IndexedDB/chrome-extension_") + WebStoreB + QStringLiteral("_0.indexeddb.leveldb");
    EXPECT_TRUE(QFileInfo(appDefault(indexed)).isSymLink());
    for (const QString& item : DataItems) {
        const QFileInfo copy(appDefault(item + QStringLiteral("/LOG")));
        EXPECT_TRUE(copy.isFile() && !QFileInfo(appDefault(item)).isSymLink()) << item.toStdString();
    }
    const QJsonDocument written =
        QJsonDocument::fromJson(TestEnvironment::readFile(appDefault("Secure Preferences")));
    EXPECT_EQ(written.object().toVariantMap(), *m_manager.preferenceJson());
}

TEST_F(ProfileImportTest, AMissingDataItemEndsTheCopyWithAnError)
{
    loadSource();
    QDir(m_source + QStringLiteral("/Shortcuts")).removeRecursively();
    EXPECT_NE(m_manager.copyExctentions(), std::nullopt);
    EXPECT_TRUE(QFileInfo(appDefault(QStringLiteral("Extension State"))).isDir())
        << "the earlier items are copied";
    EXPECT_EQ(linkedExtensions().size(), 2);
}

TEST_F(ProfileImportTest, AHostileSourceProfileKeyCopiesNothing)
{
    loadSource();
    // A key that leads from the data folder to a folder holding the same items.
    QDir().rename(m_source, TestEnvironment::home() + QStringLiteral("/x"));
    m_manager.setCurrentProfileKey(QStringLiteral("../../x"));
    EXPECT_NE(m_manager.copyExctentions(), std::nullopt);
    EXPECT_NE(m_manager.copyFromFolder(QStringLiteral("Local Storage"), WebStoreA), std::nullopt);
    EXPECT_TRUE(linkedExtensions().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(appDefault(QStringLiteral("Secure Preferences"))));
    EXPECT_FALSE(QFileInfo::exists(appDefault(QStringLiteral("Shortcuts"))));
}

TEST_F(ProfileImportTest, TickedProfilesAreCopiedAndListedInLocalState)
{
    QList<Profile> users;
    for (const auto& [key, name, tick] : std::vector<std::tuple<QString, QString, bool>>{
             {QStringLiteral("Default"), QStringLiteral("Personal"), true},
             {QStringLiteral("Profile 1"), QStringLiteral("Work"), true},
             {QStringLiteral("Profile 2"), QStringLiteral("Unticked"), false},
             {QStringLiteral("../../x"), QStringLiteral("Hostile"), true}}) {
        Profile profile;
        profile.setProfileKey(key);
        profile.setProfileName(name);
        profile.setUserDict(infoCacheEntry(name));
        profile.setShouldImport(tick);
        users << profile;
    }
    TestEnvironment::writeFile(TestEnvironment::home() + QStringLiteral("/x/Secret"), "s");
    m_manager.setUsersArray(users);
    LogCapture log;
    m_manager.createProfiles();

    const QString profile = m_manager.profileDirectory();
    EXPECT_TRUE(QFileInfo(profile + QStringLiteral("/Profile 1/Secure Preferences")).isFile());
    EXPECT_FALSE(QFileInfo::exists(profile + QStringLiteral("/Default/Preferences")))
        << "the app's own Default stays as it is";
    EXPECT_FALSE(QFileInfo::exists(profile + QStringLiteral("/Profile 2")));
    EXPECT_FALSE(QFileInfo::exists(profile + QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(profile + QStringLiteral("/../../x"))));

    const QVariantMap localState =
        QJsonDocument::fromJson(TestEnvironment::readFile(profile + QStringLiteral("/Local State")))
            .object()
            .toVariantMap();
    const QVariantMap expected{
        {QStringLiteral("profile"),
         QVariantMap{{QStringLiteral("info_cache"),
                      QVariantMap{{QStringLiteral("Default"), infoCacheEntry("Personal")},
                                  {QStringLiteral("Profile 1"), infoCacheEntry("Work")}}}}},
        {QStringLiteral("fre"), QVariantMap{{QStringLiteral("has_user_seen_fre"), true}}},
    };
    EXPECT_EQ(localState, expected);
    EXPECT_TRUE(log.contains(QStringLiteral("profile IMPORT:Work ")));
    EXPECT_TRUE(log.contains(QStringLiteral("profileToCopyPath:%1 ").arg(m_source)));
    EXPECT_FALSE(log.contains(QStringLiteral("profile IMPORT:Unticked ")));
}

TEST_F(ProfileImportTest, WithoutTickedProfilesLocalStateHasAnEmptyCache)
{
    m_manager.createProfiles();
    const QByteArray text =
        TestEnvironment::readFile(m_manager.profileDirectory() + QStringLiteral("/Local State"));
    EXPECT_EQ(
        QJsonDocument::fromJson(text).object().toVariantMap(),
        (QVariantMap{{QStringLiteral("profile"), QVariantMap{{QStringLiteral("info_cache"), QVariantMap{}}}},
                     {QStringLiteral("fre"), QVariantMap{{QStringLiteral("has_user_seen_fre"), true}}}}));
}

} // namespace
