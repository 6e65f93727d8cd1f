/*
 * The role of the process follows from an advisory file lock: the holder listens on a socket
 * beside it, and a process that does not get the lock sends its arguments there as one line of
 * JSON and waits for a one-byte answer. The receiving side runs from the event loop through
 * signals and ends in argumentsReceived(), while the sending side blocks its thread with the
 * socket's wait functions.
 */
#include "shell/SingleInstance.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// How long a later start tries to reach the running application, which may be between
// taking its lock and listening.
constexpr int ConnectPatienceMs = 5000;
// Also the time limit of one connection attempt. When attempts are refused at once, the pauses
// alone allow about 5000 / 50 = 100 tries.
constexpr int ConnectRetryMs = 50;
constexpr char Acknowledgement = '1';

QString socketPath()
{
    return SingleInstance::folderPath() + u"/socket"_s;
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    // The server goes before the lock: closing it removes the socket file, which could already
    // belong to a new holder if the lock were released first.
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::folderPath()
{
    return Paths::userRuntimeFolder(u"tessavine-x"_s);
}

SingleInstance::Role SingleInstance::start(const QStringList& arguments)
{
    // The runtime folder itself may be missing where no session manager made it.
    FileUtils::ensureDirectory(QFileInfo(folderPath()).path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!FileUtils::ensurePrivateFolder(folderPath())) {
        Log::nslog(u"Tessavine X: the runtime folder %1 cannot be used"_s.arg(folderPath()));
        return Role::Failed;
    }
    if (takeLock())
        return listen() ? Role::Primary : Role::Failed;
    // Also reached when the lock file could not be opened, so the answer from the socket decides
    // between Forwarded and Failed.
    return forward(arguments) ? Role::Forwarded : Role::Failed;
}

bool SingleInstance::takeLock()
{
    const QByteArray path = QFile::encodeName(folderPath() + u"/lock"_s);
    // O_CLOEXEC stops programs started from here from inheriting the descriptor, which would keep
    // the lock held after this process ends.
    m_lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0)
        return false;
    // Held for the life of the process; the kernel releases it when the process ends.
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    ::close(m_lockFd);
    m_lockFd = -1;
    return false;
}

bool SingleInstance::listen()
{
    // A socket left by a process that ended without closing it; the lock says none runs.
    QLocalServer::removeServer(socketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        Log::nslog(u"Tessavine X: cannot listen on %1: %2"_s.arg(socketPath(), m_server->errorString()));
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        }
    });
    return true;
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    if (socket->bytesAvailable() > MaxMessageBytes) {
        socket->abort();
        return;
    }
    // A partial line stays buffered until the next readyRead; the size check above bounds how much
    // can pile up.
    if (!socket->canReadLine())
        return;
    const QByteArray line = socket->readLine(MaxMessageBytes);
    const QJsonDocument document = QJsonDocument::fromJson(line);
    QStringList arguments;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString()) {
            socket->abort();
            return;
        }
        arguments << value.toString();
    }
    // array() is empty for malformed or non-array input, so the loop above passes it and this test
    // rejects it, along with an empty array.
    if (!document.isArray() || arguments.isEmpty()) {
        socket->abort();
        return;
    }
    socket->write(QByteArray(1, Acknowledgement));
    // Pending bytes still go out before the close, unlike with abort(), after which the sender
    // gets no acknowledgement and forward() returns false.
    socket->disconnectFromServer();
    Q_EMIT argumentsReceived(arguments);
}

bool SingleInstance::forward(const QStringList& arguments)
{
    QLocalSocket socket;
    const QDeadlineTimer deadline(ConnectPatienceMs);
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(ConnectRetryMs))
            break;
        if (deadline.hasExpired()) {
            Log::nslog(u"Tessavine X: the running application does not answer"_s);
            return false;
        }
        QThread::msleep(ConnectRetryMs);
    }
    // Compact JSON escapes line breaks inside arguments, so the final newline is the only one. It
    // counts towards the limit: 65535 bytes of JSON pass, 65536 do not.
    const QByteArray message =
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
    if (message.size() > MaxMessageBytes)
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(ConnectPatienceMs))
        return false;
    QByteArray answer;
    while (answer.isEmpty() && socket.waitForReadyRead(ConnectPatienceMs))
        answer = socket.read(1);
    return answer == QByteArray(1, Acknowledgement);
}
