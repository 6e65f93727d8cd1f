#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

/// One running application per user. The first process holds a lock and listens on a local
/// socket in the user's private runtime folder; a later start hands its arguments to it and
/// ends, and the running one reopens its windows.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        Primary,   ///< this process is the running application
        Forwarded, ///< the arguments went to the running application; this process should end
        Failed,    ///< neither: the runtime folder is unusable or the running one did not answer
    };

    /// Longest message a later start may send.
    static constexpr qint64 MaxMessageBytes = 64 * 1024;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;
    Q_DISABLE_COPY_MOVE(SingleInstance)

    /// "<runtime folder>/tessavine-x": the lock and the socket.
    static QString folderPath();

    /// Becomes the running application or hands the arguments (the program first) to it.
    Role start(const QStringList& arguments);

Q_SIGNALS:
    /// A later start's arguments, the program first.
    void argumentsReceived(const QStringList& arguments);

private:
    bool takeLock();
    bool listen();
    static bool forward(const QStringList& arguments);
    void readFrom(QLocalSocket* socket);

    int m_lockFd = -1;
    std::unique_ptr<QLocalServer> m_server;
};
