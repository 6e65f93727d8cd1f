/*
 * Reads HTTP requests on a worker thread, records them and sends back scripted responses. The
 * test's thread and the worker meet in a State behind one mutex: the test sets responses and the
 * hold flag, the worker adds requests and counts answers. A request is recorded before it is
 * answered or held. Calls that need the sockets are queued to the worker and block until it has
 * run them.
 */
#include "LoopbackHttpServer.h"

#include "TestEnvironment.h"

#include <QMutex>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

struct LoopbackHttpServer::State
{
    mutable QMutex mutex;
    QList<Request> requests;
    QMap<QByteArray, Response> responses;
    Response defaultResponse = Response::ok("ok", "text/plain");
    int answered = 0;
    bool hold = false;
};

LoopbackHttpServer::Response LoopbackHttpServer::Response::ok(QByteArray body, QByteArray contentType)
{
    return {200, {{"Content-Type", std::move(contentType)}}, std::move(body)};
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::redirect(QByteArray location, int status)
{
    return {status, {{"Location", std::move(location)}}, {}};
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::notFound()
{
    return {404, {{"Content-Type", "text/html"}}, "<html><body>Not found</body></html>"};
}

// Lives on the server's thread, where its sockets, m_buffers and m_held are used without a lock;
// only m_state is shared with the test.
class LoopbackHttpServer::Worker final : public QObject
{
public:
    explicit Worker(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_server->serverPort();
    }

    void releaseHeld()
    {
        // A client may hang up while its request is held: its socket is then deleted, the QPointer
        // is null, and the request is neither answered nor counted.
        const QList<std::pair<QPointer<QTcpSocket>, QByteArray>> held = std::exchange(m_held, {});
        for (const auto& [socket, target] : held) {
            if (socket)
                answer(socket, target);
        }
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // A request can arrive in pieces. With headers ending at byte 50 and a Content-Length of
        // 10, it is whole at 64 bytes: 50, 4 for the blank line, 10. A missing or unreadable
        // length counts as 0.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.remove(socket);
        bool hold;
        {
            // Once a test sees the request in requests(), a releaseHeld() it makes is queued
            // behind this method on the worker's thread, so it finds the request already in
            // m_held.
            QMutexLocker lock(&m_state->mutex);
            m_state->requests.append(request);
            hold = m_state->hold;
        }
        if (hold)
            m_held.append({socket, request.path});
        else
            answer(socket, request.path);
    }

    void answer(QTcpSocket* socket, const QByteArray& target)
    {
        Response response;
        {
            QMutexLocker lock(&m_state->mutex);
            response = m_state->responses.value(target, m_state->defaultResponse);
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head + response.body);
        // The socket closes only after its pending bytes are written. The count below therefore
        // rises when the answer is queued, not when the client has it.
        socket->disconnectFromHost();
        QMutexLocker lock(&m_state->mutex);
        ++m_state->answered;
    }

    std::shared_ptr<State> m_state;
    QTcpServer* m_server = nullptr;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> m_held;
};

LoopbackHttpServer::LoopbackHttpServer() : m_state(std::make_shared<State>()), m_worker(new Worker(m_state))
{
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // Blocks until the worker listens, so m_port is set before the constructor returns and port()
    // needs no lock.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    if (m_isApplicationProxy)
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The worker is deleted on its own thread, where its sockets belong, while that event loop
    // still runs; after quit() this blocking call could wait forever.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    // The path goes in last, so a percent sequence in it such as %20 is not taken for a
    // placeholder.
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(path));
}

void LoopbackHttpServer::setResponse(const QByteArray& target, Response response)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->responses.insert(target, std::move(response));
}

void LoopbackHttpServer::setDefaultResponse(Response response)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->defaultResponse = std::move(response);
}

void LoopbackHttpServer::standInForNetwork()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, m_port));
    m_isApplicationProxy = true;
    setDefaultResponse(Response::notFound());
}

void LoopbackHttpServer::setHoldAnswers(bool hold)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->hold = hold;
}

void LoopbackHttpServer::releaseHeld()
{
    // Holding ends first: in the other order, a request arriving between the two steps would be
    // held with nothing left to release it.
    setHoldAnswers(false);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->releaseHeld(); }, Qt::BlockingQueuedConnection);
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

QList<QByteArray> LoopbackHttpServer::requestedPaths() const
{
    QList<QByteArray> paths;
    for (const Request& request : requests())
        paths.append(request.path);
    return paths;
}

int LoopbackHttpServer::answeredCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->answered;
}

bool LoopbackHttpServer::waitForRequests(int n) const
{
    // The count runs from construction and includes held requests, so a second wait needs the
    // running total, not the number of new ones.
    return TestEnvironment::processEventsUntil([&] { return requests().size() >= n; }, 5000);
}
