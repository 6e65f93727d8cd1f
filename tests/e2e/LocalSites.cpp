/*
 * Answers HTTP requests on a loopback port from a table of pages keyed by host plus path. Each new
 * connection is wired to serve(), which gathers bytes until the headers are complete, logs the
 * request, then writes the page or a 404 and closes. Pages can be added or replaced while the
 * server runs.
 */
#include "LocalSites.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// Requests of a browser are a few kilobytes; anything larger is not one.
constexpr qsizetype MaxRequestBytes = 64 * 1024;

QByteArray response(int status, const QByteArray& reason, const QByteArray& body)
{
    // Content-Length counts the encoded bytes, not characters, and no-store makes a repeated visit
    // reach the request log again.
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

LocalSites::LocalSites()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
    // Port 0 lets the system pick a free one; port() has no usable value before this.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalSites::~LocalSites() = default;

QString LocalSites::address(const QString& host, const QString& path) const
{
    return u"http://%1:%2%3"_s.arg(host).arg(port()).arg(path);
}

void LocalSites::setPage(const QString& host, const QString& path, const QString& html)
{
    QString page = html;
    m_pages.insert(host + path, page.replace(u"%PORT%"_s, QString::number(port())));
}

void LocalSites::serve(QTcpSocket* socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    if (request.size() > MaxRequestBytes) {
        socket->abort();
        return;
    }
    if (!request.contains("\r\n\r\n")) {
        // Headers may arrive in pieces; the part read so far waits on the socket for the next
        // readyRead.
        socket->setProperty("request", request);
        return;
    }
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    QString host;
    for (const QByteArray& line : lines.mid(1)) {
        if (line.toLower().startsWith("host:"))
            host = QString::fromLatin1(line.mid(5).trimmed());
    }
    // Drops the port, so "a.test:4321" matches a page stored under "a.test".
    host = host.section(QLatin1Char(':'), 0, 0);
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    m_requests << host + path;

    const auto page = m_pages.constFind(host + path);
    socket->write(page == m_pages.cend()
                      ? response(404, "Not Found", "<!DOCTYPE html><title>Not found</title>")
                      : response(200, "OK", page->toUtf8()));
    // Closes only after the pending response has been written.
    socket->disconnectFromHost();
}
