#pragma once

#include "ui/analytics/AnalyticsClient.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

/// The one place through which the application reports usage events. Nothing is reported
/// before initialize(); events asked for earlier are dropped. Property values keep their
/// kind: texts stay texts, Booleans stay Booleans and whole numbers are 64-bit integers.
/// Main thread only, like its callers.
class TessavineAnalytics final
{
public:
    /// User default: the number of creations reported so far.
    static const QString AppCreationCountKey;
    /// User default (text): the address events are posted to. Nothing is sent without it.
    static const QString EndpointKey;
    /// User default (text): the service's application key. Nothing is sent without it.
    static const QString AppKeyKey;

    /// The process-wide reporter, made on first use (safe from any thread) and kept until
    /// the process ends. Its client and key come from the user defaults at that moment.
    static TessavineAnalytics& shared();

    /// A reporter over the given client and key. The shared one is made from the settings:
    /// an HttpAnalyticsClient when both an address and a key are set, else a client that
    /// sends nothing.
    TessavineAnalytics(std::unique_ptr<AnalyticsClient> client, QString appKey);
    ~TessavineAnalytics();
    Q_DISABLE_COPY_MOVE(TessavineAnalytics)

    /// The client the settings call for: posting only with a usable address and a key.
    static std::unique_ptr<AnalyticsClient> makeClientFromSettings();

    bool isInitialized() const { return m_isInitialized; }

    /// Initialises the client once and reports "app_launch"; later calls do nothing.
    void initialize();
    void trackAppLaunch();
    /// Reports "app_created" and then counts the creation in the user defaults.
    void trackAppCreated(const QString& appName, const QString& appURL, const QVariantMap& settings);
    void trackAppCreationStarted();
    void trackAppCreationCancelled(const QString& step);
    void trackSettingsChanged(const QString& setting, const QVariant& value, const QString& context);
    void trackFeatureUsed(const QString& feature, const QVariantMap& context);
    void trackError(const QString& error, const QString& context);

    /// The settings dictionary of "app_created"; sends nothing, initialised or not.
    static QVariantMap createAppSettingsDict(bool isTabbedApp, bool registerAsBrowser, bool enableIncognito,
                                             const QString& selectedBrowser, bool hasCustomIcon,
                                             qint64 tabCount);
    /// The host of an address (https assumed when it does not begin with "http") without a
    /// leading "www.", or "invalid_url".
    static QString extractDomain(const QString& address);

private:
    friend class AnalyticsRecorder;

    void send(const QString& event, const QVariantMap& properties);
    void incrementAppCreationCount();

    std::unique_ptr<AnalyticsClient> m_client;
    QString m_appKey;
    bool m_isInitialized = false;
};

/// Records what a reporter hands to its client while the recorder lives, in place of the
/// reporter's own client, and starts the reporter uninitialised; both are restored
/// afterwards. For tests.
class AnalyticsRecorder final
{
public:
    struct Event
    {
        QString name;
        QVariantMap properties;
    };

    explicit AnalyticsRecorder(TessavineAnalytics& reporter = TessavineAnalytics::shared());
    ~AnalyticsRecorder();
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    QList<Event> events() const;
    QStringList eventNames() const;
    /// The keys the client was initialised with, one per initialisation.
    QStringList initializations() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    TessavineAnalytics& m_reporter;
    std::unique_ptr<AnalyticsClient> m_previousClient;
    bool m_previousInitialized;
};
