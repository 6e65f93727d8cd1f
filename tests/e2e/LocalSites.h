#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

/// A small web server on 127.0.0.1 that serves several sites on one port, told apart by the
/// Host header; the browser reaches the sites' names through its host-resolver rules. It
/// runs on the thread that made it, so tests wait with E2e::waitFor, which keeps events going.
class LocalSites final : public QObject
{
    Q_DISABLE_COPY_MOVE(LocalSites)

public:
    LocalSites();
    ~LocalSites() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    /// "http://<host>:<port><path>"; the path starts with "/".
    QString address(const QString& host, const QString& path) const;
    /// Serves the HTML at <host><path>; "%PORT%" in it stands for the server's port.
    void setPage(const QString& host, const QString& path, const QString& html);
    /// Every request so far as "<host><path>", in arrival order.
    QStringList requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, QString> m_pages;
    QStringList m_requests;
};
