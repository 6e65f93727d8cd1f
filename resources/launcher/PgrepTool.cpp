/*
 * Finds running copies of one program for "-f <path>" by walking /proc and comparing command
 * lines, and leaves other forms of the call to the system's pgrep. run turns the pattern into a
 * plain path with literalOf, passes it to processesStartedAs and prints the ids that come back,
 * one per line. The helpers that look into a process or a script return an empty string on
 * failure, so a process that ends during the walk just doesn't match.
 */
#include "PgrepTool.h"

#include "StandInTools.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace PgrepTool {

namespace {

// Longer than any path the check looks for (PATH_MAX) plus a short interpreter path.
constexpr size_t CommandLinePrefixBytes = PATH_MAX + 256;

// The start of a process's command line: its first two arguments are all the check reads.
std::string commandLineStart(const char* pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/cmdline", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string bytes(CommandLinePrefixBytes, '\0');
    size_t length = 0;
    // One read may return less than was asked for, so reading goes on until the end, an error or a
    // full buffer. An interrupted read is tried again.
    while (length < bytes.size()) {
        const ssize_t read = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        length += size_t(read);
    }
    ::close(fd);
    bytes.resize(length);
    return bytes;
}

std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string executableOf(const char* pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/exe", pid);
    char target[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = ::readlink(path, target, sizeof target);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// The interpreter that a "#!" line of the file names, resolved; empty for any other file.
std::string interpreterOf(const std::string& program)
{
    const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char line[256];
    // One byte stays free for the terminator that strcspn relies on below.
    const ssize_t length = ::read(fd, line, sizeof line - 1);
    ::close(fd);
    if (length < 3 || line[0] != '#' || line[1] != '!')
        return {};
    line[length] = '\0';
    const char* start = line + 2;
    while (*start == ' ' || *start == '\t')
        ++start;
    // Only the path counts, not the interpreter's own arguments: "#! /bin/sh -e" gives "/bin/sh".
    const size_t end = std::strcspn(start, " \t\n");
    return canonical(std::string(start, end));
}

} // namespace

// Drops each escaping backslash and keeps the character after it, so "/a/My\.app" becomes
// "/a/My.app" and "\\" becomes one backslash. A lone backslash at the end stays. Unescaped pattern
// characters are kept as plain text, because the result is compared for equality and not matched.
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
    std::vector<pid_t> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    const pid_t self = ::getpid();
    // Worked out once, and only when some process has the program as its second argument.
    std::optional<std::string> interpreter;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Only names that are wholly a number are processes: "self" parses to 0, and "12ab" stops
        // at the "a". This process itself is left out.
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        const std::string line = commandLineStart(entry->d_name);
        const size_t firstEnd = line.find('\0');
        if (firstEnd == std::string::npos)
            continue; // an ended process, a kernel thread, or a first argument longer than any path
        if (std::string_view(line).substr(0, firstEnd) == program) {
            found.push_back(pid_t(pid));
            continue;
        }
        // The kernel runs a script through its interpreter, which puts the script second. For
        // "/bin/sh\0/x/run\0", firstEnd is 7 and secondEnd is 14, so the 6 characters from index 8
        // are compared.
        const size_t secondEnd = line.find('\0', firstEnd + 1);
        if (secondEnd == std::string::npos ||
            std::string_view(line).substr(firstEnd + 1, secondEnd - firstEnd - 1) != program)
            continue;
        if (!interpreter)
            interpreter = interpreterOf(program);
        // Something like "cat /x/run" has the same second argument, so the process must also be
        // running the script's interpreter. The test for empty matters: two failed lookups would
        // otherwise compare as equal.
        if (!interpreter->empty() && executableOf(entry->d_name) == *interpreter)
            found.push_back(pid_t(pid));
    }
    ::closedir(proc);
    return found;
}

int run(const std::vector<std::string>& arguments)
{
    // A second argument that starts with "-" is an option rather than a pattern, so that call goes
    // to the real tool as well.
    if (arguments.size() != 2 || arguments[0] != "-f" || arguments[1].empty() ||
        arguments[1].front() == '-') {
        const std::string pgrep = StandInTools::findRealTool("pgrep", {"/usr/bin/pgrep", "/bin/pgrep"});
        if (pgrep.empty()) {
            StandInTools::writeError("pgrep: the system's pgrep was not found");
            return 2;
        }
        // Returns only when the program could not be started, so the lines after it are the
        // failure path.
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
