#include "SharedFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SharedFile {

namespace {

bool failWith(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

std::string describe(const char* what, const std::string& path, int code)
{
    return std::string(what) + " \"" + path + "\": " + std::strerror(code);
}

std::string randomSuffix()
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    std::uint64_t value = (std::uint64_t(source()) << 32) | source();
    std::string suffix;
    do {
        suffix += digits[value % 36];
        value /= 36;
    } while (value != 0);
    return suffix;
}

// The file that a synced write to path replaces: what a symbolic link points to, followed
// through further links and whether or not it exists yet, else the path itself.
std::string targetOf(const std::string& path)
{
    std::string target = path;
    for (int depth = 0; depth < 128; ++depth) {
        char link[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
        if (length <= 0 || length >= ssize_t(sizeof link))
            return depth == 0 ? path : target;
        const std::string_view pointed(link, std::size_t(length));
        const std::size_t slash = target.rfind('/');
        target = pointed.front() == '/' || slash == std::string::npos
                     ? std::string(pointed)
                     : target.substr(0, slash + 1) + std::string(pointed);
    }
    // A loop of links: replace the link itself, as a rename does.
    return path;
}

// Whether an entry of the folder is a temporary of writeAtomically for the file name: "." +
// name + "." + the random suffix.
bool isTemporaryOf(std::string_view entry, std::string_view name)
{
    if (entry.size() < name.size() + 3 || entry.front() != '.' || entry.substr(1, name.size()) != name ||
        entry[name.size() + 1] != '.')
        return false;
    const std::string_view suffix = entry.substr(name.size() + 2);
    if (suffix.size() > 13)
        return false;
    for (const char c : suffix)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// A writer holds a lock on its temporary from its creation until it is renamed into place, so
// a temporary that can be locked is one whose writer died (killed, or the machine stopped).
// Such leftovers of the same file are removed by its next writer; a live writer's are left.
void removeTemporariesNoOneHolds(const std::string& folder, const std::string& name)
{
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryOf(entry->d_name, name))
            continue;
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status
        {
        };
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

// Creates the temporary for a write of name in folder and locks it (see above). A temporary
// that a cleaner removed between its creation and the lock is given up for a new one.
int createLockedTemporary(const std::string& folder, const std::string& name, std::string& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = folder + "." + name + "." + randomSuffix();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                return -1;
            continue;
        }
        struct stat status
        {
        };
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::optional<std::string> readCapped(const std::string& path, std::size_t maxBytes, std::string* error)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        failWith(error, std::strerror(errno));
        return std::nullopt;
    }
    struct stat status
    {
    };
    // What the file says it holds and one byte more, so that a file that grows while it is
    // read is seen; one that tells no size (as /proc's) is read in blocks up to the cap.
    const std::size_t told =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? std::size_t(status.st_size) : 0;
    std::string bytes;
    bytes.resize(std::min(told, maxBytes) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                break;
            bytes.resize(std::min(std::max<std::size_t>(filled * 2, 64 * 1024), maxBytes + 1));
        }
        const ssize_t read = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (read > 0) {
            filled += std::size_t(read);
            continue;
        }
        if (read == 0)
            break;
        if (errno == EINTR)
            continue;
        // A read that failed part way would pass off the start of the file as all of it.
        const int code = errno;
        ::close(fd);
        failWith(error, std::strerror(code));
        return std::nullopt;
    }
    ::close(fd);
    if (filled > maxBytes) {
        failWith(error, "The file is larger than " + std::to_string(maxBytes) + " bytes.");
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

void removeAbandonedTemporaries(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    removeTemporariesNoOneHolds(slash == std::string::npos ? std::string() : path.substr(0, slash + 1),
                                slash == std::string::npos ? path : path.substr(slash + 1));
}

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += std::size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waiting{fd, POLLOUT, 0};
            if (::poll(&waiting, 1, -1) < 0 && errno != EINTR)
                return false;
            continue;
        }
        if (written == 0)
            errno = EIO;
        return false;
    }
    return true;
}

bool writeAtomically(const std::string& path, std::string_view bytes, Sync sync, std::optional<mode_t> mode,
                     std::string* error)
{
    // Synced writes have always gone through a link to its target (as QSaveFile did), unsynced
    // ones replaced the link itself; both stay so.
    const std::string target = sync == Sync::ToDisk ? targetOf(path) : path;
    struct stat existing
    {
    };
    const bool replacing = ::stat(target.c_str(), &existing) == 0;

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    removeTemporariesNoOneHolds(folder, name);
    std::string temporary;
    int fd = createLockedTemporary(folder, name, temporary);
    if (fd < 0)
        return failWith(error, describe("Could not create a file beside", path, errno));
    // The lock lives on the open file, so this second descriptor keeps it after fd is closed
    // (where late write errors show) until the temporary has its final name.
    const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    const auto abandon = [&](const char* what, int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        if (lockFd >= 0)
            ::close(lockFd);
        return failWith(error, describe(what, path, code));
    };
    if (lockFd < 0)
        return abandon("Could not write", errno);
    if ((mode || replacing) && ::fchmod(fd, mode ? *mode : (existing.st_mode & 07777)) != 0)
        return abandon("Could not set the permissions of", errno);
    if (!writeAll(fd, bytes))
        return abandon("Could not write", errno);
    if (sync == Sync::ToDisk && ::fdatasync(fd) != 0)
        return abandon("Could not write", errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR)
        return abandon("Could not write", errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return abandon("Could not replace", errno);
    ::close(lockFd);
    return true;
}

FileLock::FileLock(const std::string& path)
{
    const std::string lockPath = path + ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    m_locked = result == 0;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool update(const std::string& path, const std::function<bool(Found found, std::string& bytes)>& change,
            std::string* error, std::size_t maxBytes)
{
    const FileLock lock(path);
    if (!lock.isLocked())
        return failWith(error, "Could not lock \"" + path + "\".");

    Found found = Found::Missing;
    std::string bytes;
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) == 0) {
        std::optional<std::string> contents = readCapped(path, maxBytes);
        found = contents ? Found::Contents : Found::Unreadable;
        if (contents)
            bytes = std::move(*contents);
    }
    if (!change(found, bytes))
        return false;
    return writeAtomically(path, bytes, Sync::ToDisk, std::nullopt, error);
}

} // namespace SharedFile
