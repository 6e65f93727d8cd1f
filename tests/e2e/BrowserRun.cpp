#include "BrowserRun.h"

#include "TestEnvironment.h"

#include <QFile>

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
    if (!m_output.open())
        return false;
    m_process.setStandardOutputFile(m_output.fileName());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Taken when it starts: a program that ends at once (a launcher) leaves its group behind.
    QObject::connect(
        &m_process, &QProcess::started, &m_process, [this] { m_group = pid_t(m_process.processId()); },
        Qt::SingleShotConnection);
    m_process.start();
    // A busy machine may take its time to start a process; events keep going meanwhile.
    constexpr int StartDeadlineMs = 60'000;
    TestEnvironment::processEventsUntil([this] { return m_process.state() != QProcess::Starting; },
                                        StartDeadlineMs);
    return m_group > 0;
}

bool BrowserRun::hasFailed() const
{
    return m_process.state() == QProcess::NotRunning &&
           (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0);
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
    constexpr qint64 TailBytes = 4000;
    QFile output(m_output.fileName());
    if (!output.open(QIODevice::ReadOnly))
        return {};
    output.seek(qMax<qint64>(0, output.size() - TailBytes));
    return output.read(TailBytes);
}
