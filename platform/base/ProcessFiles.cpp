/*
 * Turns the entries of /proc into process ids, owners, paths and start times. The functions that
 * take a pid build their path with procPath and ask the kernel afresh, so nothing is cached and a
 * process may end between two calls. PosixFiles reads the files and links, and its empty result is
 * passed on or, in status, becomes nothing.
 */
#include "ProcessFiles.h"

#include "PosixFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ProcessFiles {

namespace {

constexpr size_t MaxStatBytes = 4096;

std::string procPath(pid_t pid, const char* file)
{
    return "/proc/" + std::to_string(pid) + '/' + file;
}

} // namespace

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
        // "self" gives 0 and a name with other characters after its digits stops short of the NUL;
        // "1234" is read to its end and kept.
        if (pid > 0 && *end == '\0' && pid != self)
            pids.push_back(pid_t(pid));
    }
    ::closedir(proc);
    return pids;
}

std::optional<uid_t> owner(pid_t pid)
{
    struct stat folder;
    if (::stat(procPath(pid, "").c_str(), &folder) != 0)
        return std::nullopt;
    return folder.st_uid;
}

std::string commandLine(pid_t pid, size_t maxBytes)
{
    return PosixFiles::readCapped(procPath(pid, "cmdline"), maxBytes);
}

std::string executable(pid_t pid)
{
    return PosixFiles::readLink(procPath(pid, "exe"));
}

std::string workingFolder(pid_t pid)
{
    return PosixFiles::readLink(procPath(pid, "cwd"));
}

std::optional<Status> status(pid_t pid)
{
    // The command name in parentheses may hold blanks and parentheses itself, so the fields
    // are counted from the last ")": the state is the first after it, the start time (field
    // 22) the 20th.
    const std::string stat = PosixFiles::readCapped(procPath(pid, "stat"), MaxStatBytes);
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::vector<std::string_view> fields;
    const std::string_view rest = std::string_view(stat).substr(nameEnd + 1);
    // For "42 (a) b) S 1 ..." the split starts at " S 1 ...", so fields[0] is "S" and fields[19]
    // the start time; what follows is not split.
    for (size_t at = 0; at < rest.size() && fields.size() < 20;) {
        const size_t start = rest.find_first_not_of(" \n", at);
        if (start == std::string_view::npos)
            break;
        const size_t end = std::min(rest.find_first_of(" \n", start), rest.size());
        fields.push_back(rest.substr(start, end - start));
        at = end;
    }
    if (fields.size() < 20)
        return std::nullopt;
    // strtoull needs a terminated string, which a view into the line is not.
    const std::string startField(fields[19]);
    char* end = nullptr;
    // strtoull reports an overflow through errno and does not clear it on success, so it is zeroed
    // first.
    errno = 0;
    const unsigned long long startTime = std::strtoull(startField.c_str(), &end, 10);
    if (startField.empty() || *end != '\0' || errno != 0)
        return std::nullopt;
    return Status{fields[0].front(), startTime};
}

} // namespace ProcessFiles
