#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QThread>
#include <QUrl>

#include <memory>
#include <utility>

/// A small HTTP server on 127.0.0.1, on a thread of its own, that records every request.
/// It answers each request target with the response set for it (else "200 OK" with "ok"),
/// at once or, to play a slow service, only when released. It also serves as an HTTP proxy:
/// a request in absolute form ("GET http://site.test/x") is answered from the response set
/// for that whole address, so tests can speak to several made-up hosts and ports without
/// leaving the machine. For tests.
class LoopbackHttpServer final
{
public:
    struct Request
    {
        QByteArray method;
        /// The request target as sent: a path, or a whole address when sent to a proxy.
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Response
    {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        static Response ok(QByteArray body, QByteArray contentType = QByteArrayLiteral("text/html"));
        static Response redirect(QByteArray location, int status = 302);
        static Response notFound();
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// http://127.0.0.1:<port><path>
    QUrl url(const QString& path = QStringLiteral("/events")) const;
    quint16 port() const { return m_port; }

    /// The answer to a request target (a path, or a whole address for proxy requests).
    void setResponse(const QByteArray& target, Response response);
    /// The answer to targets without a response of their own; "200 OK" with "ok" unless set.
    void setDefaultResponse(Response response);

    /// Makes the server the application's HTTP proxy until it is destroyed, answering "404 Not
    /// Found" to whatever has no response of its own: made-up hosts reach it, and nothing a
    /// test does leaves the machine or finds a site that seems to serve.
    void standInForNetwork();

    void setHoldAnswers(bool hold);
    /// Answers every held request now.
    void releaseHeld();

    QList<Request> requests() const;
    /// The targets of every request, in order of arrival.
    QList<QByteArray> requestedPaths() const;
    int answeredCount() const;
    /// Processes events until n requests arrived or five seconds passed.
    bool waitForRequests(int n) const;

    struct State;

private:
    class Worker;
    std::shared_ptr<State> m_state;
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
    bool m_isApplicationProxy = false;
};
