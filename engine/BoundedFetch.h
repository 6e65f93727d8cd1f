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
class QTimer;

/// One GET of an outside resource within limits: http and https only (redirects too, at
/// most MaxRedirects), at most maxBytes of body, and an end after the time-out. The handler
/// runs once, on the owner's thread, unless the fetch is destroyed first; destroying it
/// stops the request. A fetch that has answered deletes itself.
///
/// On the main thread the time-out runs on OneShotTimer (so ManualTimers drive it in tests);
/// on any other thread, which has its own event loop and no test clock, on the real clock.
class BoundedFetch final : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRedirects = 10;

    /// What happens to a body longer than maxBytes.
    enum class Overflow
    {
        /// The fetch fails (a picture cut short is no picture).
        Fail,
        /// The body is cut at maxBytes and the answer still counts (a page's head is enough).
        Truncate,
    };

    struct Limits
    {
        qint64 maxBytes = 0;
        std::chrono::milliseconds timeout{0};
        Overflow overflow = Overflow::Fail;
        /// Sent as "User-Agent" when not empty.
        QByteArray userAgent;
    };

    struct Result
    {
        /// An answer with a success status (2xx) and a body within the limit.
        bool ok = false;
        /// The server answered with a status that is no redirect, within the limits and the
        /// time; an error status counts (its body is an error page).
        bool answered = false;
        int status = 0;
        /// The body of an answer; empty when there was none.
        QByteArray body;
        /// Where the answer came from, after redirects.
        QUrl url;
        /// The answer's "Content-Type" header.
        QString contentType;
    };
    using Handler = std::function<void(const Result&)>;

    BoundedFetch(QNetworkAccessManager& network, const QUrl& url, const Limits& limits, Handler handler,
                 QObject* parent);
    BoundedFetch(QNetworkAccessManager& network, const QUrl& url, qint64 maxBytes,
                 std::chrono::milliseconds timeout, Handler handler, QObject* parent);
    ~BoundedFetch() override;
    Q_DISABLE_COPY_MOVE(BoundedFetch)

    /// Ends the fetch now as failed; the handler runs at once. Nothing once it has answered.
    void abort();

private:
    void startDeadline(std::chrono::milliseconds timeout);
    void take();
    void finish(bool failed);

    Limits m_limits;
    Handler m_handler;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<OneShotTimer> m_deadline;
    QTimer* m_realDeadline = nullptr;
    QByteArray m_body;
    bool m_truncated = false;
    bool m_done = false;
};
