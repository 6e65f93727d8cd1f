/*
 * Turns things that happen in the application into named events with properties and hands them to
 * one client, which posts them, drops them or, in tests, records them. The shared reporter picks
 * its client from the user defaults on first use. The track methods let nothing through until
 * initialize() has run; each then builds its properties and ends in send(). The recorder swaps the
 * reporter's client for one that writes into a state the two share, and puts the old client back
 * when it is destroyed.
 */
#include "TessavineAnalytics.h"

#include "HttpAnalyticsClient.h"
#include "NullAnalyticsClient.h"

#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WebAddress.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSysInfo>
#include <QTextBoundaryFinder>
#include <QUrl>

using namespace Qt::StringLiterals;

const QString TessavineAnalytics::AppCreationCountKey = u"TessavineAnalytics_AppCreationCount"_s;
const QString TessavineAnalytics::EndpointKey = u"TessavineAnalyticsEndpoint"_s;
const QString TessavineAnalytics::AppKeyKey = u"TessavineAnalyticsAppKey"_s;

namespace {

const QString Unknown = u"unknown"_s;

// Gives "unknown" when the key is missing or its value is not a text: a build number stored as the
// integer 42 is reported as "unknown", not as "42".
QString bundleText(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : Unknown;
}

// Whole numbers of any width travel as 64-bit integers, so a caller's int and qint64
// reach the client alike.
QVariant normalized(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
        return QVariant(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
        // An unsigned value above 9223372036854775807 does not fit a qint64, so it stays unsigned;
        // a uint 5 becomes a qint64 5.
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max())
                   ? QVariant(value.toLongLong())
                   : value;
    default:
        return value;
    }
}

// Adds the entries with their numbers normalised. insert() replaces, so an entry wins over a value
// already stored under its key.
void merge(QVariantMap& properties, const QVariantMap& entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        properties.insert(it.key(), normalized(it.value()));
}

qint64 graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    // Each step gives the end position of the next grapheme, and -1 once the text is used up. An
    // "e" with a combining accent is two UTF-16 units but counts 1; an empty text gives -1 at once
    // and counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

TessavineAnalytics& TessavineAnalytics::shared()
{
    // The initialiser runs once, even when several threads arrive together. It must not call
    // shared() itself; the routine registered below may, because it runs only when the application
    // object is destroyed.
    static TessavineAnalytics* const instance = [] {
        auto* reporter =
            new TessavineAnalytics(makeClientFromSettings(), UserDefaults::standard().string(AppKeyKey));
        // The reporter outlives main(); its client's thread must not outlive the application.
        qAddPostRoutine([] { shared().m_client = std::make_unique<NullAnalyticsClient>(); });
        return reporter;
    }();
    return *instance;
}

// A null client is replaced by the one that sends nothing, so the other methods can use m_client
// without a check.
TessavineAnalytics::TessavineAnalytics(std::unique_ptr<AnalyticsClient> client, QString appKey)
    : m_client(client ? std::move(client) : std::make_unique<NullAnalyticsClient>()),
      m_appKey(std::move(appKey))
{}

TessavineAnalytics::~TessavineAnalytics() = default;

std::unique_ptr<AnalyticsClient> TessavineAnalytics::makeClientFromSettings()
{
    const UserDefaults& defaults = UserDefaults::standard();
    const QString key = defaults.string(AppKeyKey);
    const QString address = defaults.string(EndpointKey);
    if (key.isEmpty() || address.isEmpty())
        return std::make_unique<NullAnalyticsClient>();
    // Strict parsing makes an address with illegal characters invalid instead of letting QUrl
    // repair it, so such a setting is logged below and not posted to in a changed form.
    const QUrl endpoint(address, QUrl::StrictMode);
    if (!HttpAnalyticsClient::isUsableEndpoint(endpoint)) {
        Log::nslog(u"🎯 Analytics: the configured address is not an http or https address; "
                   "no events will be sent"_s);
        return std::make_unique<NullAnalyticsClient>();
    }
    return std::make_unique<HttpAnalyticsClient>(endpoint);
}

void TessavineAnalytics::initialize()
{
    if (m_isInitialized)
        return;
    // The key has to reach the client before the first event, because the posting client drops
    // events handed over earlier.
    m_client->initialize(m_appKey);
    // Set before trackAppLaunch(), which would otherwise return at its own check and lose the
    // launch event.
    m_isInitialized = true;
    Log::print(u"🎯 Analytics: TessavineAnalytics initialized"_s);
    trackAppLaunch();
}

void TessavineAnalytics::trackAppLaunch()
{
    if (!m_isInitialized)
        return;
    const QVariantMap info = MainBundle::infoDictionary();
    send(u"app_launch"_s, {
                              {u"app_version"_s, bundleText(info, u"CFBundleShortVersionString"_s)},
                              {u"build_number"_s, bundleText(info, u"CFBundleVersion"_s)},
                              {u"macos_version"_s, QSysInfo::prettyProductName()},
                          });
}

void TessavineAnalytics::trackAppCreated(const QString& appName, const QString& appURL,
                                         const QVariantMap& settings)
{
    if (!m_isInitialized)
        return;
    const QString domain = extractDomain(appURL);
    // The event includes the creation it reports: with 4 stored it sends 5, and
    // incrementAppCreationCount() then stores 5. Counting before this read would send 6.
    const qint64 storedCount = UserDefaults::standard().integerForKey(AppCreationCountKey);
    QVariantMap properties{
        {u"app_domain"_s, domain},
        {u"app_name_length"_s, graphemeCount(appName)},
        {u"total_apps_created"_s, storedCount + 1},
    };
    // Merged after the fixed properties, so a setting that shares one of their names replaces that
    // value.
    merge(properties, settings);
    send(u"app_created"_s, properties);
    incrementAppCreationCount();
    const QByteArray printed =
        QJsonDocument(QJsonObject::fromVariantMap(settings)).toJson(QJsonDocument::Compact);
    Log::print(u"🎯 Analytics: App created - "_s + domain + u", settings: "_s + QString::fromUtf8(printed));
}

void TessavineAnalytics::trackAppCreationStarted()
{
    if (!m_isInitialized)
        return;
    send(u"app_creation_started"_s, {});
}

void TessavineAnalytics::trackAppCreationCancelled(const QString& step)
{
    if (!m_isInitialized)
        return;
    send(u"app_creation_cancelled"_s, {{u"cancelled_at_step"_s, step}});
}

// The value does not pass through merge(), so it is normalised here.
void TessavineAnalytics::trackSettingsChanged(const QString& setting, const QVariant& value,
                                              const QString& context)
{
    if (!m_isInitialized)
        return;
    send(u"setting_changed"_s, {
                                   {u"setting_name"_s, setting},
                                   {u"setting_value"_s, normalized(value)},
                                   {u"context"_s, context},
                               });
}

void TessavineAnalytics::trackFeatureUsed(const QString& feature, const QVariantMap& context)
{
    if (!m_isInitialized)
        return;
    QVariantMap properties{{u"feature_name"_s, feature}};
    merge(properties, context);
    send(u"feature_used"_s, properties);
}

void TessavineAnalytics::trackError(const QString& error, const QString& context)
{
    if (!m_isInitialized)
        return;
    send(u"error_occurred"_s,
         {
             {u"error_message"_s, error},
             {u"error_context"_s, context},
             {u"app_version"_s, bundleText(MainBundle::infoDictionary(), u"CFBundleShortVersionString"_s)},
         });
}

QVariantMap TessavineAnalytics::createAppSettingsDict(bool isTabbedApp, bool registerAsBrowser,
                                                      bool enableIncognito, const QString& selectedBrowser,
                                                      bool hasCustomIcon, qint64 tabCount)
{
    return {
        {u"is_tabbed_app"_s, isTabbedApp},        {u"register_as_browser"_s, registerAsBrowser},
        {u"enable_incognito"_s, enableIncognito}, {u"selected_browser"_s, selectedBrowser},
        {u"has_custom_icon"_s, hasCustomIcon},    {u"tab_count"_s, tabCount},
    };
}

QString TessavineAnalytics::extractDomain(const QString& address)
{
    const QString invalid = u"invalid_url"_s;
    const QUrl url = WebAddress::fromTyped(address);
    if (!url.isValid())
        return invalid;
    QString host = url.host();
    if (host.isEmpty())
        return invalid;
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

// The single way out to the client. It does not look at m_isInitialized, so each caller has to
// check that first.
void TessavineAnalytics::send(const QString& event, const QVariantMap& properties)
{
    m_client->track(event, properties);
}

void TessavineAnalytics::incrementAppCreationCount()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setInteger(AppCreationCountKey, defaults.integerForKey(AppCreationCountKey) + 1);
}

// Held through shared pointers by the recorder and its client, so it lasts as long as either. The
// mutex guards both lists.
struct AnalyticsRecorder::State
{
    mutable QMutex mutex;
    QList<Event> events;
    QStringList initializations;
};

namespace {

class RecordingClient final : public AnalyticsClient
{
public:
    explicit RecordingClient(std::shared_ptr<AnalyticsRecorder::State> state) : m_state(std::move(state)) {}
    void initialize(const QString& appKey) override;
    void track(const QString& event, const QVariantMap& properties) override;

private:
    std::shared_ptr<AnalyticsRecorder::State> m_state;
};

} // namespace

// Saves the old flag before the body clears it. With the flag down, initialize() runs in full
// again, and its key and launch event land in the recorder. The reporter must outlive the
// recorder, which keeps a reference to it.
AnalyticsRecorder::AnalyticsRecorder(TessavineAnalytics& reporter)
    : m_state(std::make_shared<State>()), m_reporter(reporter),
      m_previousInitialized(reporter.m_isInitialized)
{
    m_previousClient = std::exchange(reporter.m_client, std::make_unique<RecordingClient>(m_state));
    reporter.m_isInitialized = false;
}

// Assigning the old client destroys the recording one. Recorders on one reporter must end in
// reverse order of creation, since each puts back the client it found.
AnalyticsRecorder::~AnalyticsRecorder()
{
    m_reporter.m_client = std::move(m_previousClient);
    m_reporter.m_isInitialized = m_previousInitialized;
}

QList<AnalyticsRecorder::Event> AnalyticsRecorder::events() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->events;
}

QStringList AnalyticsRecorder::eventNames() const
{
    QStringList names;
    // events() locks and copies by itself. Holding the mutex here as well would deadlock, as
    // QMutex is not recursive.
    for (const Event& event : events())
        names << event.name;
    return names;
}

QStringList AnalyticsRecorder::initializations() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->initializations;
}

void RecordingClient::initialize(const QString& appKey)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->initializations << appKey;
}

void RecordingClient::track(const QString& event, const QVariantMap& properties)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->events.append({event, properties});
}
