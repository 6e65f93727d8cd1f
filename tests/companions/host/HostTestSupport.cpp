/*
 * Runs a host program as a child process and exchanges length-prefixed frames with it over its
 * standard input and output. A caller builds input with frame and splits what comes back with
 * parseFrames. runHost covers a whole run in one call through QProcess, while SpawnedHost hands
 * out the raw pipe ends and leaves their timing to the caller.
 */
#include "HostTestSupport.h"

#include "TestEnvironment.h"

#include <QProcess>

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace HostTestSupport {

namespace {
// Bounds each single wait in runHost, not the run as a whole.
constexpr int DeadlineMs = 20'000;
}

QString hostProgram()
{
    return TestEnvironment::buildBundlePath() + u"/Contents/Resources/tessavinemessaginghost"_s;
}

QString resourcesFolder()
{
    return TestEnvironment::home() + u"/App.app/Contents/Resources"_s;
}

QByteArray frame(const QByteArray& body)
{
    const auto length = std::uint32_t(body.size());
    QByteArray bytes(sizeof length, '\0');
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes + body;
}

std::optional<QList<QByteArray>> parseFrames(const QByteArray& output)
{
    QList<QByteArray> bodies;
    qsizetype offset = 0;
    // Each pass starts at a frame boundary: bodies of 2 and 0 bytes move the offset from 0 to 6 to
    // 10. Empty output gives an empty list, not nullopt.
    while (offset < output.size()) {
        if (output.size() - offset < 4)
            return std::nullopt;
        std::uint32_t length;
        std::memcpy(&length, output.constData() + offset, sizeof length);
        if (qsizetype(length) > output.size() - offset - 4)
            return std::nullopt;
        bodies << output.mid(offset + 4, length);
        offset += 4 + qsizetype(length);
    }
    return bodies;
}

HostRun runHost(const QString& folder, const QList<QByteArray>& chunks, bool closeInput)
{
    QProcess process;
    process.setProgram(hostProgram());
    process.setArguments({u"chrome-extension://test/"_s});
    process.setWorkingDirectory(folder);
    // Keeps standard error out of the output, where it would break the framing.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    HostRun run;
    if (!process.waitForStarted(DeadlineMs))
        return run;
    for (const QByteArray& chunk : chunks) {
        // Flushing before the next write keeps QProcess from joining the chunks in its own buffer.
        process.write(chunk);
        process.waitForBytesWritten(DeadlineMs);
    }
    if (closeInput)
        process.closeWriteChannel();
    run.finished = process.waitForFinished(DeadlineMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(DeadlineMs);
    }
    // A killed or crashed host gives -1; finished tells whether it ended before the deadline.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    return run;
}

SpawnedHost::SpawnedHost(const QString& folder) : SpawnedHost(folder, hostProgram(), {}) {}

SpawnedHost::SpawnedHost(const QString& folder, const QString& program, const QStringList& arguments)
{
    int input[2];
    int output[2];
    // Without close-on-exec the host would inherit the write end of its own input and never see
    // end of file. The dup2 copies below do not carry the flag.
    if (::pipe2(input, O_CLOEXEC) != 0)
        return;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const QByteArray directory = QFile::encodeName(folder);
    posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
    const QByteArray programPath = QFile::encodeName(program);
    QList<QByteArray> argumentBytes;
    for (const QString& argument : arguments)
        argumentBytes << argument.toUtf8();
    // argv only borrows these bytes, so programPath and argumentBytes must outlive the posix_spawn
    // call.
    std::vector<char*> argv{const_cast<char*>(programPath.constData())};
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, programPath.constData(), &actions, nullptr, argv.data(), environ) == 0)
        m_pid = pid;
    // The parent must drop the child's ends: while it held output[1], reads from m_output could
    // never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    m_input = input[1];
    m_output = output[0];
}

SpawnedHost::~SpawnedHost()
{
    if (m_pid > 0 && !waitForExit(0)) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_input, m_output})
        if (fd >= 0)
            ::close(fd);
}

void SpawnedHost::closeOutput()
{
    ::close(m_output);
    m_output = -1;
}

std::optional<int> SpawnedHost::waitForExit(int deadlineMs)
{
    std::optional<int> exitCode;
    TestEnvironment::processEventsUntil(
        [&] {
            if (m_pid <= 0)
                return true;
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                // Once reaped, the process id may be reused, so it is forgotten here and the
                // destructor will not signal it. A later call therefore returns nullopt.
                m_pid = -1;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            // Zero means still running; an error also ends the wait, without an exit code.
            return done != 0;
        },
        deadlineMs);
    return exitCode;
}

} // namespace HostTestSupport
