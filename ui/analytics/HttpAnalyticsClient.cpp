/*
 * Posts events as JSON over HTTP without making the caller wait. track builds the body on the
 * caller's thread and queues it to the sender, which does the network work on a thread the client
 * owns. initialize has to come first, since events are dropped while the key is empty.
 */
#include "HttpAnalyticsClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

const QByteArray HttpAnalyticsClient::AppKeyHeader = QByteArrayLiteral("X-App-Key");

// Lives on the client's thread, where its network manager is made and used.
class HttpAnalyticsClient::Sender final : public QObject
{
public:
    void post(const QUrl& endpoint, const QString& appKey, const QByteArray& body)
    {
        // Made on the first post, which already runs on the sender's thread; a network manager may
        // be used only from the thread it lives in.
        if (!m_manager) {
            m_manager = new QNetworkAccessManager(this);
            m_manager->setTransferTimeout(int(RequestTimeout.count()));
        }
        QNetworkRequest request(endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader(AppKeyHeader, appKey.toUtf8());
        QNetworkReply* reply = m_manager->post(request, body);
        // The answer is of no interest; a long one is cut off.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            // Aborting also emits finished, so the reply is still deleted by the connection below.
            if (received > MaxResponseBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }

private:
    QNetworkAccessManager* m_manager = nullptr;
};

bool HttpAnalyticsClient::isUsableEndpoint(const QUrl& endpoint)
{
    const QString scheme = endpoint.scheme();
    return endpoint.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !endpoint.host().isEmpty();
}

// The sender gets no parent, because Qt cannot move an object with a parent to another thread.
HttpAnalyticsClient::HttpAnalyticsClient(QUrl endpoint)
    : m_endpoint(std::move(endpoint)), m_sender(new Sender)
{
    m_thread.setObjectName(u"TessavineAnalytics"_s);
    m_sender->moveToThread(&m_thread);
    m_thread.start();
}

HttpAnalyticsClient::~HttpAnalyticsClient()
{
    // Requests still under way are abandoned with the sender and its network manager.
    QMetaObject::invokeMethod(
        m_sender, [sender = m_sender] { delete sender; }, Qt::BlockingQueuedConnection);
    // Only after the sender is gone: with the event loop stopped, the blocking call above would
    // never return.
    m_thread.quit();
    m_thread.wait();
}

void HttpAnalyticsClient::initialize(const QString& appKey)
{
    m_appKey = appKey;
}

void HttpAnalyticsClient::track(const QString& event, const QVariantMap& properties)
{
    if (m_appKey.isEmpty() || !isUsableEndpoint(m_endpoint))
        return;
    // The call carries copies, so it reads none of the client's members on the other thread.
    QMetaObject::invokeMethod(
        m_sender,
        [sender = m_sender, endpoint = m_endpoint, key = m_appKey, document = body(event, properties)] {
            sender->post(endpoint, key, document);
        },
        Qt::QueuedConnection);
}

QByteArray HttpAnalyticsClient::body(const QString& event, const QVariantMap& properties)
{
    QJsonObject document;
    document.insert(u"event"_s, event);
    document.insert(u"properties"_s, QJsonObject::fromVariantMap(properties));
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}
