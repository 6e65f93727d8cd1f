#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// Runs the real host program through pipes and reads its output strictly as frames.
namespace HostTestSupport {

/// The host program of the build's bundle.
QString hostProgram();

/// The Resources folder of a generated app in the test's home, where the host works.
QString resourcesFolder();

/// One frame: the length in the machine's byte order, then the body.
QByteArray frame(const QByteArray& body);

/// Splits output into frame bodies; nullopt unless the bytes are exactly a run of frames.
std::optional<QList<QByteArray>> parseFrames(const QByteArray& output);

struct HostRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

/// Starts the host in folder, writes each chunk separately, closes its input when asked
/// and waits (bounded) for it to end. A host still running at the deadline is killed.
HostRun runHost(const QString& folder, const QList<QByteArray>& chunks, bool closeInput = true);

/// The host started directly on two pipes, for tests that need to close a pipe end
/// themselves. The destructor kills a host that still runs.
class SpawnedHost final
{
public:
    explicit SpawnedHost(const QString& folder);
    /// A host program at another place (a copy inside a generated app), with arguments.
    SpawnedHost(const QString& folder, const QString& program, const QStringList& arguments);
    ~SpawnedHost();
    SpawnedHost(const SpawnedHost&) = delete;
    SpawnedHost& operator=(const SpawnedHost&) = delete;

    bool started() const { return m_pid > 0; }
    int inputFd() const { return m_input; }
    int outputFd() const { return m_output; }
    void closeOutput();
    /// Waits at most deadlineMs for the host to end; its exit status, or nullopt.
    std::optional<int> waitForExit(int deadlineMs);

private:
    int m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

} // namespace HostTestSupport
