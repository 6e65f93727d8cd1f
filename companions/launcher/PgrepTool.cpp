#include "PgrepTool.h"

#include "StandInTools.h"

#include "platform/base/PosixFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace PgrepTool {

namespace {

// Longer than any path the check looks for (PATH_MAX) plus a short interpreter path.
constexpr size_t CommandLinePrefixBytes = PATH_MAX + 256;

// The start of a process's command line: its first two arguments are all the check reads.
std::string commandLineStart(pid_t pid)
{
    return PosixFiles::readCapped("/proc/" + std::to_string(pid) + "/cmdline", CommandLinePrefixBytes);
}

std::string executableOf(pid_t pid)
{
    return PosixFiles::readLink("/proc/" + std::to_string(pid) + "/exe");
}

// The interpreter that a "#!" line of the file names, resolved; empty for any other file.
std::string interpreterOf(const std::string& program)
{
    const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char line[256];
    const ssize_t length = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (length < 3 || line[0] != '#' || line[1] != '!')
        return {};
    line[length] = '\0';
    const char* start = line + 2;
    while (*start == ' ' || *start == '\t')
        ++start;
    const size_t end = std::strcspn(start, " \t\n");
    return PosixFiles::canonical(std::string(start, end));
}

// Below this many processes per thread, starting a thread costs more than it saves.
constexpr size_t PidsPerThread = 128;
constexpr unsigned MaxThreads = 4;

// The processes in /proc order, this one left out.
std::vector<pid_t> processIds()
{
    std::vector<pid_t> pids;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return pids;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid > 0 && *end == '\0' && pid != self)
            pids.push_back(pid_t(pid));
    }
    ::closedir(proc);
    return pids;
}

// A process whose command line names the program: as its first argument, or as the second,
// where the first must still be shown to be the program's own interpreter.
struct Candidate
{
    pid_t pid;
    bool throughInterpreter;
};

std::vector<Candidate> candidatesAmong(std::span<const pid_t> pids, const std::string& program)
{
    std::vector<Candidate> candidates;
    for (const pid_t pid : pids) {
        const std::string line = commandLineStart(pid);
        const size_t firstEnd = line.find('\0');
        if (firstEnd == std::string::npos)
            continue; // an ended process, a kernel thread, or a first argument longer than any path
        if (std::string_view(line).substr(0, firstEnd) == program) {
            candidates.push_back({pid, false});
            continue;
        }
        const size_t secondEnd = line.find('\0', firstEnd + 1);
        if (secondEnd != std::string::npos &&
            std::string_view(line).substr(firstEnd + 1, secondEnd - firstEnd - 1) == program)
            candidates.push_back({pid, true});
    }
    return candidates;
}

} // namespace

std::string literalOf(std::string_view pattern)
{
    std::string literal;
    literal.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 1 < pattern.size())
            ++i;
        literal += pattern[i];
    }
    return literal;
}

std::vector<pid_t> processesStartedAs(const std::string& program)
{
    const std::vector<pid_t> pids = processIds();
    // Opening every process's command line is nearly all of the cost (a desktop with a
    // browser open runs hundreds of processes), so large lists are read on a few threads.
    const size_t threads = pids.size() < PidsPerThread
                               ? 1
                               : std::min({size_t(MaxThreads), pids.size() / PidsPerThread,
                                           size_t(std::max(1U, std::thread::hardware_concurrency()))});
    std::vector<std::vector<Candidate>> parts(threads);
    const size_t share = (pids.size() + threads - 1) / threads;
    const auto scan = [&](size_t part) {
        const size_t begin = std::min(pids.size(), part * share);
        parts[part] =
            candidatesAmong(std::span(pids).subspan(begin, std::min(share, pids.size() - begin)), program);
    };
    std::vector<std::thread> workers;
    for (size_t part = 1; part < threads; ++part)
        workers.emplace_back(scan, part);
    scan(0);
    for (std::thread& worker : workers)
        worker.join();

    std::vector<pid_t> found;
    // Worked out once, and only when some process has the program as its second argument.
    std::optional<std::string> interpreter;
    for (const std::vector<Candidate>& part : parts) {
        for (const Candidate& candidate : part) {
            if (candidate.throughInterpreter) {
                if (!interpreter)
                    interpreter = interpreterOf(program);
                if (interpreter->empty() || executableOf(candidate.pid) != *interpreter)
                    continue;
            }
            found.push_back(candidate.pid);
        }
    }
    return found;
}

int run(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2 || arguments[0] != "-f" || arguments[1].empty() ||
        arguments[1].front() == '-') {
        const std::string pgrep = StandInTools::findRealTool("pgrep", {"/usr/bin/pgrep", "/bin/pgrep"});
        if (pgrep.empty()) {
            StandInTools::writeError("pgrep: the system's pgrep was not found");
            return 2;
        }
        StandInTools::execute(pgrep, arguments);
        StandInTools::writeError("pgrep: could not run " + pgrep);
        return 2;
    }
    const std::vector<pid_t> pids = processesStartedAs(literalOf(arguments[1]));
    std::string out;
    for (const pid_t pid : pids)
        out += std::to_string(pid) + '\n';
    StandInTools::writeOut(out);
    return pids.empty() ? 1 : 0;
}

} // namespace PgrepTool
