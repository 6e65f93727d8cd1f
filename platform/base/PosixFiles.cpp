/*
 * Answers questions about paths through stat, access, realpath and readlink, and changes the disk
 * with mkdir, symlink and rename. No function keeps state between calls; a failure shows in the
 * result as false, an empty string or a LinkFailure. makePath asks isDirectory both before and
 * after its work, so its answer rests on what is there at the end.
 */
#include "PosixFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PosixFiles {

bool isFile(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isExecutableFile(const std::string& path)
{
    return isFile(path) && ::access(path.c_str(), X_OK) == 0;
}

std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return !path.empty() && ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string readLink(const std::string& path)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    // readlink cuts a long target silently, so a length that fills the buffer counts as too long.
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return {};
    return std::string(buffer, size_t(length));
}

std::string readCapped(const std::string& path, size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // Grown as the bytes arrive: most files read this way are far shorter than their cap,
    // and a scan of /proc reads hundreds of them.
    constexpr size_t FirstChunk = 16 * 1024;
    std::string bytes(std::min(maxBytes, FirstChunk), '\0');
    size_t length = 0;
    while (length < maxBytes) {
        // With a cap of 40000 the buffer grows from 16384 to 32768 and then to 40000, never past
        // maxBytes.
        if (length == bytes.size())
            bytes.resize(std::min(maxBytes, bytes.size() * 2));
        const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR)
            continue;
        // The end of the file and a read error both end the loop; what arrived before is returned.
        if (got <= 0)
            break;
        length += size_t(got);
    }
    ::close(fd);
    bytes.resize(length);
    return bytes;
}

bool makePath(const std::string& path)
{
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    // Every folder from the top down; one that another process makes meanwhile counts.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        // EEXIST also comes for a plain file of that name: the next mkdir below it then fails.
        if (::mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    return isDirectory(path);
}

LinkFailure replaceSymbolicLink(const std::string& linkPath, const std::string& target)
{
    // symlink refuses an existing name, so a leftover under the same process id is removed first.
    const std::string temporary = linkPath + ".new-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0)
        return LinkFailure::Create;
    if (::rename(temporary.c_str(), linkPath.c_str()) != 0) {
        // The unlink may overwrite errno, and the caller is to see the rename's.
        const int code = errno;
        ::unlink(temporary.c_str());
        errno = code;
        return LinkFailure::Replace;
    }
    return LinkFailure::None;
}

} // namespace PosixFiles
