#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QThread>
#include <QUrl>

#include <memory>

/// A small HTTP server on 127.0.0.1, on a thread of its own, that records every request.
/// It answers "200 OK" at once, or holds every answer back until released, to play a
/// slow service. For tests.
class LoopbackHttpServer final
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// http://127.0.0.1:<port><path>
    QUrl url(const QString& path = QStringLiteral("/events")) const;

    void setHoldAnswers(bool hold);
    /// Answers every held request now.
    void releaseHeld();

    QList<Request> requests() const;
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
};
