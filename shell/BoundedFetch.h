#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class OneShotTimer;
class QNetworkAccessManager;
class QNetworkReply;

/// One GET of an outside resource within limits: http and https only (redirects too, at
/// most MaxRedirects), at most maxBytes of body, and an end after the time-out. The handler
/// runs once, on the owner's thread, unless the fetch is destroyed first; destroying it
/// stops the request. A fetch that has answered deletes itself.
class BoundedFetch final : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRedirects = 10;

    struct Result
    {
        /// An answer with a success status (2xx) and a body within the limit.
        bool ok = false;
        int status = 0;
        QByteArray body;
    };
    using Handler = std::function<void(const Result&)>;

    BoundedFetch(QNetworkAccessManager& network, const QUrl& url, qint64 maxBytes,
                 std::chrono::milliseconds timeout, Handler handler, QObject* parent);
    ~BoundedFetch() override;
    Q_DISABLE_COPY_MOVE(BoundedFetch)

    /// http or https with a host.
    static bool isWebURL(const QUrl& url);

private:
    void take();
    void finish(bool failed);

    qint64 m_maxBytes;
    Handler m_handler;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<OneShotTimer> m_deadline;
    QByteArray m_body;
    bool m_failed = false;
    bool m_done = false;
};
