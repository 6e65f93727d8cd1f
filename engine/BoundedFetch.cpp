/*
 * Runs one web request under a size limit and a deadline and hands the outcome to a handler. The
 * constructor checks the address, starts the request and connects its signals; arriving data is
 * gathered by take(), and the reply's end, the deadline, a refused redirect and abort() lead to
 * finish(). There the m_done flag lets one outcome through, the result is built from the reply,
 * and the fetch schedules its own deletion before calling the handler.
 */
#include "engine/BoundedFetch.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/WebAddress.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

BoundedFetch::BoundedFetch(QNetworkAccessManager& network, const QUrl& url, qint64 maxBytes,
                           std::chrono::milliseconds timeout, Handler handler, QObject* parent)
    : BoundedFetch(network, url, Limits{maxBytes, timeout, Overflow::Fail, {}}, std::move(handler), parent)
{}

BoundedFetch::BoundedFetch(QNetworkAccessManager& network, const QUrl& url, const Limits& limits,
                           Handler handler, QObject* parent)
    : QObject(parent), m_limits(limits), m_handler(std::move(handler))
{
    if (!WebAddress::isWebURL(url)) {
        // Reported on the next turn, like every other answer.
        QMetaObject::invokeMethod(
            this, [this] { finish(true); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    // With this policy Qt holds a redirect until redirectAllowed() is emitted, which lets the
    // handler below check the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    if (!m_limits.userAgent.isEmpty())
        request.setRawHeader("User-Agent", m_limits.userAgent);
    m_reply = network.get(request);
    m_reply->setParent(this);
    // Caps what the reply buffers unread, so a fast server cannot fill memory ahead of take().
    m_reply->setReadBufferSize(64 * 1024);

    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (WebAddress::isWebURL(target))
            Q_EMIT m_reply->redirectAllowed();
        else
            finish(true);
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // A declared length over the limit can end a Fail request early; for Truncate a long body
        // is acceptable.
        if (m_limits.overflow != Overflow::Fail)
            return;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBytes)
            finish(true);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &BoundedFetch::take);
    // Network errors arrive here too; finish() tells them apart by the reply's status and error.
    connect(m_reply, &QNetworkReply::finished, this, [this] { finish(false); });
    startDeadline(m_limits.timeout);
}

BoundedFetch::~BoundedFetch()
{
    // Set first because abort() can emit signals at once, and no handler may run from here.
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void BoundedFetch::abort()
{
    finish(true);
}

void BoundedFetch::startDeadline(std::chrono::milliseconds timeout)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        m_deadline = std::make_unique<OneShotTimer>();
        m_deadline->start(timeout, [this] { finish(true); });
        return;
    }
    m_realDeadline = new QTimer(this);
    m_realDeadline->setSingleShot(true);
    connect(m_realDeadline, &QTimer::timeout, this, [this] { finish(true); });
    m_realDeadline->start(timeout);
}

void BoundedFetch::take()
{
    if (m_done || m_truncated || !m_reply || !m_reply->isOpen())
        return;
    // Asks for one byte over the limit to tell a full body from a longer one: with a limit of 100
    // and 60 held it asks for 41, and only a total of 101 is too long.
    m_body += m_reply->read(m_limits.maxBytes + 1 - m_body.size());
    if (m_body.size() <= m_limits.maxBytes)
        return;
    if (m_limits.overflow == Overflow::Fail) {
        finish(true);
        return;
    }
    // Set before finish(), whose own call of take() then returns at once.
    m_truncated = true;
    m_body.truncate(m_limits.maxBytes);
    finish(false);
}

void BoundedFetch::finish(bool failed)
{
    if (m_done)
        return;
    take();
    if (m_done)
        return;
    m_done = true;
    if (m_deadline)
        m_deadline->stop();
    if (m_realDeadline)
        m_realDeadline->stop();
    Result result;
    if (m_reply) {
        m_reply->disconnect(this);
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.status = status.toInt();
        const bool redirect = result.status >= 300 && result.status < 400;
        result.answered = !failed && status.isValid() && !redirect;
        // A cut body ends the transfer early on purpose, so the reply's error state does not count
        // then.
        const bool complete = m_truncated || m_reply->error() == QNetworkReply::NoError;
        result.ok = result.answered && complete && result.status >= 200 && result.status < 300;
        result.url = m_reply->url();
        result.contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
        if (failed || !m_reply->isFinished())
            m_reply->abort();
    }
    if (result.answered)
        result.body = std::move(m_body);
    // Before the handler, which may destroy the fetch itself.
    deleteLater();
    // Moved to a local so that the function outlives the fetch if the handler destroys it; no
    // member is touched afterwards.
    const Handler handler = std::move(m_handler);
    if (handler)
        handler(result);
}
