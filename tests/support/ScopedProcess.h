#pragma once

#include "TestEnvironment.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

/// A child process that never outlives its test: the destructor kills it when it still runs.
/// Its standard input stays open until closeInput(), which ends the fake process of the tests.
class ScopedProcess final
{
public:
    /// inChild runs in the child between fork and exec (async-signal-safe calls only).
    explicit ScopedProcess(const QString& program, const QStringList& arguments = {},
                           const std::function<void()>& inChild = {});
    ~ScopedProcess();
    ScopedProcess(const ScopedProcess&) = delete;
    ScopedProcess& operator=(const ScopedProcess&) = delete;

    bool started() const { return m_started; }
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    void closeInput() { m_process.closeWriteChannel(); }
    /// True when the process ended within ms.
    bool waitForFinished(int ms = TestEnvironment::PatienceMs);
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    bool m_started = false;
};
