/*
 * Downloads one web resource and reports a single result to a handler. The constructor starts the
 * request and the deadline; arriving data goes through take into m_body, and the end of the reply,
 * a refused redirect, a declared size over the limit or the deadline leads to finish. m_done marks
 * the fetch as answered, so later signals do nothing.
 */
#include "shell/BoundedFetch.h"

#include "platform/core/OneShotTimer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

BoundedFetch::BoundedFetch(QNetworkAccessManager& network, const QUrl& url, qint64 maxBytes,
                           std::chrono::milliseconds timeout, Handler handler, QObject* parent)
    : QObject(parent), m_maxBytes(maxBytes), m_handler(std::move(handler)),
      m_deadline(std::make_unique<OneShotTimer>())
{
    // No reply exists on this path, so the handler gets the default result: not ok, status 0, no
    // body.
    if (!isWebURL(url)) {
        // Reported on the next turn, like every other answer.
        QMetaObject::invokeMethod(
            this, [this] { finish(true); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    // With this policy each redirect waits until redirectAllowed is emitted, which lets the target
    // be checked before it is contacted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    m_reply = network.get(request);
    m_reply->setParent(this);
    // Bounds what the reply holds unread, so a fast server can't fill memory between two calls of
    // take.
    m_reply->setReadBufferSize(64 * 1024);

    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (isWebURL(target))
            Q_EMIT m_reply->redirectAllowed();
        else
            finish(true);
    });
    // Refuses early when the server declares its size. A reply without a length is judged by the
    // bytes that arrive.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            finish(true);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &BoundedFetch::take);
    connect(m_reply, &QNetworkReply::finished, this, [this] { finish(false); });
    m_deadline->start(timeout, [this] { finish(true); });
}

BoundedFetch::~BoundedFetch()
{
    // Disconnecting comes before abort because abort emits finished, which would call back into an
    // object being destroyed.
    m_done = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool BoundedFetch::isWebURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

void BoundedFetch::take()
{
    if (m_done || !m_reply || !m_reply->isOpen())
        return;
    // Room for one byte past the limit tells an oversized body from one that just fits: with a
    // limit of 100 and 60 bytes held, up to 41 are read, and 101 means too large.
    m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
    if (m_body.size() > m_maxBytes)
        finish(true);
}

void BoundedFetch::finish(bool failed)
{
    if (m_done)
        return;
    take();
    m_done = true;
    m_deadline->stop();
    Result result;
    if (m_reply) {
        m_reply->disconnect(this);
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.status = status.toInt();
        // An answer such as 404 still reports its status, but with ok false and no body.
        result.ok = !failed && m_reply->error() == QNetworkReply::NoError && result.status >= 200 &&
                    result.status < 300;
        if (failed || !m_reply->isFinished())
            m_reply->abort();
    }
    if (result.ok)
        result.body = std::move(m_body);
    // Before the handler, which may destroy the fetch itself.
    deleteLater();
    // Moved to a local so that the function being run survives if it destroys this fetch.
    const Handler handler = std::move(m_handler);
    if (handler)
        handler(result);
}
