/*
 * Checks which usage events a reporter sends, when, and with which properties and value types, and
 * how the client behind it posts them. Most reporter tests put a recorder in front of the reporter
 * and read back what it was handed; nothing counts until initialize() has run, and that call
 * itself reports the launch, so a launch stands first in each recorded list. The HTTP tests talk
 * to a loopback server instead and read the requests it received. User defaults hold the address,
 * the key and the creation count, so tests that depend on them reset the home folder first.
 */
#include "LoopbackHttpServer.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "ui/analytics/HttpAnalyticsClient.h"
#include "ui/analytics/NullAnalyticsClient.h"
#include "ui/analytics/TessavineAnalytics.h"

#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The client choice test below spells the same text out in its table and in its log check, so
// change them together.
const QString Key = u"ABC-eu-12345678"_s;

// GoogleTest builds the members before it calls SetUp(), so the reporter already exists when the
// home folder is reset.
class TessavineAnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    // Declared before the recorder, which is built on a reference to it; members go in reverse
    // order, so the recorder is gone before the reporter is.
    TessavineAnalytics reporter{std::make_unique<NullAnalyticsClient>(), Key};
    AnalyticsRecorder recorder{reporter};
};

// Needed beside the equality checks because QVariant's == converts between number types: a bool
// true equals an int 1, and an int 2 equals a qint64 2.
int typeOf(const QVariant& value)
{
    return value.metaType().id();
}

// Calls each track method once on a reporter that was never initialised; the calls must leave no
// event, no stored value and no log line.
TEST_F(TessavineAnalyticsTest, NothingIsReportedBeforeInitialize)
{
    LogCapture log;
    reporter.trackAppLaunch();
    reporter.trackAppCreated(u"Mail"_s, u"mail.example.com"_s, {});
    reporter.trackAppCreationStarted();
    reporter.trackAppCreationCancelled(u"basics"_s);
    reporter.trackSettingsChanged(u"default_incognito_mode"_s, true, u"global_settings"_s);
    reporter.trackFeatureUsed(u"new_app_button_clicked"_s, {});
    reporter.trackError(u"boom"_s, u"app_creation"_s);

    EXPECT_FALSE(reporter.isInitialized());
    EXPECT_TRUE(recorder.events().isEmpty());
    EXPECT_TRUE(recorder.initializations().isEmpty());
    // An invalid object means the count was never written, which is stricter than reading it back
    // as 0.
    EXPECT_FALSE(UserDefaults::standard().object(TessavineAnalytics::AppCreationCountKey).isValid());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(TessavineAnalyticsTest, InitializeTwiceReportsOneLaunchWithTheBundleVersions)
{
    LogCapture log;
    reporter.initialize();
    reporter.initialize();

    EXPECT_TRUE(reporter.isInitialized());
    EXPECT_EQ(recorder.initializations(), QStringList{Key});
    // Asserted rather than expected, since first() on an empty list below would be undefined.
    ASSERT_EQ(recorder.eventNames(), QStringList{u"app_launch"_s});
    const QVariantMap properties = recorder.events().first().properties;
    const QVariantMap info = MainBundle::infoDictionary();
    EXPECT_EQ(properties.value(u"app_version"_s), info.value(u"CFBundleShortVersionString"_s));
    EXPECT_EQ(properties.value(u"build_number"_s), info.value(u"CFBundleVersion"_s));
    EXPECT_FALSE(properties.value(u"macos_version"_s).toString().isEmpty());
    // Pins the set of launch properties: a fourth one fails here until the test names it too.
    EXPECT_EQ(properties.size(), 3);
    EXPECT_EQ(log.printLines().size(), 1) << "one informational line, at the first initialisation only";
    EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(Key)) << "the key is never logged";
}

// Runs the launch and an error report against two bundles: one whose short version is a number,
// one with no Info.plist at all.
TEST_F(TessavineAnalyticsTest, MissingOrMistypedBundleVersionsReadUnknown)
{
    QTemporaryDir bundle;
    QDir().mkpath(bundle.path() + u"/Contents"_s);
    // The version is the integer 3, so a reader that merely converted to text would report "3"
    // instead of "unknown"; the build is a real string and must come through as "42".
    Plist::writeXml(bundle.path() + u"/Contents/Info.plist"_s,
                    QVariantMap{{u"CFBundleShortVersionString"_s, 3}, {u"CFBundleVersion"_s, u"42"_s}});
    QTemporaryDir emptyBundle;

    struct Case
    {
        QString bundle;
        QString version;
        QString build;
    } const cases[] = {
        {bundle.path(), u"unknown"_s, u"42"_s},
        {emptyBundle.path(), u"unknown"_s, u"unknown"_s},
    };
    for (const Case& c : cases) {
        // A recorder for each pass: when it ends, the reporter is back in its uninitialised state,
        // so initialize() reports a launch again and the second pass also sees two events.
        AnalyticsRecorder caseRecorder(reporter);
        // Set before initialize(), because the launch event already carries the versions.
        MainBundle::setBundlePathOverride(c.bundle);
        reporter.initialize();
        reporter.trackError(u"Could not write the icon"_s, u"app_creation"_s);
        ASSERT_EQ(caseRecorder.events().size(), 2);
        const QVariantMap launch = caseRecorder.events()[0].properties;
        EXPECT_EQ(launch.value(u"app_version"_s).toString(), c.version);
        EXPECT_EQ(launch.value(u"build_number"_s).toString(), c.build);
        const QVariantMap error = caseRecorder.events()[1].properties;
        EXPECT_EQ(error, (QVariantMap{{u"error_message"_s, u"Could not write the icon"_s},
                                      {u"error_context"_s, u"app_creation"_s},
                                      {u"app_version"_s, c.version}}));
    }
    // The override outlives this test, so the path the other tests expect is put back.
    MainBundle::setBundlePathOverride(TestEnvironment::buildBundlePath());
}

TEST_F(TessavineAnalyticsTest, CreationsCarryAndAdvanceTheStoredCount)
{
    reporter.initialize();
    // Starts after initialize(), which prints a line of its own; the two lines counted below are
    // then the two creations.
    LogCapture log;
    const QVariantMap settings =
        TessavineAnalytics::createAppSettingsDict(false, false, true, u"brave"_s, false, 1);
    reporter.trackAppCreated(u"Mail"_s, u"https://www.mail.example.com/inbox"_s, settings);
    EXPECT_EQ(UserDefaults::standard().integerForKey(TessavineAnalytics::AppCreationCountKey), 1);
    reporter.trackAppCreated(u"Mail"_s, u"mail.example.com"_s, settings);
    EXPECT_EQ(UserDefaults::standard().integerForKey(TessavineAnalytics::AppCreationCountKey), 2);

    const QList<AnalyticsRecorder::Event> events = recorder.events();
    // The launch is at index 0, so the two creations are at 1 and 2.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[1].name, u"app_created"_s);
    // Whole maps are compared: the caller's settings plus exactly three derived entries, with
    // "Mail" giving a length of 4 and the first creation a total of 1.
    QVariantMap expected = settings;
    expected.insert(u"app_domain"_s, u"mail.example.com"_s);
    expected.insert(u"app_name_length"_s, qint64(4));
    expected.insert(u"total_apps_created"_s, qint64(1));
    EXPECT_EQ(events[1].properties, expected);
    EXPECT_EQ(events[2].properties.value(u"total_apps_created"_s), QVariant(qint64(2)));
    ASSERT_EQ(log.printLines().size(), 2);
    EXPECT_TRUE(
        log.printLines().first().startsWith(u"🎯 Analytics: App created - mail.example.com, settings: "_s));
}

TEST_F(TessavineAnalyticsTest, ExtractDomain)
{
    struct Case
    {
        const char* address;
        const char* domain;
    } const cases[] = {
        {"www.example.com", "example.com"},
        {"https://www.example.com", "example.com"},
        {"http://www.example.com:8080/a?b=c", "example.com"},
        {"mail.example.com/inbox", "mail.example.com"},
        {"https://wwwexample.com", "wwwexample.com"},
        {"httpbin.org", "invalid_url"}, // begins with "http", taken as it stands: no host
        {"", "invalid_url"},
        {"my site.com", "invalid_url"},
        {"https://", "invalid_url"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TessavineAnalytics::extractDomain(QString::fromUtf8(c.address)),
                  QString::fromUtf8(c.domain))
            << c.address;
}

// Follows values from the caller to the recorded event: bools stay bools, integers become qint64,
// and an entry the caller supplies replaces the derived one of the same name.
TEST_F(TessavineAnalyticsTest, PropertyKindsAreKeptAndCallerEntriesWin)
{
    reporter.initialize();
    const QVariantMap settings =
        TessavineAnalytics::createAppSettingsDict(true, true, false, u"chrome"_s, true, 3);
    ASSERT_EQ(settings.size(), 6);
    for (const char* key : {"is_tabbed_app", "register_as_browser", "enable_incognito", "has_custom_icon"})
        EXPECT_EQ(typeOf(settings.value(QString::fromLatin1(key))), QMetaType::Bool) << key;
    EXPECT_EQ(typeOf(settings.value(u"selected_browser"_s)), QMetaType::QString);
    EXPECT_EQ(settings.value(u"tab_count"_s), QVariant(qint64(3)));

    QVariantMap overriding = settings;
    // Clashes on purpose with the domain derived from the address: chosen.example must win over
    // example.com.
    overriding.insert(u"app_domain"_s, u"chosen.example"_s);
    // "Cafe" with a combining acute accent: five code points, four letters as seen.
    reporter.trackAppCreated(u"Cafe\u0301"_s, u"https://example.com"_s, overriding);
    // The map's own feature_name clashes with the first argument, and "renamed" must win. The
    // plain int 2 is there to be widened.
    reporter.trackFeatureUsed(
        u"onboarding_completed"_s,
        {{u"browsers_detected"_s, 2}, {u"selected_browser"_s, u"edge"_s}, {u"feature_name"_s, u"renamed"_s}});
    reporter.trackSettingsChanged(u"automatic_app_updates"_s, true, u"global_settings"_s);
    reporter.trackSettingsChanged(u"default_icon_shape"_s, u"circle"_s, u"global_settings"_s);
    reporter.trackAppCreationStarted();
    reporter.trackAppCreationCancelled(u"browser"_s);

    const QList<AnalyticsRecorder::Event> events = recorder.events();
    // In order: launch, creation, feature, two settings, creation started, creation cancelled. The
    // indexes below rely on it.
    ASSERT_EQ(events.size(), 7);
    const QVariantMap created = events[1].properties;
    EXPECT_EQ(created.value(u"app_domain"_s).toString(), u"chosen.example"_s);
    // QString::size() would give 5 here, since the accent is a unit of its own.
    EXPECT_EQ(created.value(u"app_name_length"_s), QVariant(qint64(4)));
    EXPECT_EQ(typeOf(created.value(u"is_tabbed_app"_s)), QMetaType::Bool);

    EXPECT_EQ(events[2].name, u"feature_used"_s);
    EXPECT_EQ(events[2].properties, (QVariantMap{{u"feature_name"_s, u"renamed"_s},
                                                 {u"browsers_detected"_s, qint64(2)},
                                                 {u"selected_browser"_s, u"edge"_s}}));
    // The map comparison above would also pass for an int, so the widening needs its own check.
    EXPECT_EQ(typeOf(events[2].properties.value(u"browsers_detected"_s)), QMetaType::LongLong);

    EXPECT_EQ(events[3].name, u"setting_changed"_s);
    EXPECT_EQ(events[3].properties, (QVariantMap{{u"setting_name"_s, u"automatic_app_updates"_s},
                                                 {u"setting_value"_s, true},
                                                 {u"context"_s, u"global_settings"_s}}));
    EXPECT_EQ(typeOf(events[3].properties.value(u"setting_value"_s)), QMetaType::Bool);
    EXPECT_EQ(typeOf(events[4].properties.value(u"setting_value"_s)), QMetaType::QString);

    EXPECT_EQ(events[5].name, u"app_creation_started"_s);
    EXPECT_TRUE(events[5].properties.isEmpty());
    EXPECT_EQ(events[6].name, u"app_creation_cancelled"_s);
    EXPECT_EQ(events[6].properties, (QVariantMap{{u"cancelled_at_step"_s, u"browser"_s}}));
}

// Uses the process-wide reporter, so the recorder lives in an inner block and has to be gone
// before the last check looks at the state it leaves.
TEST(TessavineAnalyticsSharedTest, SharedIsOneInstanceThatRecordersReplaceAndRestore)
{
    TestEnvironment::resetHome();
    TessavineAnalytics& shared = TessavineAnalytics::shared();
    EXPECT_EQ(&shared, &TessavineAnalytics::shared());
    {
        AnalyticsRecorder recorder;
        // Made before initialize() and so dropped: only the second call shows up in the names
        // below.
        shared.trackAppCreationStarted();
        shared.initialize();
        shared.trackAppCreationStarted();
        EXPECT_EQ(recorder.eventNames(), (QStringList{u"app_launch"_s, u"app_creation_started"_s}));
    }
    EXPECT_FALSE(shared.isInitialized()) << "the recorder restores the state it found";
}

// A posting client is made only for an http or https address together with a key; the ftp address
// and the bare host name get another client even though a key is set.
TEST(TessavineAnalyticsClientChoiceTest, PostingNeedsBothAUsableAddressAndAKey)
{
    struct Case
    {
        const char* endpoint;
        const char* key;
        bool posts;
    } const cases[] = {
        {nullptr, nullptr, false},
        {"https://collector.example/events", nullptr, false},
        {nullptr, "ABC-eu-12345678", false},
        {"https://collector.example/events", "", false},
        {"ftp://collector.example/events", "ABC-eu-12345678", false},
        {"collector.example", "ABC-eu-12345678", false},
        {"https://collector.example/events", "ABC-eu-12345678", true},
        {"http://127.0.0.1:9/events", "ABC-eu-12345678", true},
    };
    for (const Case& c : cases) {
        // Clears the settings of the previous row, as a nullptr below leaves its setting unwritten
        // rather than removing it.
        TestEnvironment::resetHome();
        if (c.endpoint)
            UserDefaults::standard().setString(TessavineAnalytics::EndpointKey,
                                               QString::fromUtf8(c.endpoint));
        if (c.key)
            UserDefaults::standard().setString(TessavineAnalytics::AppKeyKey, QString::fromUtf8(c.key));
        LogCapture log;
        const std::unique_ptr<AnalyticsClient> client = TessavineAnalytics::makeClientFromSettings();
        // The type of the client shows the choice, so no event has to be tracked and nothing is
        // sent to the addresses in the table.
        EXPECT_EQ(dynamic_cast<HttpAnalyticsClient*>(client.get()) != nullptr, c.posts)
            << (c.endpoint ? c.endpoint : "-") << " " << (c.key ? c.key : "-");
        EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(u"ABC-eu-12345678"_s));
    }
}

// Goes the whole way from stored settings through the reporter to the request bodies the server
// received.
TEST(HttpAnalyticsClientTest, PostsEachEventAsJsonWithTheKey)
{
    TestEnvironment::resetHome();
    LoopbackHttpServer server;
    UserDefaults::standard().setString(TessavineAnalytics::EndpointKey, server.url().toString());
    UserDefaults::standard().setString(TessavineAnalytics::AppKeyKey, Key);
    TessavineAnalytics reporter(TessavineAnalytics::makeClientFromSettings(),
                                UserDefaults::standard().string(TessavineAnalytics::AppKeyKey));

    reporter.trackAppCreationStarted(); // not initialised: dropped
    reporter.initialize();
    reporter.trackSettingsChanged(u"default_tabbed_apps"_s, false, u"global_settings"_s);
    reporter.trackFeatureUsed(u"new_app_button_clicked"_s, {{u"count"_s, 7}});

    // Three, not four: the launch, the setting and the feature. The call before initialize() adds
    // none.
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return server.answeredCount() == 3; }, 5000));
    QStringList names;
    for (const LoopbackHttpServer::Request& request : server.requests()) {
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_EQ(request.path, QByteArray("/events"));
        EXPECT_EQ(request.headers.value("x-app-key"), Key.toUtf8());
        EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject document = QJsonDocument::fromJson(request.body).object();
        names << document.value(u"event"_s).toString();
        if (names.last() == u"setting_changed"_s) {
            EXPECT_TRUE(document[u"properties"_s][u"setting_value"_s].isBool());
        } else if (names.last() == u"feature_used"_s) {
            // JSON has a single number type, so isDouble() holds for whole numbers too; what it
            // rules out is a 7 sent as a string.
            const QJsonValue count = document[u"properties"_s][u"count"_s];
            EXPECT_TRUE(count.isDouble());
            EXPECT_EQ(count.toInteger(), 7);
        }
    }
    // Sorted because the requests may arrive in another order than they were tracked in.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"app_launch"_s, u"feature_used"_s, u"setting_changed"_s}));
}

TEST(HttpAnalyticsClientTest, ASlowServerDoesNotHoldUpTheCaller)
{
    TestEnvironment::resetHome();
    LoopbackHttpServer server;
    server.setHoldAnswers(true);
    HttpAnalyticsClient client(server.url());
    client.initialize(Key);

    // The server answers nothing until released below, so a client that waited for its
    // answer would never come back from track().
    client.track(u"app_launch"_s, {});
    client.track(u"app_creation_started"_s, {});
    EXPECT_EQ(server.answeredCount(), 0);

    // Both requests arrive while neither has been answered, so the second does not queue behind
    // the first one's answer.
    ASSERT_TRUE(server.waitForRequests(2));
    server.releaseHeld();
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] { return server.answeredCount() == 2; }, 5000));
}

// Proves an absence without waiting for a timeout: a second client sends a marker later, and once
// that has arrived it must be the only request.
TEST(HttpAnalyticsClientTest, AClientWithoutKeySendsNothing)
{
    LoopbackHttpServer server;
    HttpAnalyticsClient client(server.url());
    // No initialize() came before this, so the client has no key and has to drop the event.
    client.track(u"app_launch"_s, {});
    {
        HttpAnalyticsClient withKey(server.url());
        withKey.initialize(Key);
        withKey.track(u"marker"_s, {});
        ASSERT_TRUE(server.waitForRequests(1));
    }
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(server.requests().first().body)[u"event"_s].toString(), u"marker"_s);
}

} // namespace
