/*
 * Checks the static helpers that turn an engine record, VKAppItem, into the TessavineApp of the
 * home screen. makeApp() copies the texts and the icon, derives the app type and browser kind from
 * texts, and takes three switches from the configuration file that belongs to the item's
 * identifier. Those switches are cached between calls, and AppConfigFlags::fileReads() tells how
 * often a file was really read. The remaining tests cover modification dates, the support
 * directory and the texts of the store's enumerations.
 */
#include "TestEnvironment.h"

#include "ui/home/store/AppConfigFlags.h"
#include "ui/home/store/HomescreenStore.h"

#include "engine/AppConfigFile.h"
#include "engine/VKAppTracker.h"

#include "platform/core/FileUtils.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

// Anchored at both ends and without lower-case letters, so an identifier in lower case or with
// anything around it doesn't match.
const QRegularExpression UpperCaseUuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);

// Sets only the identifier and the name. The rest stays unset, so makeApp() falls back to its
// defaults there unless a test sets more.
VKAppItemPtr item(const QString& appId, const QString& name)
{
    auto made = std::make_shared<VKAppItem>();
    made->setAppId(appId);
    made->setName(name);
    return made;
}

// A value that was never set gets a default, while one set to an empty text stays empty. A null
// item is accepted and gives the same defaults as an item with nothing set.
TEST(HomescreenRecordsTest, MissingValuesTakeTheirDefaultsAndEmptyOnesAreKept)
{
    TestEnvironment::resetHome();
    const TessavineApp none = HomescreenStore::makeApp(nullptr);
    const TessavineApp bare = HomescreenStore::makeApp(std::make_shared<VKAppItem>());
    for (const TessavineApp& app : QList<TessavineApp>{none, bare}) {
        EXPECT_TRUE(UpperCaseUuid.match(app.id).hasMatch()) << app.id.toStdString();
        EXPECT_EQ(app.name, u"Unknown App"_s);
        EXPECT_TRUE(app.iconImage.image().isNull());
        EXPECT_TRUE(app.appPath.isEmpty());
        EXPECT_EQ(app.appType, TessavineApp::AppType::standard);
        EXPECT_EQ(app.browserType, BrowserType::chrome);
        EXPECT_EQ(app.browserName, u"Google Chrome"_s);
        EXPECT_TRUE(app.urls.isEmpty());
        EXPECT_FALSE(app.registerAsBrowser || app.enableIncognito || app.enableWhitelisting);
    }
    // Two calls for the same missing item give different identifiers, so such an app can't be
    // recognised again by its id after a reload.
    EXPECT_NE(HomescreenStore::makeApp(nullptr).id, none.id) << "a fresh identifier at every load";

    // Here the texts are set, though empty: no identifier is generated and neither "Unknown App"
    // nor "Google Chrome" is filled in. The browser kind still has to be some value and falls back
    // to chrome.
    auto empty = std::make_shared<VKAppItem>();
    empty->setAppId(u""_s);
    empty->setName(u""_s);
    empty->setPath(u""_s);
    empty->setBrowserName(u""_s);
    const TessavineApp kept = HomescreenStore::makeApp(empty);
    EXPECT_TRUE(kept.id.isEmpty());
    EXPECT_TRUE(kept.name.isEmpty());
    EXPECT_TRUE(kept.browserName.isEmpty());
    EXPECT_EQ(kept.browserType, BrowserType::chrome);

    auto full = item(u"A1B2"_s, u"Mail"_s);
    full->setPath(u"/x/Mail.app"_s);
    full->setUrls({u"https://a.example"_s, u"https://b.example"_s});
    full->setAppIcon(Image(QImage(8, 8, QImage::Format_ARGB32)));
    const TessavineApp app = HomescreenStore::makeApp(full);
    EXPECT_EQ(app.id, u"A1B2"_s);
    EXPECT_EQ(app.name, u"Mail"_s);
    EXPECT_EQ(app.appPath, u"/x/Mail.app"_s);
    EXPECT_EQ(app.urls, (QStringList{u"https://a.example"_s, u"https://b.example"_s}));
    EXPECT_EQ(app.iconImage.image(), full->appIcon());
}

TEST(HomescreenRecordsTest, TheTypeAndBrowserComeFromTheirTexts)
{
    struct Case
    {
        const char* type;
        TessavineApp::AppType expected;
    };
    // The word Tabbed decides, wherever it stands, and its case matters: "An app, Tabbed" counts
    // as tabbed, "tabbed app" doesn't. Any other text here, the empty one included, means
    // standard.
    for (const Case& c : std::vector<Case>{{"Tabbed app", TessavineApp::AppType::tabbed},
                                           {"Standard app", TessavineApp::AppType::standard},
                                           {"tabbed app", TessavineApp::AppType::standard},
                                           {"An app, Tabbed", TessavineApp::AppType::tabbed},
                                           {"", TessavineApp::AppType::standard}}) {
        auto made = item(u"ID"_s, u"Mail"_s);
        made->setType(QString::fromUtf8(c.type));
        EXPECT_EQ(HomescreenStore::makeApp(made).appType, c.expected) << c.type;
    }

    struct Browser
    {
        QString name;
        BrowserType expected;
    };
    // Names must match in case and wording, and whatever isn't recognised becomes chrome: "Brave"
    // without "Browser" and "chromium" in lower case both do. In the accented entry the last
    // letter carries a combining mark, so it is a different character, although the text begins
    // with the same five code units as Opera.
    const std::vector<Browser> browsers{
        {u"Google Chrome Canary"_s, BrowserType::canary},
        {u"Brave Browser"_s, BrowserType::brave},
        {u"Brave"_s, BrowserType::chrome},
        {u"Microsoft Edge"_s, BrowserType::edge},
        {u"Opera"_s, BrowserType::opera},
        {u"Chromium"_s, BrowserType::chromium},
        {u"chromium"_s, BrowserType::chrome},
        {u"Google Chrome"_s, BrowserType::chrome},
        {u"Opera\u0301"_s.normalized(QString::NormalizationForm_D), BrowserType::chrome},
        {u"Something Else"_s, BrowserType::chrome},
    };
    for (const Browser& b : browsers) {
        auto made = item(u"ID"_s, u"Mail"_s);
        made->setBrowserName(b.name);
        const TessavineApp app = HomescreenStore::makeApp(made);
        EXPECT_EQ(app.browserType, b.expected) << b.name.toStdString();
        // The fallback touches only the kind: "Something Else" is treated as chrome but keeps its
        // own name.
        EXPECT_EQ(app.browserName, b.name) << "kept as read";
    }
}

TEST(HomescreenRecordsTest, FlagsCountOnlyBooleansAndNumbersOfTheAppsOwnConfiguration)
{
    struct Case
    {
        const char* name;
        QVariant value;
        bool expected;
    };
    // A number counts as true when it isn't zero. The value 0.5 guards against converting to an
    // integer first, which would give 0 and so false. Texts are false even when they read YES or
    // 1, and so is a list that holds true.
    const std::vector<Case> cases{
        {"true", true, true},           {"false", false, false},         {"one", qint64(1), true},
        {"zero", qint64(0), false},     {"minus one", qint64(-1), true}, {"real", 0.5, true},
        {"text YES", u"YES"_s, false},  {"text 1", u"1"_s, false},       {"list", QVariantList{true}, false},
        {"missing", QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::resetHome();
        const QString appID = VKAppTracker::uuid();
        QVariantMap config{{AppConfigFile::AppName, u"Mail"_s}};
        // An invalid value stands for a missing entry. The file is still written with the app's
        // name, so that case tests an absent key, not an absent file.
        if (c.value.isValid()) {
            // The three entries get the same value here, so this loop can't tell whether two of
            // them are mixed up; the block after it does.
            config.insert(AppConfigFile::RegisterAsBrowser, c.value);
            config.insert(AppConfigFile::UseIncognito, c.value);
            config.insert(AppConfigFile::IsWhitelistingEnabled, c.value);
        }
        ASSERT_TRUE(AppConfigFile::write(appID, config));
        const TessavineApp app = HomescreenStore::makeApp(item(appID, u"Mail"_s));
        EXPECT_EQ(app.registerAsBrowser, c.expected);
        EXPECT_EQ(app.enableIncognito, c.expected);
        EXPECT_EQ(app.enableWhitelisting, c.expected);
    }

    // Each flag from its own entry.
    TestEnvironment::resetHome();
    const QString appID = VKAppTracker::uuid();
    // The flag is true on disk. Where it comes back false for the identifiers below, the file
    // wasn't used at all, as opposed to being read and found false.
    ASSERT_TRUE(AppConfigFile::write(appID, {{AppConfigFile::UseIncognito, true}}));
    TessavineApp app = HomescreenStore::makeApp(item(appID, u"Mail"_s));
    EXPECT_TRUE(app.enableIncognito);
    EXPECT_FALSE(app.registerAsBrowser || app.enableWhitelisting);

    // An identifier the engine does not make names no file, even when one is there.
    const QString foreign = u"../Tessavine/"_s + appID;
    // A valid configuration under a name that isn't an identifier of the engine: only a check of
    // the identifier's form keeps it from being read.
    TestEnvironment::writeFile(VKAppTracker::getAppBundle() + u"/lower-case.config"_s,
                               TestEnvironment::readFile(AppConfigFile::configPath(appID)));
    // The lower-case form matters where file names ignore case, since the path would then lead to
    // the real file.
    for (const QString& id : QStringList{foreign, u"lower-case"_s, appID.toLower()})
        EXPECT_FALSE(HomescreenStore::makeApp(item(id, u"Mail"_s)).enableIncognito) << id.toStdString();
}

TEST(HomescreenRecordsTest, AConfigurationIsReadAgainOnlyWhenItChanged)
{
    TestEnvironment::resetHome();
    const QString appID = VKAppTracker::uuid();
    ASSERT_TRUE(AppConfigFile::write(appID, {{AppConfigFile::UseIncognito, true}}));
    // The counter isn't reset between tests, so only its growth means anything: two calls, one
    // read.
    const int before = AppConfigFlags::fileReads();
    EXPECT_TRUE(HomescreenStore::makeApp(item(appID, u"Mail"_s)).enableIncognito);
    EXPECT_TRUE(HomescreenStore::makeApp(item(appID, u"Mail"_s)).enableIncognito);
    EXPECT_EQ(AppConfigFlags::fileReads(), before + 1);

    // Rewritten with the same size and time, but as a new file.
    const QString path = AppConfigFile::configPath(appID);
    // The cached answer is true, so a stale entry would show as a wrong result in the next check.
    ASSERT_TRUE(AppConfigFile::write(appID, {{AppConfigFile::UseIncognito, false}}));
    EXPECT_FALSE(HomescreenStore::makeApp(item(appID, u"Mail"_s)).enableIncognito);
    // Changed in place with its size kept: its modification time tells.
    QByteArray bytes = TestEnvironment::readFile(path);
    ASSERT_FALSE(bytes.isEmpty());
    // The added space makes the replacement eight characters long, as "<false/>" is, so the size
    // can't give the change away. The space lies outside the tag and doesn't alter what the file
    // says.
    bytes.replace("<false/>", "<true/> ");
    TestEnvironment::writeFile(path, bytes);
    EXPECT_TRUE(HomescreenStore::makeApp(item(appID, u"Mail"_s)).enableIncognito);
    // The last cached answer was true; it must not outlive the file.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(HomescreenStore::makeApp(item(appID, u"Mail"_s)).enableIncognito);
}

TEST(HomescreenRecordsTest, TheModificationDateIsTheItemsOwnWithoutFollowingLinks)
{
    TestEnvironment::resetHome();
    const QString home = TestEnvironment::home();
    ASSERT_TRUE(FileUtils::ensureDirectory(home + u"/Mail.app"_s));
    // A time far in the past for the target. The link is created now, so its own date must be
    // later, and a call that followed the link would return this old one instead.
    utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(::utime(QFile::encodeName(home + u"/Mail.app"_s).constData(), &old), 0);
    ASSERT_TRUE(FileUtils::createSymbolicLink(home + u"/Link.app"_s, home + u"/Mail.app"_s));

    EXPECT_EQ(HomescreenStore::modificationDate(home + u"/Mail.app"_s),
              QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC));
    const std::optional<QDateTime> link = HomescreenStore::modificationDate(home + u"/Link.app"_s);
    ASSERT_TRUE(link.has_value());
    EXPECT_GT(*link, QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC)) << "the link's own date";
    // Following this link would find nothing and give no date, so a value here again shows that
    // the link itself was looked at.
    ASSERT_TRUE(FileUtils::createSymbolicLink(home + u"/Dangling.app"_s, home + u"/Gone.app"_s));
    EXPECT_TRUE(HomescreenStore::modificationDate(home + u"/Dangling.app"_s).has_value());
    // An empty path and a path with nothing there both give no value instead of some default date.
    for (const QString& none : QStringList{QString(), home + u"/Gone.app"_s})
        EXPECT_FALSE(HomescreenStore::modificationDate(none).has_value()) << none.toStdString();

    EXPECT_EQ(HomescreenStore::appSupportDirectory(), VKAppTracker::getAppBundle());
    // Asking for the directory only returns its path, so code that wants to write there can't rely
    // on this call to create it.
    EXPECT_FALSE(QFile::exists(HomescreenStore::appSupportDirectory())) << "not created";
}

TEST(HomescreenRecordsTest, EnumerationsHaveTheirRawValuesAndExactParsing)
{
    using S = HomescreenStore;
    EXPECT_EQ(S::allCases<S::AppFilter>(),
              (QList<S::AppFilter>{S::AppFilter::all, S::AppFilter::standard, S::AppFilter::tabbed}));
    EXPECT_EQ(S::allCases<S::AppSortOrder>(),
              (QList<S::AppSortOrder>{S::AppSortOrder::name, S::AppSortOrder::date}));
    EXPECT_EQ(S::allCases<S::SortDirection>(),
              (QList<S::SortDirection>{S::SortDirection::ascending, S::SortDirection::descending}));
    // The texts of the three enumerations go into one list, so a single comparison covers wording
    // and order together.
    QStringList raw;
    for (auto value : S::allCases<S::AppFilter>())
        raw << S::rawValue(value);
    for (auto value : S::allCases<S::AppSortOrder>())
        raw << S::rawValue(value);
    for (auto value : S::allCases<S::SortDirection>())
        raw << S::rawValue(value);
    EXPECT_EQ(raw, (QStringList{u"All"_s, u"Standard"_s, u"Tabbed"_s, u"Name"_s, u"Date"_s, u"Ascending"_s,
                                u"Descending"_s}));

    EXPECT_EQ(S::fromRawValue<S::AppFilter>(u"Tabbed"_s), S::AppFilter::tabbed);
    EXPECT_EQ(S::fromRawValue<S::AppSortOrder>(u"Date"_s), S::AppSortOrder::date);
    EXPECT_EQ(S::fromRawValue<S::SortDirection>(u"Descending"_s), S::SortDirection::descending);
    // Parsing takes no near matches: wrong case, a trailing space and an empty text are refused,
    // and so is Date, which is valid only for another enumeration.
    for (const QString& wrong : {u"tabbed"_s, u"Tabbed "_s, u""_s, u"Date"_s})
        EXPECT_FALSE(S::fromRawValue<S::AppFilter>(wrong).has_value()) << wrong.toStdString();
    EXPECT_FALSE(S::fromRawValue<S::SortDirection>(u"ascending"_s).has_value());
}

} // namespace
