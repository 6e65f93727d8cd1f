/*
 * Reads, writes, copies, moves and removes files, turning Qt paths into native bytes for system
 * calls and the base layer. Failures come back as false or an empty result, and functions with an
 * Error parameter also fill in a message, often with the errno as its code. writeAtomically asks a
 * per-thread list of folders, kept by UnsyncedWrites objects, whether it may skip waiting for the
 * disk. The recursive copy and mode walks stop at a fixed depth and do not descend through
 * symbolic links.
 */
#include "FileUtils.h"

#include "platform/base/PosixFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/base/SharedFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace FileUtils {

namespace {

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Declared ahead because writeThroughBase needs it; the definition stands in a later unnamed
// namespace, which within one source file is the same namespace.
std::optional<mode_t> modeOf(std::optional<QFileDevice::Permissions> permissions);

bool writeThroughBase(const QString& path, const QByteArray& bytes, SharedFile::Sync sync, Error* error,
                      std::optional<QFileDevice::Permissions> permissions)
{
    std::string failure;
    if (SharedFile::writeAtomically(nativePath(path),
                                    std::string_view(bytes.constData(), std::size_t(bytes.size())), sync,
                                    modeOf(permissions), &failure))
        return true;
    // The base reports its failure as text only, so the code stays 0 here, unlike in
    // failWithErrno.
    setError(error, {u"com.vesk"_s, 0, QString::fromStdString(failure)});
    return false;
}

} // namespace

// Through QFile, not the base's SharedFile::readCapped: images and lists are also read from
// Qt's resources (":/..."), which only QFile can open.
QByteArray readCapped(const QString& path, qint64 maxBytes, bool* ok, Error* error)
{
    // Cleared first, so that every early return leaves it false. Callers need it to tell an empty
    // file from a failure, since both return no bytes.
    if (ok)
        *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, {u"com.vesk"_s, 0, file.errorString()});
        return {};
    }
    // What the file says it holds and one byte more, so that a file that grows while we read
    // is seen; only such a file, or one that tells no size (as /proc's), is read on up to one
    // byte past the cap. Asking for the whole cap at once made every small read allocate it.
    const qint64 told = file.isSequential() ? 0 : file.size();
    // With a cap of 100, a file of 10 bytes is asked for 11 and gives 10, so no second read
    // follows. A file of 500 is asked for min(501, 101) = 101 bytes, which is over the cap and
    // refused. A file that tells size 0 but has content gives 1 byte here, and the next read
    // fetches up to 100 more.
    QByteArray bytes = file.read(qBound<qint64>(1, told + 1, maxBytes + 1));
    if (bytes.size() > told && bytes.size() <= maxBytes)
        bytes += file.read(maxBytes + 1 - bytes.size());
    if (bytes.size() > maxBytes) {
        setError(error, {u"com.vesk"_s, 0, u"The file is larger than %1 bytes."_s.arg(maxBytes)});
        return {};
    }
    // A read that failed part way would pass off the start of the file as all of it.
    if (file.error() != QFileDevice::NoError) {
        setError(error, {u"com.vesk"_s, 0, file.errorString()});
        return {};
    }
    if (ok)
        *ok = true;
    return bytes;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, Error* error,
                     std::optional<QFileDevice::Permissions> permissions)
{
    // The choice is made anew for each write, from the folders listed for the calling thread.
    const SharedFile::Sync sync =
        UnsyncedWrites::covers(path) ? SharedFile::Sync::No : SharedFile::Sync::ToDisk;
    return writeThroughBase(path, bytes, sync, error, permissions);
}

namespace {

// Returns false in every case, so that a caller can report and fail in one return statement.
bool failWithErrno(Error* error, const QString& what, const QString& path, int code)
{
    // The three texts go into one arg() call, which fills all the places in a single pass; chained
    // calls would also replace a "%2" that happens to stand in the path.
    setError(error, {u"com.vesk"_s, code,
                     u"%1 \"%2\": %3"_s.arg(what, path, QString::fromLocal8Bit(std::strerror(code)))});
    return false;
}

} // namespace

namespace {

// Held per thread: an UnsyncedWrites object affects only writes made on its own thread, while
// other threads go on syncing. It is a list because such objects may nest, also for the same
// folder, which then stands in it twice.
thread_local std::vector<QString> unsyncedFolders;

// The permission bits of a file as QFileDevice names them.
std::optional<mode_t> modeOf(std::optional<QFileDevice::Permissions> given)
{
    if (!given)
        return std::nullopt;
    // Only the owner, group and other flags count; QFileDevice's separate "User" flags are
    // ignored. ReadOwner, WriteOwner and ReadGroup give 0400 | 0200 | 0040 = 0640. An empty set of
    // flags gives mode 0, which differs from no permissions given at all.
    const QFileDevice::Permissions permissions = *given;
    mode_t mode = 0;
    if (permissions & QFileDevice::ReadOwner)
        mode |= S_IRUSR;
    if (permissions & QFileDevice::WriteOwner)
        mode |= S_IWUSR;
    if (permissions & QFileDevice::ExeOwner)
        mode |= S_IXUSR;
    if (permissions & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (permissions & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (permissions & QFileDevice::ExeGroup)
        mode |= S_IXGRP;
    if (permissions & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (permissions & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    if (permissions & QFileDevice::ExeOther)
        mode |= S_IXOTH;
    return mode;
}

} // namespace

// The path is made absolute once, here, so a later change of the working directory does not alter
// which folder is meant. The object must be destroyed on the thread that made it, as its entry
// stands in that thread's list.
UnsyncedWrites::UnsyncedWrites(const QString& folder) : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{
    unsyncedFolders.push_back(m_folder);
}

UnsyncedWrites::~UnsyncedWrites()
{
    // Searched from the back, so one object takes out one entry, and an outer object for the same
    // folder stays in force.
    const auto it = std::find(unsyncedFolders.rbegin(), unsyncedFolders.rend(), m_folder);
    // A reverse iterator's base() is one place past the element it refers to. For a match at index
    // 0, base() is index 1, so the iterator is advanced once first to make base() index 0.
    if (it != unsyncedFolders.rend())
        unsyncedFolders.erase(std::next(it).base());
}

bool UnsyncedWrites::covers(const QString& path)
{
    if (unsyncedFolders.empty())
        return false;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    return std::any_of(unsyncedFolders.begin(), unsyncedFolders.end(), [&](const QString& folder) {
        // The character after the prefix must be a slash: "/a/b" covers "/a/b" and "/a/b/c", but
        // not "/a/bc". The comparison is of text alone, so symbolic links are not resolved.
        return clean.startsWith(folder) && (clean.size() == folder.size() || clean.at(folder.size()) == u'/');
    });
}

bool syncFileSystemOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The descriptor only tells which file system is meant. syncfs flushes all of it, so one call
    // can make a whole series of unsynced writes durable.
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

bool writeAtomicallyWithoutSync(const QString& path, const QByteArray& bytes, Error* error,
                                std::optional<QFileDevice::Permissions> permissions)
{
    return writeThroughBase(path, bytes, SharedFile::Sync::No, error, permissions);
}

bool writeAll(int fd, QByteArrayView bytes)
{
    return SharedFile::writeAll(fd, std::string_view(bytes.data(), std::size_t(bytes.size())));
}

bool ensureDirectory(const QString& path, std::optional<QFileDevice::Permissions> permissions)
{
    if (!permissions)
        return QDir().mkpath(path);
    // With permissions given, the missing parents are made first, each with those same
    // permissions; folders that exist already keep theirs.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // The root is its own parent, which ends the recursion.
    if (parent != clean && !ensureDirectory(parent, permissions))
        return false;
    // mkdir also fails when someone else made the folder since the test above; that counts as
    // success.
    return QDir().mkdir(clean, *permissions) || QFileInfo(clean).isDir();
}

bool ensurePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Makes one level only, so the parent must exist. A name already taken is no failure yet: the
    // checks below decide whether it will do.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status
    {
    };
    if (::lstat(name.constData(), &status) != 0)
        return false;
    // lstat does not follow links, so a link to a fitting folder is refused. The folder must
    // belong to this user and give group and others nothing: 0700 & 077 is 0, but 0750 & 077 is
    // 050 and fails.
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

namespace {

// Copies the bytes between two descriptors in the kernel where it can, else through a buffer.
bool copyBytes(int from, int to)
{
    for (;;) {
        // The null offsets make the kernel use and advance the descriptors' own positions, so the
        // buffer loop below can carry on from wherever this one stopped.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return true;
        if (errno == EINTR)
            continue;
        // These codes mean that the kernel or the file systems cannot copy between this pair
        // directly, which the buffer can still do. Others, such as a full disk, are real failures.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        break;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t read = ::read(from, buffer, sizeof buffer);
        if (read == 0)
            return true;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(to, QByteArrayView(buffer, read)))
            return false;
    }
}

// One regular file, with its permission bits, to a destination that must not exist. Not
// synced: callers that need it durable sync the whole tree once.
bool copyFile(const QString& source, const QString& destination, Error* error)
{
    const QByteArray target = QFile::encodeName(destination);
    const int from = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return failWithErrno(error, u"Could not copy"_s, source, errno);
    struct stat status
    {
    };
    if (::fstat(from, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int code = S_ISREG(status.st_mode) ? errno : EINVAL;
        ::close(from);
        return failWithErrno(error, u"Could not copy"_s, source, code);
    }
    // O_EXCL refuses a name already taken, even by a dangling link. Mode 0600 keeps the contents
    // from other users until the source's own bits are set after the copy.
    const int to = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (to < 0) {
        const int code = errno;
        ::close(from);
        return failWithErrno(error, u"Could not copy to"_s, destination, code);
    }
    // fchmod is not subject to the umask, so the bits arrive exactly. The mask drops setuid,
    // setgid and sticky: 04755 becomes 0755.
    const bool copied = copyBytes(from, to) && ::fchmod(to, status.st_mode & 0777) == 0;
    // Saved at once, because the close calls below may overwrite errno.
    const int code = errno;
    ::close(from);
    // Some write errors appear only at close, so a failing close counts as a failed copy, and the
    // incomplete file is removed.
    if (::close(to) != 0 || !copied) {
        ::unlink(target.constData());
        return failWithErrno(error, u"Could not copy"_s, source, copied ? errno : code);
    }
    return true;
}

bool copyTree(const QString& source, const QString& destination, Error* error, int depth)
{
    // Deeper than any real bundle; stops a tree that loops through bind mounts.
    constexpr int MaxDepth = 64;
    const QFileInfo info(source);
    // Must come before the folder test, since isDir() follows links and would copy the contents of
    // the target in place of the link.
    if (info.isSymLink()) {
        // The link's own text, so that relative links stay relative in the copy.
        char target[PATH_MAX];
        const ssize_t length = ::readlink(QFile::encodeName(source).constData(), target, sizeof target);
        // readlink cuts a long target short without an error, so a completely filled buffer is
        // treated as too long.
        if (length < 0 || length >= ssize_t(sizeof target))
            return failWithErrno(error, u"Could not read the link"_s, source,
                                 length < 0 ? errno : ENAMETOOLONG);
        return createSymbolicLink(destination, QFile::decodeName(QByteArray(target, int(length))), error);
    }
    if (info.isDir()) {
        // Too deep is an error here, as a copy with parts left out must not pass for a whole one;
        // the mode walks below simply go no deeper.
        if (depth > MaxDepth)
            return failWithErrno(error, u"Could not copy"_s, source, ELOOP);
        const QByteArray target = QFile::encodeName(destination);
        // Made with 0700 so that entries can be written into it even when the source folder is
        // read-only. An existing folder makes this fail, so nothing is merged.
        if (::mkdir(target.constData(), 0700) != 0)
            return failWithErrno(error, u"Could not create the folder"_s, destination, errno);
        const QDir folder(source);
        const QStringList entries = folder.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        // The first failure ends the copy. What was copied until then stays at the destination for
        // the caller to deal with.
        for (const QString& entry : entries)
            if (!copyTree(source + QLatin1Char('/') + entry, destination + QLatin1Char('/') + entry, error,
                          depth + 1))
                return false;
        // Only after the entries are in: a read-only mode set earlier would block their creation.
        if (!QFile::setPermissions(destination, info.permissions()))
            return failWithErrno(error, u"Could not set the permissions of"_s, destination, EPERM);
        return true;
    }
    if (!info.exists())
        return failWithErrno(error, u"Could not copy"_s, source, ENOENT);
    return copyFile(source, destination, error);
}

} // namespace

bool copyItem(const QString& source, const QString& destination, Error* error)
{
    const QFileInfo target(destination);
    // exists() follows links and is false for a dangling one, which still occupies the name.
    if (target.exists() || target.isSymLink())
        return failWithErrno(error, u"Could not copy to"_s, destination, EEXIST);
    return copyTree(source, destination, error, 0);
}

bool moveItem(const QString& source, const QString& destination, Error* error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    // A plain rename() would replace an empty folder or a file at the destination.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Other errors are final: EEXIST for a name already taken, and EXDEV for a destination on
    // another file system, since nothing is copied instead.
    if (errno != EINVAL && errno != ENOSYS)
        return failWithErrno(error, u"Could not move"_s, source, errno);
    // File systems without the flag: the test and the rename are two steps there.
    struct stat existing;
    if (::lstat(to.constData(), &existing) == 0)
        return failWithErrno(error, u"Could not move"_s, source, EEXIST);
    if (::rename(from.constData(), to.constData()) != 0)
        return failWithErrno(error, u"Could not move"_s, source, errno);
    return true;
}

bool linkItem(const QString& existing, const QString& newName, Error* error)
{
    // Both names then stand for the same file. link() does not replace an existing newName.
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) != 0)
        return failWithErrno(error, u"Could not link"_s, existing, errno);
    return true;
}

void removeOtherLinksOf(const QString& path)
{
    struct stat kept
    {
    };
    // A link count below 2 means that this is the only name, which saves reading the folder.
    if (::lstat(QFile::encodeName(path).constData(), &kept) != 0 || kept.st_nlink < 2)
        return;
    const QFileInfo info(path);
    const QDir folder = info.dir();
    // Only the folder of path is searched; names of the same file elsewhere remain.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry == info.fileName())
            continue;
        const QByteArray other = QFile::encodeName(folder.filePath(entry));
        struct stat status
        {
        };
        // An inode number is unique only within its file system, so the device must match too.
        if (::lstat(other.constData(), &status) == 0 && status.st_dev == kept.st_dev &&
            status.st_ino == kept.st_ino)
            ::unlink(other.constData());
    }
}

bool itemExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

bool removeItem(const QString& path, Error* error)
{
    const std::filesystem::path item(QFile::encodeName(path).toStdString());
    std::error_code code;
    // symlink_status looks at the link itself, so a dangling link can be removed. The test is
    // needed because remove_all does not treat a missing item as an error.
    if (!std::filesystem::exists(std::filesystem::symlink_status(item, code)))
        return failWithErrno(error, u"Could not remove"_s, path, ENOENT);
    // remove_all removes a symbolic link itself and never descends through one.
    std::filesystem::remove_all(item, code);
    if (code)
        return failWithErrno(error, u"Could not remove"_s, path, code.value());
    return true;
}

bool createSymbolicLink(const QString& linkPath, const QString& target, Error* error)
{
    // The target is stored as given and need not exist; a relative one is resolved from the link's
    // folder. An existing linkPath makes this fail, where replaceSymbolicLink takes its place.
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) != 0)
        return failWithErrno(error, u"Could not create the link"_s, linkPath, errno);
    return true;
}

bool replaceSymbolicLink(const QString& linkPath, const QString& target, Error* error)
{
    switch (PosixFiles::replaceSymbolicLink(QFile::encodeName(linkPath).toStdString(),
                                            QFile::encodeName(target).toStdString())) {
    case PosixFiles::LinkFailure::None:
        return true;
    case PosixFiles::LinkFailure::Create:
        return failWithErrno(error, u"Could not create the link"_s, linkPath, errno);
    case PosixFiles::LinkFailure::Replace:
        return failWithErrno(error, u"Could not replace the link"_s, linkPath, errno);
    }
    return false;
}

namespace {

// Takes over the descriptor folder: closedir() closes it at the end, and it is closed by hand when
// fdopendir() fails. Callers must not close it again.
void changeModeBelow(int folder, mode_t mode, int depth)
{
    // Deeper than any real bundle; stops a tree that loops through bind mounts.
    constexpr int MaxDepth = 64;
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status
        {
        };
        // Links are skipped because fchmodat without flags would change the file they lead to,
        // possibly outside the tree.
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
            continue;
        ::fchmodat(folder, entry->d_name, mode, 0);
        if (S_ISDIR(status.st_mode) && depth < MaxDepth) {
            // O_NOFOLLOW and O_DIRECTORY make the open fail if the entry was exchanged for a link
            // since it was examined.
            const int child =
                ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                changeModeBelow(child, mode, depth + 1);
        }
    }
    ::closedir(listing);
}

// Owns its descriptor as changeModeBelow does, but asks rule for each entry's mode. Paths given to
// rule are relative to the root: "lib" for a folder there, then "lib/x" for an entry in it.
void changeModesBelow(int folder, const QString& relativePath, const ModeRule& rule, int depth)
{
    // Deeper than any real bundle; stops a tree that loops through bind mounts.
    constexpr int MaxDepth = 64;
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status
        {
        };
        if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISLNK(status.st_mode))
            continue;
        const QString path = (relativePath.isEmpty() ? QString() : relativePath + QLatin1Char('/')) +
                             QFile::decodeName(entry->d_name);
        const std::optional<mode_t> mode = rule(path, status);
        // No mode from rule leaves the entry as it is and, for a folder, everything below it too.
        if (!mode)
            continue;
        // Compared with the setuid, setgid and sticky bits included. Entries that match are left
        // alone, which also keeps their change time.
        if ((status.st_mode & 07777) != *mode)
            ::fchmodat(::dirfd(listing), entry->d_name, *mode, 0);
        if (S_ISDIR(status.st_mode) && depth < MaxDepth) {
            const int child =
                ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                changeModesBelow(child, path, rule, depth + 1);
        }
    }
    ::closedir(listing);
}

} // namespace

bool changeModesBelow(const QString& root, const ModeRule& rule)
{
    // Unlike changeModeRecursively, this refuses a root that is a symbolic link.
    const int folder =
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat status
    {
    };
    if (::fstat(folder, &status) != 0) {
        ::close(folder);
        return false;
    }
    // The root is put to rule under an empty path. No mode for it means that the whole tree is
    // left alone, which counts as success.
    const std::optional<mode_t> mode = rule(QString(), status);
    if (!mode) {
        ::close(folder);
        return true;
    }
    if ((status.st_mode & 07777) != *mode)
        ::fchmod(folder, *mode);
    // The walk closes the descriptor, so it is not closed here.
    changeModesBelow(folder, QString(), rule, 0);
    return true;
}

bool changeModeRecursively(const QString& path, mode_t mode)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status
    {
    };
    // Both calls follow a link given as path. Folders and files get the same mode, and each folder
    // gets it before it is entered, so an ordinary user needs owner read and execute in mode for
    // the walk to reach the contents.
    if (::stat(encoded.constData(), &status) != 0 || ::chmod(encoded.constData(), mode) != 0)
        return false;
    if (S_ISDIR(status.st_mode)) {
        const int folder = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
            changeModeBelow(folder, mode, 0);
    }
    // The result speaks for path itself; entries below that could not be changed are passed over.
    return true;
}

ScopedFileLock::ScopedFileLock(const QString& path) : m_lock(nativePath(path)) {}

} // namespace FileUtils
