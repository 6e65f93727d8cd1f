#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <sys/types.h>

/// One run of a program in a process group of its own, so that everything it starts (a
/// browser's helper processes, the native-messaging host) is killed with it when the run
/// ends, whatever the test's outcome.
class BrowserRun final
{
public:
    BrowserRun() = default;
    ~BrowserRun();
    BrowserRun(const BrowserRun&) = delete;
    BrowserRun& operator=(const BrowserRun&) = delete;

    /// Starts the program; its output is merged and kept for failure messages.
    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QString& workingDirectory = {});
    /// Kills the whole group and waits for the program.
    void stop();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    /// The last part of the program's output, for failure messages.
    QByteArray outputTail();

private:
    QProcess m_process;
    QByteArray m_output;
    pid_t m_group = 0;
};
