#pragma once

#include "Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include "platform/base/SharedFile.h"

#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

/// Small file helpers shared by every writer and reader of files that others read.
namespace FileUtils {

/// Reads a whole file when it is at most maxBytes long. ok is false when the file is
/// missing, unreadable or larger than the cap; error then says which.
QByteArray readCapped(const QString& path, qint64 maxBytes, bool* ok = nullptr, Error* error = nullptr);

/// Writes a file whole and atomically (a temporary file renamed into place) and waits for the
/// disk: the base's SharedFile::writeAtomically, shared with the launcher's stand-in tools. With permissions,
/// the file gets exactly those permission bits. Inside a folder that an UnsyncedWrites of this thread names,
/// it does not wait for the disk (see there).
bool writeAtomically(const QString& path, const QByteArray& bytes, Error* error = nullptr,
                     std::optional<QFileDevice::Permissions> permissions = std::nullopt);

/// Writes a file whole and atomically, like writeAtomically, but does not wait for the disk:
/// for small files rewritten often (the host's tab files), where a crash of the writer must
/// never leave a partial file but a lost power supply may lose the latest version. The
/// temporary file is ".<name>.<random>" in the same folder. A file that is replaced keeps its
/// permission bits; with permissions, the file gets exactly those.
bool writeAtomicallyWithoutSync(const QString& path, const QByteArray& bytes, Error* error = nullptr,
                                std::optional<QFileDevice::Permissions> permissions = std::nullopt);

/// While it lives, writeAtomically from this thread into the folder (or below it) does not
/// wait for the disk. For a tree that is made whole and then made durable once
/// (syncFileSystemOf): a generated bundle is written file by file, and a sync per file cost
/// most of its creation. Files outside the folder keep their synced writes.
class UnsyncedWrites final
{
public:
    explicit UnsyncedWrites(const QString& folder);
    ~UnsyncedWrites();
    UnsyncedWrites(const UnsyncedWrites&) = delete;
    UnsyncedWrites& operator=(const UnsyncedWrites&) = delete;

    /// Whether a write to path from this thread is inside a folder named by a live scope.
    static bool covers(const QString& path);

private:
    QString m_folder;
};

/// Writes everything of the file system that holds path to the disk (syncfs). Blocks for as
/// long as the disk needs: call it off the main thread.
bool syncFileSystemOf(const QString& path);

/// Writes every byte to a descriptor through short writes, EINTR and a non-blocking
/// descriptor (it waits until it can write). False on failure, with errno set.
bool writeAll(int fd, QByteArrayView bytes);

/// Creates a folder with its parents; true when it exists afterwards. With permissions,
/// every folder that this call creates gets those permission bits (less the umask); folders that
/// exist already are left as they are.
bool ensureDirectory(const QString& path, std::optional<QFileDevice::Permissions> permissions = std::nullopt);
/// Makes the folder (mode 0700) when missing and checks that it is a real folder of this user
/// that no one else may enter, so another user can neither see nor forge what is in it.
bool ensurePrivateFolder(const QString& path);

/// Copies a file, a symbolic link (as a link, never followed) or a whole folder tree to a
/// destination that must not exist yet. Permission bits are kept. Files are copied in the
/// kernel (copy_file_range) and not synced; a file that fails part way is removed. On
/// failure, what was copied so far stays.
bool copyItem(const QString& source, const QString& destination, Error* error = nullptr);

/// Moves a file, link or folder to a destination in the same file system that must not exist
/// yet; an item that appears there meanwhile is never replaced.
bool moveItem(const QString& source, const QString& destination, Error* error = nullptr);

/// Gives a file a second name (a hard link) in the same file system; the new name must not
/// exist yet. Both names stand for the same file until one is removed.
bool linkItem(const QString& existing, const QString& newName, Error* error = nullptr);

/// Removes every other name, in the same folder, of the file at path (its hard links there);
/// the file keeps this one.
void removeOtherLinksOf(const QString& path);

/// True when anything is at the path: a file, a folder or a symbolic link, even one that
/// points nowhere.
bool itemExists(const QString& path);

/// True when the path names a file, or a link to one, that this user may run.
bool isExecutableFile(const QString& path);

/// Removes a file, a symbolic link (the link itself, never what it points to) or a whole folder
/// tree. A missing item is a failure.
bool removeItem(const QString& path, Error* error = nullptr);

/// Gives the item the permission bits of mode, and everything below it when it is a folder,
/// as "chmod -R" does: the named path is followed when it is a link, folders change before
/// their contents, links found on the way are left alone. False (errno set) when the named
/// path cannot be changed; what lies below is changed as far as it can be.
bool changeModeRecursively(const QString& path, mode_t mode);

/// What changeModesBelow does with one item: the mode to give it, or nothing to leave it
/// (and, for a folder, everything below it) alone. The path is relative to the root, with
/// "/" between names; the status is the item's own (links are never offered).
using ModeRule = std::function<std::optional<mode_t>(const QString& relativePath, const struct stat& status)>;

/// Walks the folder (which is never followed when it is a link) and the items below it,
/// without following links, and gives each item the mode the rule names (an item that has
/// it already is not touched), folders before their contents. The root itself is offered as "". False (errno
/// set) when the root cannot be opened as a folder.
bool changeModesBelow(const QString& root, const ModeRule& rule);

/// Creates a symbolic link at linkPath that points to target; the target need not exist.
bool createSymbolicLink(const QString& linkPath, const QString& target, Error* error = nullptr);

/// Points linkPath at target in one step: a new link is made beside it and renamed over
/// whatever is there, so a reader finds either the old link or the new one, never none.
bool replaceSymbolicLink(const QString& linkPath, const QString& target, Error* error = nullptr);

/// An exclusive advisory lock (flock) on "<path>.lock", held while the object lives: the
/// base's SharedFile::FileLock. Writers of a shared file (the main application and the
/// launchers of every generated app) take it around their read-modify-write.
class ScopedFileLock final
{
public:
    explicit ScopedFileLock(const QString& path);

    bool isLocked() const { return m_lock.isLocked(); }

private:
    SharedFile::FileLock m_lock;
};

} // namespace FileUtils
