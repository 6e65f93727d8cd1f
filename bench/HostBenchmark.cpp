// The native-messaging host program as the browser drives it: a stream of tabs messages,
// and options round trips.

#include "companions/host/FrameReader.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool readExactly(int fd, char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

// The host on two pipes, in a folder of its own, with logging off (a private HOME).
class Host final
{
public:
    Host()
    {
        QFile data(m_folder.path() + u"/data.json"_s);
        if (data.open(QIODevice::WriteOnly))
            data.write(
                R"({"allow_rules":[{"host":"example.com"}],"allow_all":false,"allow_subdomains":true,)"
                R"("allow_from_list":true,"rule_list":["https://example.com/","https://docs.example.com/"]})");
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        const QByteArray folder = QFile::encodeName(m_folder.path());
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
        const QByteArray program =
            QByteArrayLiteral(TESSAVINE_BUNDLE_PATH "/Contents/Resources/tessavinemessaginghost");
        const QByteArray home = "HOME=" + folder;
        char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
        char* const envp[] = {const_cast<char*>(home.constData()), nullptr};
        if (posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv, envp) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~Host()
    {
        closeInput();
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }

    bool started() const { return m_pid > 0; }
    int input() const { return m_input; }
    int output() const { return m_output; }
    void closeInput()
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
    }
    bool waitForExit()
    {
        int status = 0;
        const bool ended = ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    QTemporaryDir m_folder;
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

// 10,000 tabs messages of about 1 KB, over a few windows, as a busy session sends them.
QByteArray tabsStream()
{
    QByteArray stream;
    for (int i = 0; i < 10'000; ++i) {
        QByteArray body = "{\"tabs\":{\"" + QByteArray::number(1000 + i % 8) + "\":[";
        for (int tab = 0; tab < 10; ++tab) {
            if (tab > 0)
                body += ',';
            body += "\"https://www.example.com/section/" + QByteArray::number(i) + '/' +
                    QByteArray::number(tab) +
                    "/a-fairly-long-path-like-real-pages-have?query=value&more=" + QByteArray(20, 'x') + "\"";
        }
        body += "]}}";
        stream += FrameReader::encode(body);
    }
    return stream;
}

void BM_HostTenThousandTabsMessages(benchmark::State& state)
{
    const QByteArray stream = tabsStream();
    for (auto _ : state) {
        Host host;
        if (!host.started()) {
            state.SkipWithError("host did not start");
            return;
        }
        if (!writeAll(host.input(), stream)) {
            state.SkipWithError("host stopped reading");
            return;
        }
        host.closeInput();
        if (!host.waitForExit()) {
            state.SkipWithError("host failed");
            return;
        }
    }
    state.counters["message_bytes"] = double(stream.size()) / 10'000;
}
BENCHMARK(BM_HostTenThousandTabsMessages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HostOptionsRoundTrip(benchmark::State& state)
{
    Host host;
    if (!host.started()) {
        state.SkipWithError("host did not start");
        return;
    }
    const QByteArray request = FrameReader::encode(R"({"options":true})");
    std::vector<char> reply(1024 * 1024);
    std::vector<double> microseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::uint32_t length = 0;
        if (!writeAll(host.input(), request) ||
            !readExactly(host.output(), reinterpret_cast<char*>(&length), 4) || length > reply.size() ||
            !readExactly(host.output(), reply.data(), length)) {
            state.SkipWithError("no reply");
            return;
        }
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    if (!microseconds.empty())
        state.counters["median_us"] = microseconds[microseconds.size() / 2];
}
BENCHMARK(BM_HostOptionsRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
