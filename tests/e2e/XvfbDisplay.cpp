#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {

const QString Server = QStringLiteral("/usr/bin/Xvfb");

} // namespace

XvfbDisplay::XvfbDisplay()
{
    // The server picks a free display itself and writes its number to standard output. It
    // must not reset when its last client leaves: a browser that starts again at that moment
    // loses its connection.
    m_server.start(Server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1280x800x24")});
    if (!m_server.waitForStarted(30'000))
        return;
    QByteArray output;
    QDeadlineTimer deadline(30'000);
    while (!output.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += m_server.readAllStandardOutput();
    }
    bool ok = false;
    const int number = output.trimmed().toInt(&ok);
    if (ok)
        m_name = QStringLiteral(":%1").arg(number);
}

XvfbDisplay::~XvfbDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10'000)) {
        m_server.kill();
        m_server.waitForFinished(10'000);
    }
}

bool XvfbDisplay::isAvailable()
{
    return QFile::exists(Server);
}
