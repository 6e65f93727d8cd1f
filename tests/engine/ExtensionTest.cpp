#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/ApplicationManager.h"
#include "engine/VKWhiteListPatterns.h"

#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString ManifestPath =
    QStringLiteral("/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json");

class ExtensionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        useBundle(TestEnvironment::home() + QStringLiteral("/Apps/Mail Box.app"));
    }

    /// Points the generator at a bundle whose Resources and Profile folders exist.
    void useBundle(const QString& bundle)
    {
        m_bundle = bundle;
        m_manager.setResourceDirectory(bundle + QStringLiteral("/Contents/Resources"));
        m_manager.setProfileDirectory(bundle + QStringLiteral("/Contents/Profile"));
        QDir().mkpath(m_manager.resourceDirectory());
        QDir().mkpath(m_manager.profileDirectory());
    }

    void useTabs(const QStringList& addresses)
    {
        VKTabListPtr tabs = makeTabList();
        for (const QString& address : addresses)
            tabs->append(VKTabModel::initWithUrlString(address));
        m_manager.setTabsList(tabs);
        m_manager.setNeedTab(true);
    }

    QStringList ruleList() const
    {
        return m_manager.getWhiteListOptions().value(QStringLiteral("rule_list")).toStringList();
    }

    QByteArray resource(const QString& name) const
    {
        return TestEnvironment::readFile(m_manager.resourceDirectory() + QLatin1Char('/') + name);
    }

    ApplicationManager m_manager;
    QString m_bundle;
};

struct RuleCase
{
    const char* name;
    const char* address;
    const char* rule;
};

void PrintTo(const RuleCase& value, std::ostream* out)
{
    *out << value.name;
}

class AllowRuleTest : public ExtensionTest, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P(AllowRuleTest, OneAddressGivesOneRule)
{
    m_manager.setAppURL(QString::fromUtf8(GetParam().address));
    EXPECT_EQ(ruleList(), QStringList{QString::fromUtf8(GetParam().rule)});
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AllowRuleTest,
    ::testing::Values(
        RuleCase{"SecondLevelDomain", "https://example.com", "example.com"},
        RuleCase{"ThreeLabels", "http://www.example.com", "example.com"},
        RuleCase{"ThreeLabelsWithPath", "https://mail.example.com/inbox/today", "example.com/inbox/today"},
        RuleCase{"TwoLabelSuffix", "https://bbc.co.uk", "co.uk"},
        RuleCase{"NoDotsWithPort", "http://localhost:8080/app", "localhost:8080/app"},
        RuleCase{"DotsInPathOnly", "https://example.com/index.html?v=2", "example.com/index.html?v=2"},
        RuleCase{"DotsInQueryOnly", "https://example.com?next=a.b.c", "example.com?next=a.b.c"},
        RuleCase{"DotsInFragmentOnly", "https://example.com#x.y.z", "example.com#x.y.z"},
        RuleCase{"DeepHostWithPathDots", "https://a.b.example.com/v1.2/x.js", "b.example.com/v1.2/x.js"},
        RuleCase{"SchemeLater", "http://example.com/?u=https://other.org", "example.com/?u=other.org"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST_F(ExtensionTest, CompanionSitesFollowEveryAddressRule)
{
    const auto patterns = VKWhiteListPatterns::patterns();
    ASSERT_EQ(patterns.size(), 1);
    const QString mail = patterns.firstKey();
    const QStringList signIn = patterns.first();

    useTabs({QStringLiteral("https://www.") + mail, QStringLiteral("https://example.com")});
    EXPECT_EQ(ruleList(), QStringList({mail, QStringLiteral("example.com")}) + signIn);
}

TEST_F(ExtensionTest, TabsAreUsedOnlyForATabbedApp)
{
    m_manager.setAppURL(QStringLiteral("https://single.example.org"));
    useTabs({QStringLiteral("https://tab.example.com")});
    m_manager.setNeedTab(false);
    EXPECT_EQ(ruleList(), QStringList{QStringLiteral("example.org")});

    m_manager.setNeedTab(true);
    m_manager.setTabsList(makeTabList());
    EXPECT_EQ(ruleList(), QStringList{QStringLiteral("example.org")})
        << "an empty tab list falls back to the address";
}

struct DataCase
{
    const char* name;
    bool allowList;
    QList<const char*> tabs; // empty: a single-site app
    const char* golden;
};

void PrintTo(const DataCase& value, std::ostream* out)
{
    *out << value.name;
}

class DataJsonTest : public ExtensionTest, public ::testing::WithParamInterface<DataCase>
{
};

TEST_P(DataJsonTest, MatchesTheGoldenFile)
{
    const DataCase& data = GetParam();
    m_manager.setIsWhitelistingEnabled(data.allowList);
    m_manager.setAppURL(QStringLiteral("https://www.example.com"));
    if (!data.tabs.isEmpty()) {
        QStringList tabs;
        for (const char* tab : data.tabs)
            tabs << QString::fromUtf8(tab);
        useTabs(tabs);
    }
    m_manager.copyExtension(QStringLiteral("unused"));

    const QByteArray golden = TestEnvironment::readFile(
        TestEnvironment::dataPath(QStringLiteral("engine/") + QLatin1String(data.golden)));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(resource(QStringLiteral("data.json")).toStdString(), golden.trimmed().toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Options, DataJsonTest,
    ::testing::Values(DataCase{"AllowListOn", true, {}, "data-allow-on.json"},
                      DataCase{"AllowListOff", false, {}, "data-allow-off.json"},
                      DataCase{
                          "Subdomains",
                          true,
                          {"https://docs.example.com", "https://news.bbc.co.uk", "https://a.b.c.example.net"},
                          "data-subdomains.json"},
                      DataCase{"SchemesAndPaths",
                               true,
                               {"http://www.example.com/index.html?v=2", "https://example.org/a/b",
                                "example.com/index.html?v=2", "http://localhost:3000/x",
                                "https://www.example.com/index.html?v=2"},
                               "data-schemes-paths.json"}),
    [](const ::testing::TestParamInfo<DataCase>& info) { return std::string(info.param.name); });

TEST_F(ExtensionTest, CopyExtensionWritesEveryFileUnderItsTargetName)
{
    m_manager.copyExtension(QString());

    const QString folder = m_manager.resourceDirectory() + QStringLiteral("/Tessavine_Extension");
    const QString source = TestEnvironment::buildBundlePath() +
                           QStringLiteral("/Contents/Resources/extension.bundle/Tessavine_Extension");
    const QList<std::pair<const char*, const char*>> files{{"background.000", "background.js"},
                                                           {"offscreen.html", "offscreen.html"},
                                                           {"offscreen.js", "offscreen.js"},
                                                           {"rules_1.json", "rules_1.json"},
                                                           {"content.000", "content.js"},
                                                           {"icon_16x16.png", "icon_16x16.png"},
                                                           {"icon_32x32.png", "icon_32x32.png"},
                                                           {"icon_128x128.png", "icon_128x128.png"},
                                                           {"manifest.json", "manifest.json"},
                                                           {"options.html", "options.html"},
                                                           {"options.000", "options.js"},
                                                           {"shared.000", "shared.js"},
                                                           {"style.css", "style.css"}};
    for (const auto& [from, to] : files) {
        const QByteArray expected =
            TestEnvironment::readFile(source + QLatin1Char('/') + QLatin1String(from));
        EXPECT_FALSE(expected.isEmpty()) << from;
        EXPECT_EQ(TestEnvironment::readFile(folder + QLatin1Char('/') + QLatin1String(to)), expected) << to;
    }
    EXPECT_EQ(TestEnvironment::readFile(folder + QStringLiteral("/nativeHost.js")),
              QByteArray("export var nativeHost = 'com.quenzel.tessavine.helper';"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), files.size() + 1);

    EXPECT_EQ(resource(QStringLiteral("tessavinemessaginghost")), QByteArray(TestMainBundle::HostContent));
    struct stat host = {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(m_manager.resourceDirectory() + QStringLiteral("/tessavinemessaginghost"))
                   .constData(),
               &host),
        0);
    EXPECT_EQ(host.st_mode & 07777, 0755u);
    EXPECT_TRUE(QFileInfo(m_bundle + ManifestPath).isFile());
}

TEST_F(ExtensionTest, ExistingFilesAreNotReplaced)
{
    const QString folder = m_manager.resourceDirectory() + QStringLiteral("/Tessavine_Extension");
    TestEnvironment::writeFile(folder + QStringLiteral("/background.js"), "mine");
    TestEnvironment::writeFile(m_manager.resourceDirectory() + QStringLiteral("/tessavinemessaginghost"),
                               "old host");

    m_manager.copyExtension(QString());
    m_manager.configureNativeMessaging();
    EXPECT_EQ(TestEnvironment::readFile(folder + QStringLiteral("/background.js")), QByteArray("mine"));
    EXPECT_EQ(resource(QStringLiteral("tessavinemessaginghost")), QByteArray("old host"));
    EXPECT_FALSE(resource(QStringLiteral("data.json")).isEmpty());
}

TEST_F(ExtensionTest, ManifestNamesTheHostByItsAbsolutePathForAnyFolderName)
{
    useBundle(TestEnvironment::home() + QStringLiteral("/My \"Apps\" \\ here/Mail Box.app"));
    LogCapture log;
    m_manager.configureNativeMessaging();

    const QString host = m_manager.resourceDirectory() + QStringLiteral("/tessavinemessaginghost");
    EXPECT_TRUE(
        log.contains(QStringLiteral("📡 Native messaging configured: manifest at %1, binary at %2")
                         .arg(m_manager.profileDirectory() + QStringLiteral("/NativeMessagingHosts"), host)));

    QJsonParseError error;
    const QJsonDocument manifest =
        QJsonDocument::fromJson(TestEnvironment::readFile(m_bundle + ManifestPath), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(manifest.object().value(QStringLiteral("path")).toString(), host);
    EXPECT_EQ(manifest.object().value(QStringLiteral("name")).toString(),
              QStringLiteral("com.quenzel.tessavine.helper"));
    EXPECT_EQ(manifest.object().value(QStringLiteral("type")).toString(), QStringLiteral("stdio"));
    EXPECT_TRUE(QFileInfo(host).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(m_manager.resourceDirectory() + QStringLiteral("/Tessavine_Extension")));
    EXPECT_FALSE(QFileInfo::exists(m_manager.resourceDirectory() + QStringLiteral("/data.json")));
}

TEST_F(ExtensionTest, MissingTemplateAndHostLeaveNothingBehind)
{
    const QString empty = TestEnvironment::home() + QStringLiteral("/Empty.app");
    QDir().mkpath(empty + QStringLiteral("/Contents/Resources"));
    MainBundle::setBundlePathOverride(empty);

    m_manager.copyExtension(QString());
    m_manager.configureNativeMessaging();
    EXPECT_FALSE(QFileInfo::exists(m_bundle + ManifestPath));
    EXPECT_FALSE(
        QFileInfo::exists(m_manager.resourceDirectory() + QStringLiteral("/tessavinemessaginghost")));
    EXPECT_TRUE(QFileInfo::exists(m_manager.resourceDirectory() +
                                  QStringLiteral("/Tessavine_Extension/nativeHost.js")));
    EXPECT_FALSE(resource(QStringLiteral("data.json")).isEmpty());
}

TEST_F(ExtensionTest, JsonOfWhatCannotBeSerialisedIsAnEmptyList)
{
    LogCapture log;
    EXPECT_EQ(ApplicationManager::jsonStringWithData(
                  QVariantMap{{QStringLiteral("image"), QImage(1, 1, QImage::Format_RGB32)}}),
              QStringLiteral("[]"));
    EXPECT_EQ(ApplicationManager::jsonStringWithData(QStringLiteral("text")), QStringLiteral("[]"));
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(
        log.lines().first().startsWith(QStringLiteral("-[ApplicationManager jsonStringWithData:]: error: ")));

    EXPECT_EQ(ApplicationManager::jsonStringWithData(QVariantList{1, QStringLiteral("a/b"), true}),
              QStringLiteral(R"([1,"a/b",true])"));
}

/// The id a Chromium-family browser gives an unpacked extension with a "key": the first 16
/// bytes of the SHA-256 of the public key, each hexadecimal digit written as 'a' to 'p'.
QString extensionId(const QByteArray& publicKeyDer)
{
    const QByteArray hex =
        QCryptographicHash::hash(publicKeyDer, QCryptographicHash::Sha256).toHex().left(32);
    QString id;
    for (const char digit : hex)
        id += QLatin1Char(char('a' + QByteArray(1, digit).toInt(nullptr, 16)));
    return id;
}

TEST_F(ExtensionTest, ExtensionIdFromTheKeyIsTheAllowedOrigin)
{
    const QString resources =
        TestEnvironment::buildBundlePath() + QStringLiteral("/Contents/Resources/extension.bundle");
    const QJsonObject extension =
        QJsonDocument::fromJson(
            TestEnvironment::readFile(resources + QStringLiteral("/Tessavine_Extension/manifest.json")))
            .object();
    EXPECT_EQ(extension.value(QStringLiteral("manifest_version")).toInt(), 3);
    EXPECT_TRUE(
        extension.value(QStringLiteral("permissions")).toArray().contains(QStringLiteral("nativeMessaging")));
    const QByteArray key =
        QByteArray::fromBase64(extension.value(QStringLiteral("key")).toString().toLatin1());
    ASSERT_GT(key.size(), 200) << "a DER-encoded RSA public key";

    const QJsonObject host =
        QJsonDocument::fromJson(
            TestEnvironment::readFile(resources + QStringLiteral("/com.quenzel.tessavine.helper.json")))
            .object();
    EXPECT_EQ(host.value(QStringLiteral("allowed_origins")).toArray(),
              QJsonArray{QStringLiteral("chrome-extension://%1/").arg(extensionId(key))});
}

} // namespace
