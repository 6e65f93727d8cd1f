#include "XvfbDisplay.h"

#include "TestEnvironment.h"

using namespace Qt::StringLiterals;

namespace {

const QString Server = u"/usr/bin/Xvfb"_s;
constexpr int StartDeadlineMs = 60'000;

} // namespace

XvfbDisplay::XvfbDisplay()
{
    // The server picks a free display itself and writes its number to standard output. It
    // must not reset when its last client leaves: a browser that starts again at that moment
    // loses its connection.
    m_server.start(Server, {u"-displayfd"_s, u"1"_s, u"-noreset"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s,
                            u"0"_s, u"1280x800x24"_s});
    // Events keep going while the server starts, which takes long on a busy machine.
    QByteArray output;
    TestEnvironment::processEventsUntil(
        [&] {
            output += m_server.readAllStandardOutput();
            return output.contains('\n') || m_server.state() == QProcess::NotRunning;
        },
        StartDeadlineMs);
    bool ok = false;
    const int number = output.trimmed().toInt(&ok);
    if (ok)
        m_name = u":%1"_s.arg(number);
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

QString XvfbDisplay::program()
{
    return Server;
}
