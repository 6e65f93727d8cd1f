#include "PgrepTool.h"

#include "StandInTools.h"

#include "platform/base/EngineProcess.h"
#include "platform/base/PosixFiles.h"
#include "platform/base/ProcessFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace PgrepTool {

namespace {

// Longer than any path the check looks for (PATH_MAX) plus a short interpreter path.
constexpr size_t CommandLinePrefixBytes = PATH_MAX + 256;
// An engine is known by switches anywhere in its command line, which a browser's runs to a
// few kilobytes.
constexpr size_t EngineCommandLineBytes = 256 * 1024;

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

// A process whose command line names the program: as its first argument, or as the second,
// where the first must still be shown to be the program's own interpreter.
struct Candidate
{
    pid_t pid;
    bool throughInterpreter;
};

// engine: the app whose engine the program is, when it is an engine slot's program; its
// engine is also known by its switches, which stay when the browser rewrites its title.
std::vector<Candidate> candidatesAmong(std::span<const pid_t> pids, const std::string& program,
                                       const EngineProcess::App* engine)
{
    std::vector<Candidate> candidates;
    for (const pid_t pid : pids) {
        const std::string line =
            ProcessFiles::commandLine(pid, engine ? EngineCommandLineBytes : CommandLinePrefixBytes);
        const size_t firstEnd = line.find('\0');
        if (firstEnd != std::string::npos && std::string_view(line).substr(0, firstEnd) == program) {
            candidates.push_back({pid, false});
            continue;
        }
        if (engine && !EngineProcess::isBrowserHelper(line) &&
            EngineProcess::isAppEngineNonHelperProcess(*engine, pid, line)) {
            candidates.push_back({pid, false});
            continue;
        }
        if (firstEnd == std::string::npos)
            continue; // an ended process, a kernel thread, or a first argument longer than any path
        const size_t secondEnd = line.find('\0', firstEnd + 1);
        if (secondEnd != std::string::npos &&
            std::string_view(line).substr(firstEnd + 1, secondEnd - firstEnd - 1) == program)
            candidates.push_back({pid, true});
    }
    return candidates;
}

// Earliest first: the scripts act on the first id (the running-instance check raises its
// windows), and a process started later from the same path (a link's short-lived hand-off
// to the running engine) may have the lower id once ids have wrapped.
void sortByStart(std::vector<pid_t>& pids)
{
    std::vector<std::pair<std::uint64_t, pid_t>> started;
    for (const pid_t pid : pids) {
        const std::optional<ProcessFiles::Status> status = ProcessFiles::status(pid);
        started.emplace_back(status ? status->startTime : UINT64_MAX, pid);
    }
    std::stable_sort(started.begin(), started.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < pids.size(); ++i)
        pids[i] = started[i].second;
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
    const std::vector<pid_t> pids = ProcessFiles::processIds();
    const std::optional<EngineProcess::App> engine = EngineProcess::appOfSlotProgram(program);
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
        parts[part] = candidatesAmong(std::span(pids).subspan(begin, std::min(share, pids.size() - begin)),
                                      program, engine ? &*engine : nullptr);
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
                if (interpreter->empty() || ProcessFiles::executable(candidate.pid) != *interpreter)
                    continue;
            }
            found.push_back(candidate.pid);
        }
    }
    sortByStart(found);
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
