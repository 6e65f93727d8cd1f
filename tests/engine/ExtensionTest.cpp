/*
 * Checks the browser-side files that ApplicationManager generates for an app bundle: the
 * allow-list rules, data.json, the extension folder, the messaging host and its manifest. The
 * fixture aims one manager at a bundle under the test home, and each test that needs an address,
 * tabs or flags sets them before it asks for rules or calls copyExtension or
 * configureNativeMessaging. Rule derivation is tested in memory through getWhiteListOptions, while
 * the file tests read back what landed on disk. The last test compares the two shipped templates
 * with each other, since the extension's key must agree with the origin the host manifest allows.
 */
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

using namespace Qt::StringLiterals;

namespace {

// Relative to the bundle root, so it is joined to m_bundle. It runs through Contents/Profile, the
// folder given to setProfileDirectory, and the file name is the host's "name" value plus .json.
const QString ManifestPath = u"/Contents/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"_s;

class ExtensionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset has to come before useBundle, which creates its folders under home().
        TestEnvironment::resetHome();
        TestMainBundle::install();
        useBundle(TestEnvironment::home() + u"/Apps/Mail Box.app"_s);
    }

    /// Points the generator at a bundle whose Resources and Profile folders exist.
    void useBundle(const QString& bundle)
    {
        // Kept so that tests can find the manifest by its path in the bundle. A second call moves
        // the manager to the new bundle but leaves the earlier folders on disk.
        m_bundle = bundle;
        m_manager.setResourceDirectory(bundle + u"/Contents/Resources"_s);
        m_manager.setProfileDirectory(bundle + u"/Contents/Profile"_s);
        QDir().mkpath(m_manager.resourceDirectory());
        QDir().mkpath(m_manager.profileDirectory());
    }

    // Replaces the tab list and also switches the manager to tabbed mode, so a test that wants
    // tabs present but ignored must call setNeedTab(false) afterwards.
    void useTabs(const QStringList& addresses)
    {
        VKTabListPtr tabs = makeTabList();
        for (const QString& address : addresses)
            tabs->append(VKTabModel::initWithUrlString(address));
        m_manager.setTabsList(tabs);
        m_manager.setNeedTab(true);
    }

    // Computed from the manager's current settings without writing files. The order is kept, so
    // comparisons check sequence as well as content.
    QStringList ruleList() const
    {
        return m_manager.getWhiteListOptions().value(u"rule_list"_s).toStringList();
    }

    QByteArray resource(const QString& name) const
    {
        return TestEnvironment::readFile(m_manager.resourceDirectory() + QLatin1Char('/') + name);
    }

    ApplicationManager m_manager;
    QString m_bundle;
};

// One address and the single rule expected from it. The name becomes part of the test's name, so
// it must be unique in the table and use just letters, digits and underscores.
struct RuleCase
{
    const char* name;
    const char* address;
    const char* rule;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// RuleCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const RuleCase& value, std::ostream* out)
{
    *out << value.name;
}

class AllowRuleTest : public ExtensionTest, public ::testing::WithParamInterface<RuleCase>
{
};

// No tabs are set here, so the rule comes from the app address alone. Comparing whole lists also
// fails the test if an extra rule appears.
TEST_P(AllowRuleTest, OneAddressGivesOneRule)
{
    m_manager.setAppURL(QString::fromUtf8(GetParam().address));
    EXPECT_EQ(ruleList(), QStringList{QString::fromUtf8(GetParam().rule)});
}

// Schemes are removed wherever they occur, and a host of three or more labels loses its first one:
// a.b.example.com becomes b.example.com. Labels are counted without knowledge of public suffixes,
// hence bbc.co.uk gives co.uk. Dots in the path, query or fragment must not count, so
// example.com/index.html?v=2 is still a two-label host and stays whole. Port, path and query are
// carried into the rule.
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
        RuleCase{"SchemeLater", "http://example.com/?u=https://other.org", "example.com/?u=other.org"},
        // IP addresses and single labels name one machine: they stay whole.
        RuleCase{"IPv4WithPort", "http://192.168.1.20:8080/admin", "192.168.1.20:8080/admin"},
        RuleCase{"IPv4", "https://127.0.0.1", "127.0.0.1"},
        RuleCase{"IPv6", "http://[fe80::1]:8080/", "[fe80::1]:8080/"},
        RuleCase{"IPv6WithIPv4", "http://[::ffff:10.0.0.1]/x", "[::ffff:10.0.0.1]/x"},
        RuleCase{"SingleLabel", "http://nas/files.v2", "nas/files.v2"},
        RuleCase{"NumericLabelsOfADomain", "https://1.2.3.example.com", "2.3.example.com"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Companion patterns are appended after the rules of all tabs, not beside the tab that triggered
// them. With the matching tab first and example.com second, the expected order is the matching
// domain, example.com, then the companions.
TEST_F(ExtensionTest, CompanionSitesFollowEveryAddressRule)
{
    const auto patterns = VKWhiteListPatterns::patterns();
    // Must stop the test on failure, because firstKey() and first() are not valid on an empty map.
    // The expected list below also relies on there being one entry.
    ASSERT_EQ(patterns.size(), 1);
    const QString mail = patterns.firstKey();
    const QStringList signIn = patterns.first();

    useTabs({u"https://www."_s + mail, u"https://example.com"_s});
    EXPECT_EQ(ruleList(), QStringList({mail, u"example.com"_s}) + signIn);
}

TEST_F(ExtensionTest, TabsAreUsedOnlyForATabbedApp)
{
    m_manager.setAppURL(u"https://single.example.org"_s);
    useTabs({u"https://tab.example.com"_s});
    // Has to follow useTabs, which turns tabbed mode on. The tab list stays filled, so the result
    // shows that the flag decides and not the presence of tabs.
    m_manager.setNeedTab(false);
    EXPECT_EQ(ruleList(), QStringList{u"example.org"_s});

    m_manager.setNeedTab(true);
    m_manager.setTabsList(makeTabList());
    EXPECT_EQ(ruleList(), QStringList{u"example.org"_s}) << "an empty tab list falls back to the address";
}

// One set of options and the file holding the exact data.json text expected for it.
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

// Compares the text and not parsed JSON, so key order and spacing count too. An address is set in
// tabbed cases as well, where the tabs should take precedence.
TEST_P(DataJsonTest, MatchesTheGoldenFile)
{
    const DataCase& data = GetParam();
    m_manager.setIsWhitelistingEnabled(data.allowList);
    m_manager.setAppURL(u"https://www.example.com"_s);
    if (!data.tabs.isEmpty()) {
        QStringList tabs;
        for (const char* tab : data.tabs)
            tabs << QString::fromUtf8(tab);
        useTabs(tabs);
    }
    // The options must be set before this call, which writes data.json from them.
    m_manager.copyExtension(u"unused"_s);

    const QByteArray golden =
        TestEnvironment::readFile(TestEnvironment::dataPath(u"engine/"_s + QLatin1String(data.golden)));
    // An empty golden file would otherwise match an empty data.json and let the test pass without
    // checking anything.
    ASSERT_FALSE(golden.isEmpty());
    // Trimming applies to the golden file alone, so it may end in a newline while data.json itself
    // may not.
    EXPECT_EQ(resource(u"data.json"_s).toStdString(), golden.trimmed().toStdString());
}

// news.bbc.co.uk has four labels and so keeps bbc.co.uk, unlike the bare bbc.co.uk in the rule
// table. In SchemesAndPaths the first and last tabs differ just by scheme and reduce to the same
// rule, so that golden file also fixes how repeats come out.
INSTANTIATE_TEST_SUITE_P(
    Options, DataJsonTest,
    ::testing::Values(
        DataCase{"AllowListOn", true, {}, "data-allow-on.json"},
        DataCase{"AllowListOff", false, {}, "data-allow-off.json"},
        DataCase{"Subdomains",
                 true,
                 {"https://docs.example.com", "https://news.bbc.co.uk", "https://a.b.c.example.net"},
                 "data-subdomains.json"},
        DataCase{"SchemesAndPaths",
                 true,
                 {"http://www.example.com/index.html?v=2", "https://example.org/a/b",
                  "example.com/index.html?v=2", "http://localhost:3000/x",
                  "https://www.example.com/index.html?v=2"},
                 "data-schemes-paths.json"},
        DataCase{"OneMachine",
                 true,
                 {"192.168.1.20:8080", "http://127.0.0.1/", "http://[::1]:3000", "localhost", "nas"},
                 "data-one-machine.json"}),
    [](const ::testing::TestParamInfo<DataCase>& info) { return std::string(info.param.name); });

TEST_F(ExtensionTest, CopyExtensionWritesEveryFileUnderItsTargetName)
{
    m_manager.copyExtension(QString());

    const QString folder = m_manager.resourceDirectory() + u"/Tessavine_Extension"_s;
    const QString source =
        TestEnvironment::buildBundlePath() + u"/Contents/Resources/extension.bundle/Tessavine_Extension"_s;
    // Source name in the template, then name in the generated folder. The .000 scripts become .js
    // on the way and the other names stay the same. A file added to the template needs a row here,
    // or the count below fails.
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
        // Guards the comparison that follows: two empty reads would be equal and hide an absent
        // file.
        EXPECT_FALSE(expected.isEmpty()) << from;
        EXPECT_EQ(TestEnvironment::readFile(folder + QLatin1Char('/') + QLatin1String(to)), expected) << to;
    }
    // This file is generated, not copied. The name it exports must equal the "name" in the host
    // manifest, because the browser looks the host up by it.
    EXPECT_EQ(TestEnvironment::readFile(folder + u"/nativeHost.js"_s),
              QByteArray("export var nativeHost = 'com.quenzel.tessavine.helper';"));
    // The extra one is nativeHost.js: 13 copied files plus 1 make 14, so a stray file is caught.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), files.size() + 1);

    EXPECT_EQ(resource(u"tessavinemessaginghost"_s), QByteArray(TestMainBundle::HostContent));
    struct stat host = {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(m_manager.resourceDirectory() + u"/tessavinemessaginghost"_s).constData(),
               &host),
        0);
    // The mask drops the file-type bits and keeps the permission, set-id and sticky bits. The
    // browser starts the host as a program, so the execute bits matter.
    EXPECT_EQ(host.st_mode & 07777, 0755u);
    EXPECT_TRUE(QFileInfo(m_bundle + ManifestPath).isFile());
}

// Both the extension files and the host are planted before the calls, and their content must
// survive. configureNativeMessaging runs on its own as well, to show that a direct call also
// leaves the old host alone. data.json is still produced.
TEST_F(ExtensionTest, ExistingFilesAreNotReplaced)
{
    const QString folder = m_manager.resourceDirectory() + u"/Tessavine_Extension"_s;
    TestEnvironment::writeFile(folder + u"/background.js"_s, "mine");
    TestEnvironment::writeFile(m_manager.resourceDirectory() + u"/tessavinemessaginghost"_s, "old host");

    m_manager.copyExtension(QString());
    m_manager.configureNativeMessaging();
    EXPECT_EQ(TestEnvironment::readFile(folder + u"/background.js"_s), QByteArray("mine"));
    EXPECT_EQ(resource(u"tessavinemessaginghost"_s), QByteArray("old host"));
    EXPECT_FALSE(resource(u"data.json"_s).isEmpty());
}

TEST_F(ExtensionTest, ManifestNamesTheHostByItsAbsolutePathForAnyFolderName)
{
    // The quotes and the backslash are special characters in JSON, so the manifest parses and
    // gives back the same path only if they are escaped when it is written.
    useBundle(TestEnvironment::home() + u"/My \"Apps\" \\ here/Mail Box.app"_s);
    // Must exist before the call whose message it is to capture.
    LogCapture log;
    m_manager.configureNativeMessaging();

    const QString host = m_manager.resourceDirectory() + u"/tessavinemessaginghost"_s;
    EXPECT_TRUE(log.contains(u"📡 Native messaging configured: manifest at %1, binary at %2"_s.arg(
        m_manager.profileDirectory() + u"/NativeMessagingHosts"_s, host)));

    QJsonParseError error;
    const QJsonDocument manifest =
        QJsonDocument::fromJson(TestEnvironment::readFile(m_bundle + ManifestPath), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(manifest.object().value(u"path"_s).toString(), host);
    EXPECT_EQ(manifest.object().value(u"name"_s).toString(), u"com.quenzel.tessavine.helper"_s);
    EXPECT_EQ(manifest.object().value(u"type"_s).toString(), u"stdio"_s);
    EXPECT_TRUE(QFileInfo(host).isExecutable());
    // Configuring messaging by itself must not create the extension folder or data.json; those
    // come from copyExtension.
    EXPECT_FALSE(QFileInfo::exists(m_manager.resourceDirectory() + u"/Tessavine_Extension"_s));
    EXPECT_FALSE(QFileInfo::exists(m_manager.resourceDirectory() + u"/data.json"_s));
}

TEST_F(ExtensionTest, MissingTemplateAndHostLeaveNothingBehind)
{
    const QString empty = TestEnvironment::home() + u"/Empty.app"_s;
    QDir().mkpath(empty + u"/Contents/Resources"_s);
    // Changes where the templates and the host are looked up, while the manager still writes into
    // the bundle chosen in SetUp. Resources exists there but is empty.
    MainBundle::setBundlePathOverride(empty);

    m_manager.copyExtension(QString());
    m_manager.configureNativeMessaging();
    EXPECT_FALSE(QFileInfo::exists(m_bundle + ManifestPath));
    EXPECT_FALSE(QFileInfo::exists(m_manager.resourceDirectory() + u"/tessavinemessaginghost"_s));
    // nativeHost.js and data.json are generated from text and settings, so they appear even when
    // there is nothing to copy.
    EXPECT_TRUE(QFileInfo::exists(m_manager.resourceDirectory() + u"/Tessavine_Extension/nativeHost.js"_s));
    EXPECT_FALSE(resource(u"data.json"_s).isEmpty());
}

// Two kinds of failure are covered: a map holding an image, which has no JSON form, and a bare
// string, which is neither an object nor an array. Each returns "[]" and logs one line, so callers
// still receive valid JSON.
TEST_F(ExtensionTest, JsonOfWhatCannotBeSerialisedIsAnEmptyList)
{
    LogCapture log;
    EXPECT_EQ(
        ApplicationManager::jsonStringWithData(QVariantMap{{u"image"_s, QImage(1, 1, QImage::Format_RGB32)}}),
        u"[]"_s);
    EXPECT_EQ(ApplicationManager::jsonStringWithData(u"text"_s), u"[]"_s);
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().first().startsWith(u"-[ApplicationManager jsonStringWithData:]: error: "_s));

    // Valid input gives compact output with the slash left unescaped.
    EXPECT_EQ(ApplicationManager::jsonStringWithData(QVariantList{1, u"a/b"_s, true}),
              uR"([1,"a/b",true])"_s);
}

/// The id a Chromium-family browser gives an unpacked extension with a "key": the first 16
/// bytes of the SHA-256 of the public key, each hexadecimal digit written as 'a' to 'p'.
QString extensionId(const QByteArray& publicKeyDer)
{
    // Two hexadecimal digits stand for one byte, so 32 of them are the first 16 bytes.
    const QByteArray hex =
        QCryptographicHash::hash(publicKeyDer, QCryptographicHash::Sha256).toHex().left(32);
    QString id;
    // The digit's value is added to 'a': 0 gives 'a', 3 gives 'd' and f gives 'p', so the byte 3f
    // becomes "dp".
    for (const char digit : hex)
        id += QLatin1Char(char('a' + QByteArray(1, digit).toInt(nullptr, 16)));
    return id;
}

// The browser lets an extension reach the host only if its origin is listed in the host manifest.
// Changing the key in manifest.json changes the id, so allowed_origins has to change with it.
TEST_F(ExtensionTest, ExtensionIdFromTheKeyIsTheAllowedOrigin)
{
    const QString resources = TestEnvironment::buildBundlePath() + u"/Contents/Resources/extension.bundle"_s;
    const QJsonObject extension =
        QJsonDocument::fromJson(
            TestEnvironment::readFile(resources + u"/Tessavine_Extension/manifest.json"_s))
            .object();
    EXPECT_EQ(extension.value(u"manifest_version"_s).toInt(), 3);
    EXPECT_TRUE(extension.value(u"permissions"_s).toArray().contains(u"nativeMessaging"_s));
    const QByteArray key = QByteArray::fromBase64(extension.value(u"key"_s).toString().toLatin1());
    ASSERT_GT(key.size(), 200) << "a DER-encoded RSA public key";

    const QJsonObject host = QJsonDocument::fromJson(TestEnvironment::readFile(
                                                         resources + u"/com.quenzel.tessavine.helper.json"_s))
                                 .object();
    // Compares the whole array, so a second origin would fail too. The trailing slash is part of
    // the required form.
    EXPECT_EQ(host.value(u"allowed_origins"_s).toArray(),
              QJsonArray{u"chrome-extension://%1/"_s.arg(extensionId(key))});
}

} // namespace
