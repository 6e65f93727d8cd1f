#include "BrowserRun.h"

#include <signal.h>
#include <unistd.h>

BrowserRun::~BrowserRun()
{
    stop();
}

bool BrowserRun::start(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment, const QString& workingDirectory)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        m_process.setWorkingDirectory(workingDirectory);
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(30'000))
        return false;
    m_group = pid_t(m_process.processId());
    return true;
}

void BrowserRun::stop()
{
    // The group outlives its leader while any member runs (a host the browser left behind).
    if (m_group > 0)
        ::kill(-m_group, SIGKILL);
    m_group = 0;
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(10'000);
}

QByteArray BrowserRun::outputTail()
{
    m_output += m_process.readAll();
    return m_output.right(4000);
}
