#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryFile>

#include <sys/types.h>

/// One run of a program in a process group of its own, so that everything it starts (a
/// browser's helper processes, the native-messaging host) is killed with it when the run
/// ends, whatever the test's outcome. Its output goes to a file rather than a pipe: a program
/// it starts that outlives it (the app a launcher starts) would otherwise be killed by its
/// first write once the pipe's reader had closed it.
class BrowserRun final
{
public:
    BrowserRun() = default;
    ~BrowserRun();
    BrowserRun(const BrowserRun&) = delete;
    BrowserRun& operator=(const BrowserRun&) = delete;

    /// Starts the program; its output and errors are kept together for failure messages.
    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QString& workingDirectory = {});
    /// Kills the whole group and waits for the program.
    void stop();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    /// Whether the program has ended with an error or a signal.
    bool hasFailed() const;
    /// The last part of the program's output, for failure messages.
    QByteArray outputTail();

private:
    QProcess m_process;
    QTemporaryFile m_output;
    pid_t m_group = 0;
};
