#pragma once

#include "Interruptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

/// Failing disks for tests, without touching the machine: a child process gets a mount
/// namespace of its own (inside a user namespace when not run as root), where folders can be
/// made read-only (even for root) or replaced by a small file system that fills up. What the
/// child mounts vanishes with it.
namespace PrivateMounts {

namespace detail {

inline bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

inline bool enterPrivateMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    // Nothing mounted here may reach the machine's own mount table.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

} // namespace detail

/// Runs body in a child process with a private mount namespace and returns its exit code;
/// nothing when the child could not get the namespace (the code 125 is kept for that). body
/// must not return into the test framework's state: it reports through its exit code and
/// standard error.
inline std::optional<int> runInChild(const std::function<int()>& body)
{
    const pid_t child = Interruptions::forkAlone();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (!detail::enterPrivateMountNamespace()) {
            std::fprintf(stderr, "no private mount namespace: %s\n", std::strerror(errno));
            ::_exit(125);
        }
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    if (WEXITSTATUS(status) == 125)
        return std::nullopt;
    return WEXITSTATUS(status);
}

/// Makes the folder read-only in this namespace: a rename or a write into it then fails,
/// for root as well. Only inside runInChild.
inline bool makeReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

/// Mounts an empty memory file system of the given size on the folder, hiding what it held.
/// Only inside runInChild.
inline bool mountSmallFileSystem(const QString& folder, qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    return ::mount("tessavine-test", QFile::encodeName(folder).constData(), "tmpfs", 0,
                   options.constData()) == 0;
}

/// Fills the file system of the folder with a file in it until only freeBytes are left; false
/// when it cannot.
inline bool leaveFree(const QString& folder, qint64 freeBytes)
{
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly) || !filler.resize(0))
        return false;
    const QByteArray block(64 * 1024, '\0');
    for (qint64 left = qint64(fs.f_bavail) * qint64(fs.f_frsize) - freeBytes; left > 0; left -= block.size())
        if (filler.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    return filler.flush();
}

} // namespace PrivateMounts
