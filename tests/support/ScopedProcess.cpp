/*
 * Starts the child in the constructor and ends it in the destructor, each wait bounded by
 * PatienceMs; a failed start shows in started().
 */
#include "ScopedProcess.h"

ScopedProcess::ScopedProcess(const QString& program, const QStringList& arguments,
                             const std::function<void()>& inChild)
{
    if (inChild)
        m_process.setChildProcessModifier(inChild);
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    m_started = m_process.waitForStarted(TestEnvironment::PatienceMs);
}

ScopedProcess::~ScopedProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(TestEnvironment::PatienceMs);
    }
}

bool ScopedProcess::waitForFinished(int ms)
{
    // QProcess::waitForFinished() returns false for a process that has already ended, so the state
    // is asked first.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
}
