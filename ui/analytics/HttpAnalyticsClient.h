#pragma once

#include "ui/analytics/AnalyticsClient.h"

#include <QThread>
#include <QUrl>

#include <chrono>

/// Posts every event as one JSON document, {"event": <name>, "properties": {...}}, to a
/// configured http or https address, with the application key in the header
/// "X-App-Key". Requests run on a thread of the client's own, so a slow or absent
/// service never holds up the caller; failures are dropped silently.
class HttpAnalyticsClient final : public AnalyticsClient
{
public:
    /// A request that has not finished after this long is abandoned.
    static constexpr std::chrono::milliseconds RequestTimeout{10000};
    /// A longer answer is cut off; the client never reads answers anyway.
    static constexpr qint64 MaxResponseBytes = 64 * 1024;
    /// Name of the header that carries the application key.
    static const QByteArray AppKeyHeader;

    /// True for an absolute http or https address with a host.
    static bool isUsableEndpoint(const QUrl& endpoint);

    explicit HttpAnalyticsClient(QUrl endpoint);
    ~HttpAnalyticsClient() override;
    Q_DISABLE_COPY_MOVE(HttpAnalyticsClient)

    QUrl endpoint() const { return m_endpoint; }

    /// Keeps the key; events handed over before this are dropped.
    void initialize(const QString& appKey) override;
    void track(const QString& event, const QVariantMap& properties) override;

    /// The JSON document posted for one event.
    static QByteArray body(const QString& event, const QVariantMap& properties);

private:
    class Sender;

    QUrl m_endpoint;
    QString m_appKey;
    QThread m_thread;
    Sender* m_sender = nullptr;
};
