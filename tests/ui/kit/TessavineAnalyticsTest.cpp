/*
 * Checks what the analytics reporter sends, when it sends it and which client it sends through.
 * Most tests put a recorder on a reporter and read the events back from it; the HTTP tests post to
 * a loopback server and inspect the requests that arrive. Tracking calls are dropped until
 * initialize(), which itself reports app_launch, so in a recorded list the launch is entry 0 and
 * the test's own events start at 1. The endpoint, the key and the creation count live in the user
 * defaults, so tests that depend on them begin with a fresh home.
 */
#include "LoopbackHttpServer.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "ui/kit/analytics/HttpAnalyticsClient.h"
#include "ui/kit/analytics/NullAnalyticsClient.h"
#include "ui/kit/analytics/TessavineAnalytics.h"

#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The log checks search for this text, so it has to be something that no log line would contain by
// chance.
const QString Key = QStringLiteral("ABC-eu-12345678");

// GoogleTest makes a new fixture object for each test, so every test starts with a reporter that
// has not been initialised.
class TessavineAnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }

    TessavineAnalytics reporter{std::make_unique<NullAnalyticsClient>(), Key};
    // Declared after the reporter it is attached to, and therefore destroyed before it. The
    // recorder puts the reporter's state back when it goes, so the reporter must still exist then.
    AnalyticsRecorder recorder{reporter};
};

// Variants holding different number types compare by value, so an int 2 equals a qint64 2. Tests
// that care about the stored type compare this id as well.
int typeOf(const QVariant& value)
{
    return value.metaType().id();
}

// Calls each tracking method on a reporter that was not initialised and expects no trace of them:
// no event, no log line and no stored count.
TEST_F(TessavineAnalyticsTest, NothingIsReportedBeforeInitialize)
{
    LogCapture log;
    reporter.trackAppLaunch();
    reporter.trackAppCreated(QStringLiteral("Mail"), QStringLiteral("mail.example.com"), {});
    reporter.trackAppCreationStarted();
    reporter.trackAppCreationCancelled(QStringLiteral("basics"));
    reporter.trackSettingsChanged(QStringLiteral("default_incognito_mode"), true,
                                  QStringLiteral("global_settings"));
    reporter.trackFeatureUsed(QStringLiteral("new_app_button_clicked"), {});
    reporter.trackError(QStringLiteral("boom"), QStringLiteral("app_creation"));

    EXPECT_FALSE(reporter.isInitialized());
    EXPECT_TRUE(recorder.events().isEmpty());
    EXPECT_TRUE(recorder.initializations().isEmpty());
    // An invalid value means the count was never written, which is stricter than finding a zero: a
    // dropped creation must not touch the defaults.
    EXPECT_FALSE(UserDefaults::standard().object(TessavineAnalytics::AppCreationCountKey).isValid());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(TessavineAnalyticsTest, InitializeTwiceReportsOneLaunchWithTheBundleVersions)
{
    LogCapture log;
    reporter.initialize();
    // The second call must change nothing: there is still one client initialisation, one launch
    // event and one printed line.
    reporter.initialize();

    EXPECT_TRUE(reporter.isInitialized());
    EXPECT_EQ(recorder.initializations(), QStringList{Key});
    ASSERT_EQ(recorder.eventNames(), QStringList{QStringLiteral("app_launch")});
    const QVariantMap properties = recorder.events().first().properties;
    const QVariantMap info = MainBundle::infoDictionary();
    EXPECT_EQ(properties.value(QStringLiteral("app_version")),
              info.value(QStringLiteral("CFBundleShortVersionString")));
    EXPECT_EQ(properties.value(QStringLiteral("build_number")),
              info.value(QStringLiteral("CFBundleVersion")));
    EXPECT_FALSE(properties.value(QStringLiteral("macos_version")).toString().isEmpty());
    // Together with the three checks above, the size shows that the launch carries no further
    // property.
    EXPECT_EQ(properties.size(), 3);
    EXPECT_EQ(log.printLines().size(), 1) << "one informational line, at the first initialisation only";
    EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(Key)) << "the key is never logged";
}

TEST_F(TessavineAnalyticsTest, MissingOrMistypedBundleVersionsReadUnknown)
{
    QTemporaryDir bundle;
    QDir().mkpath(bundle.path() + QStringLiteral("/Contents"));
    // The short version is stored as the number 3, not as a string, so it must read as "unknown",
    // while the build "42" is a proper string and is passed on. The second bundle has no
    // Info.plist at all, so both values read "unknown".
    Plist::writeXml(bundle.path() + QStringLiteral("/Contents/Info.plist"),
                    QVariantMap{{QStringLiteral("CFBundleShortVersionString"), 3},
                                {QStringLiteral("CFBundleVersion"), QStringLiteral("42")}});
    QTemporaryDir emptyBundle;

    struct Case
    {
        QString bundle;
        QString version;
        QString build;
    } const cases[] = {
        {bundle.path(), QStringLiteral("unknown"), QStringLiteral("42")},
        {emptyBundle.path(), QStringLiteral("unknown"), QStringLiteral("unknown")},
    };
    for (const Case& c : cases) {
        // A recorder for each round restores the uninitialised state when the round ends. Without
        // it the second initialize() would do nothing, and the second bundle would report no
        // launch.
        AnalyticsRecorder caseRecorder(reporter);
        // The override must be in place before initialize(), because the launch event reports the
        // versions of the bundle.
        MainBundle::setBundlePathOverride(c.bundle);
        reporter.initialize();
        reporter.trackError(QStringLiteral("Could not write the icon"), QStringLiteral("app_creation"));
        ASSERT_EQ(caseRecorder.events().size(), 2);
        const QVariantMap launch = caseRecorder.events()[0].properties;
        EXPECT_EQ(launch.value(QStringLiteral("app_version")).toString(), c.version);
        EXPECT_EQ(launch.value(QStringLiteral("build_number")).toString(), c.build);
        const QVariantMap error = caseRecorder.events()[1].properties;
        // The whole map is compared: an error carries the version but not the build number.
        EXPECT_EQ(error,
                  (QVariantMap{{QStringLiteral("error_message"), QStringLiteral("Could not write the icon")},
                               {QStringLiteral("error_context"), QStringLiteral("app_creation")},
                               {QStringLiteral("app_version"), c.version}}));
    }
    // The override is global and outlives this test, so it is pointed back at the test bundle
    // before the temporary folders are removed.
    MainBundle::setBundlePathOverride(TestEnvironment::buildBundlePath());
}

TEST_F(TessavineAnalyticsTest, CreationsCarryAndAdvanceTheStoredCount)
{
    reporter.initialize();
    // Capturing starts after initialize(), so the line printed at the launch is not among the two
    // counted below.
    LogCapture log;
    const QVariantMap settings =
        TessavineAnalytics::createAppSettingsDict(false, false, true, QStringLiteral("brave"), false, 1);
    reporter.trackAppCreated(QStringLiteral("Mail"), QStringLiteral("https://www.mail.example.com/inbox"),
                             settings);
    // The count is raised before the event is built: the first creation stores 1 and also reports
    // 1, the second stores 2 and reports 2.
    EXPECT_EQ(UserDefaults::standard().integerForKey(TessavineAnalytics::AppCreationCountKey), 1);
    reporter.trackAppCreated(QStringLiteral("Mail"), QStringLiteral("mail.example.com"), settings);
    EXPECT_EQ(UserDefaults::standard().integerForKey(TessavineAnalytics::AppCreationCountKey), 2);

    const QList<AnalyticsRecorder::Event> events = recorder.events();
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[1].name, QStringLiteral("app_created"));
    QVariantMap expected = settings;
    expected.insert(QStringLiteral("app_domain"), QStringLiteral("mail.example.com"));
    expected.insert(QStringLiteral("app_name_length"), qint64(4));
    expected.insert(QStringLiteral("total_apps_created"), qint64(1));
    EXPECT_EQ(events[1].properties, expected);
    EXPECT_EQ(events[2].properties.value(QStringLiteral("total_apps_created")), QVariant(qint64(2)));
    ASSERT_EQ(log.printLines().size(), 2);
    EXPECT_TRUE(log.printLines().first().startsWith(
        QStringLiteral("🎯 Analytics: App created - mail.example.com, settings: ")));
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

// Covers the types that reach the client, the precedence of the caller's entries over the
// reporter's own, and the names and properties of the remaining events.
TEST_F(TessavineAnalyticsTest, PropertyKindsAreKeptAndCallerEntriesWin)
{
    reporter.initialize();
    const QVariantMap settings =
        TessavineAnalytics::createAppSettingsDict(true, true, false, QStringLiteral("chrome"), true, 3);
    ASSERT_EQ(settings.size(), 6);
    for (const char* key : {"is_tabbed_app", "register_as_browser", "enable_incognito", "has_custom_icon"})
        EXPECT_EQ(typeOf(settings.value(QString::fromLatin1(key))), QMetaType::Bool) << key;
    EXPECT_EQ(typeOf(settings.value(QStringLiteral("selected_browser"))), QMetaType::QString);
    // The tab count is passed as a plain number and expected back as a 64-bit integer.
    EXPECT_EQ(settings.value(QStringLiteral("tab_count")), QVariant(qint64(3)));

    QVariantMap overriding = settings;
    // The address passed below would give example.com, so finding chosen.example in the event
    // proves that the caller's entry was kept.
    overriding.insert(QStringLiteral("app_domain"), QStringLiteral("chosen.example"));
    // "Cafe" with a combining acute accent: five code points, four letters as seen.
    reporter.trackAppCreated(QStringLiteral("Cafe\u0301"), QStringLiteral("https://example.com"), overriding);
    // The caller's map names the feature again, and "renamed" must replace "onboarding_completed".
    // The int 2 goes in to show that it comes out as a 64-bit integer.
    reporter.trackFeatureUsed(QStringLiteral("onboarding_completed"),
                              {{QStringLiteral("browsers_detected"), 2},
                               {QStringLiteral("selected_browser"), QStringLiteral("edge")},
                               {QStringLiteral("feature_name"), QStringLiteral("renamed")}});
    reporter.trackSettingsChanged(QStringLiteral("automatic_app_updates"), true,
                                  QStringLiteral("global_settings"));
    reporter.trackSettingsChanged(QStringLiteral("default_icon_shape"), QStringLiteral("circle"),
                                  QStringLiteral("global_settings"));
    reporter.trackAppCreationStarted();
    reporter.trackAppCreationCancelled(QStringLiteral("browser"));

    const QList<AnalyticsRecorder::Event> events = recorder.events();
    // One launch, one creation, one feature, two settings, one start and one cancellation make
    // seven; the indexes below rely on this order.
    ASSERT_EQ(events.size(), 7);
    const QVariantMap created = events[1].properties;
    EXPECT_EQ(created.value(QStringLiteral("app_domain")).toString(), QStringLiteral("chosen.example"));
    EXPECT_EQ(created.value(QStringLiteral("app_name_length")), QVariant(qint64(4)));
    EXPECT_EQ(typeOf(created.value(QStringLiteral("is_tabbed_app"))), QMetaType::Bool);

    EXPECT_EQ(events[2].name, QStringLiteral("feature_used"));
    EXPECT_EQ(events[2].properties,
              (QVariantMap{{QStringLiteral("feature_name"), QStringLiteral("renamed")},
                           {QStringLiteral("browsers_detected"), qint64(2)},
                           {QStringLiteral("selected_browser"), QStringLiteral("edge")}}));
    EXPECT_EQ(typeOf(events[2].properties.value(QStringLiteral("browsers_detected"))), QMetaType::LongLong);

    EXPECT_EQ(events[3].name, QStringLiteral("setting_changed"));
    EXPECT_EQ(events[3].properties,
              (QVariantMap{{QStringLiteral("setting_name"), QStringLiteral("automatic_app_updates")},
                           {QStringLiteral("setting_value"), true},
                           {QStringLiteral("context"), QStringLiteral("global_settings")}}));
    // Needed besides the map comparison, which would also accept the number 1 in place of true.
    EXPECT_EQ(typeOf(events[3].properties.value(QStringLiteral("setting_value"))), QMetaType::Bool);
    EXPECT_EQ(typeOf(events[4].properties.value(QStringLiteral("setting_value"))), QMetaType::QString);

    EXPECT_EQ(events[5].name, QStringLiteral("app_creation_started"));
    EXPECT_TRUE(events[5].properties.isEmpty());
    EXPECT_EQ(events[6].name, QStringLiteral("app_creation_cancelled"));
    EXPECT_EQ(events[6].properties,
              (QVariantMap{{QStringLiteral("cancelled_at_step"), QStringLiteral("browser")}}));
}

TEST(TessavineAnalyticsSharedTest, SharedIsOneInstanceThatRecordersReplaceAndRestore)
{
    TestEnvironment::resetHome();
    TessavineAnalytics& shared = TessavineAnalytics::shared();
    EXPECT_EQ(&shared, &TessavineAnalytics::shared());
    {
        // Built without an argument, the recorder attaches to the shared reporter. The block
        // limits its life, so the check after it sees the reporter as the recorder left it.
        AnalyticsRecorder recorder;
        // Dropped, because the shared reporter is not initialised yet; the recorded list therefore
        // begins with the launch and holds one start, not two.
        shared.trackAppCreationStarted();
        shared.initialize();
        shared.trackAppCreationStarted();
        EXPECT_EQ(recorder.eventNames(),
                  (QStringList{QStringLiteral("app_launch"), QStringLiteral("app_creation_started")}));
    }
    EXPECT_FALSE(shared.isInitialized()) << "the recorder restores the state it found";
}

TEST(TessavineAnalyticsClientChoiceTest, PostingNeedsBothAUsableAddressAndAKey)
{
    // A null entry leaves that setting unwritten. Posting takes a key and an address with the
    // scheme http or https; an ftp address or a bare host name does not qualify.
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
        TestEnvironment::resetHome();
        if (c.endpoint)
            UserDefaults::standard().setString(TessavineAnalytics::EndpointKey,
                                               QString::fromUtf8(c.endpoint));
        if (c.key)
            UserDefaults::standard().setString(TessavineAnalytics::AppKeyKey, QString::fromUtf8(c.key));
        // Capturing begins before the client is made, so anything logged while the settings are
        // read is searched for the key.
        LogCapture log;
        const std::unique_ptr<AnalyticsClient> client = TessavineAnalytics::makeClientFromSettings();
        // The type of the client tells whether it would post, so no request has to be sent to the
        // made-up addresses.
        EXPECT_EQ(dynamic_cast<HttpAnalyticsClient*>(client.get()) != nullptr, c.posts)
            << (c.endpoint ? c.endpoint : "-") << " " << (c.key ? c.key : "-");
        EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("ABC-eu-12345678")));
    }
}

// Follows the full path from the stored settings through the client and the network to the
// recorded request.
TEST(HttpAnalyticsClientTest, PostsEachEventAsJsonWithTheKey)
{
    TestEnvironment::resetHome();
    LoopbackHttpServer server;
    // The address is written at run time because the server's port is known only once it has been
    // created.
    UserDefaults::standard().setString(TessavineAnalytics::EndpointKey, server.url().toString());
    UserDefaults::standard().setString(TessavineAnalytics::AppKeyKey, Key);
    TessavineAnalytics reporter(TessavineAnalytics::makeClientFromSettings(),
                                UserDefaults::standard().string(TessavineAnalytics::AppKeyKey));

    reporter.trackAppCreationStarted(); // not initialised: dropped
    reporter.initialize();
    reporter.trackSettingsChanged(QStringLiteral("default_tabbed_apps"), false,
                                  QStringLiteral("global_settings"));
    reporter.trackFeatureUsed(QStringLiteral("new_app_button_clicked"), {{QStringLiteral("count"), 7}});

    ASSERT_TRUE(server.waitForRequests(3));
    // The answers are counted separately from the arrivals, so the test also waits for the server
    // to have finished all three.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.answeredCount() == 3; }, 5000));
    QStringList names;
    for (const LoopbackHttpServer::Request& request : server.requests()) {
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_EQ(request.path, QByteArray("/events"));
        EXPECT_EQ(request.headers.value("x-app-key"), Key.toUtf8());
        EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/json"));
        const QJsonObject document = QJsonDocument::fromJson(request.body).object();
        names << document.value(QStringLiteral("event")).toString();
        // The value must still be a JSON boolean after encoding, not 0 or the text "false".
        if (names.last() == QStringLiteral("setting_changed")) {
            EXPECT_TRUE(document[QStringLiteral("properties")][QStringLiteral("setting_value")].isBool());
        } else if (names.last() == QStringLiteral("feature_used")) {
            const QJsonValue count = document[QStringLiteral("properties")][QStringLiteral("count")];
            // JSON has a single number type, which Qt reports as a double even for a whole number;
            // toInteger() then checks the exact value.
            EXPECT_TRUE(count.isDouble());
            EXPECT_EQ(count.toInteger(), 7);
        }
    }
    // Requests may travel over parallel connections and arrive in any order, so the names are
    // sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("app_launch"), QStringLiteral("feature_used"),
                                  QStringLiteral("setting_changed")}));
}

// Holds back the server's answers and sends two events; both must arrive although neither has been
// answered.
TEST(HttpAnalyticsClientTest, ASlowServerDoesNotHoldUpTheCaller)
{
    TestEnvironment::resetHome();
    LoopbackHttpServer server;
    server.setHoldAnswers(true);
    HttpAnalyticsClient client(server.url());
    client.initialize(Key);

    // The server answers nothing until released below, so a client that waited for its
    // answer would never come back from track().
    client.track(QStringLiteral("app_launch"), {});
    client.track(QStringLiteral("app_creation_started"), {});
    EXPECT_EQ(server.answeredCount(), 0);

    // Releasing answers the requests held at that moment, so both must have come in first.
    ASSERT_TRUE(server.waitForRequests(2));
    server.releaseHeld();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.answeredCount() == 2; }, 5000));
}

// A request that is never sent cannot be waited for. A second client with a key therefore sends a
// marker, which gives the test an arrival to wait for, and the server must then have seen that one
// request alone.
TEST(HttpAnalyticsClientTest, AClientWithoutKeySendsNothing)
{
    LoopbackHttpServer server;
    HttpAnalyticsClient client(server.url());
    client.track(QStringLiteral("app_launch"), {});
    {
        HttpAnalyticsClient withKey(server.url());
        withKey.initialize(Key);
        withKey.track(QStringLiteral("marker"), {});
        ASSERT_TRUE(server.waitForRequests(1));
    }
    ASSERT_EQ(server.requests().size(), 1);
    // The count alone would also fit if the event of the client without a key had been the one to
    // arrive, so the name is checked too.
    EXPECT_EQ(QJsonDocument::fromJson(server.requests().first().body)[QStringLiteral("event")].toString(),
              QStringLiteral("marker"));
}

} // namespace
