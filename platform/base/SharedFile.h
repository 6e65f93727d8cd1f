#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

/// Reading and writing files that other processes read and write too (the registry, the
/// configurations, the settings), with the standard library and POSIX only. The one
/// implementation behind the application's FileUtils and Plist::updateDictionaryFile and
/// the launcher's stand-in tools, so that all of them follow the same protocol.
namespace SharedFile {

/// The largest property-list file that is read unless a caller asks for another cap
/// (Plist::DefaultMaxBytes is this).
constexpr std::size_t DefaultMaxBytes = 32 * 1024 * 1024;

/// Reads a whole file when it is at most maxBytes long; nothing when it is missing,
/// unreadable or larger (error then says which, as the system words it).
std::optional<std::string> readCapped(const std::string& path, std::size_t maxBytes,
                                      std::string* error = nullptr);

/// Writes every byte to a descriptor through short writes, EINTR and a non-blocking
/// descriptor (it waits until it can write). False on failure, with errno set.
bool writeAll(int fd, std::string_view bytes);

enum class Sync
{
    /// Waits for the disk before the rename: the file survives a power loss whole.
    ToDisk,
    /// A crash of the writer never leaves a partial file, but a lost power supply may lose
    /// the latest version (for files rewritten often, or trees synced once as a whole).
    No
};

/// Writes a file whole and atomically: a temporary ".<name>.<random>" in the same folder,
/// renamed over the path. A replaced file keeps its permission bits, a new one gets 0666
/// less the umask; with mode, the file gets exactly those bits. With Sync::ToDisk a path that
/// is a symbolic link has the file it points to replaced (followed through further links,
/// created when missing); with Sync::No the link itself is replaced. Like any rename, it
/// needs only the right to write into the folder. The temporary stays locked (flock) until it
/// has its final name; temporaries of the same file that no writer holds any more (a writer
/// was killed) are removed first.
bool writeAtomically(const std::string& path, std::string_view bytes, Sync sync = Sync::ToDisk,
                     std::optional<mode_t> mode = std::nullopt, std::string* error = nullptr);

/// Removes the temporaries of writeAtomically for path that no writer holds any more: a
/// writer of the file that was killed left them. writeAtomically does this itself; this is
/// for files that may never be written again.
void removeAbandonedTemporaries(const std::string& path);

/// An exclusive advisory lock (flock) on "<path>.lock", held while the object lives. The
/// kernel drops it when its holder dies, so it never goes stale.
class FileLock final
{
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

/// What a locked update found at the path.
enum class Found
{
    Missing,
    /// There, but unreadable or larger than the cap.
    Unreadable,
    Contents
};

/// The read-modify-write that every writer of a shared file uses, so that writers in several
/// processes (the application, the launchers of apps starting at once) never drop each
/// other's changes: takes the FileLock of the path, reads the file (capped at maxBytes),
/// lets change turn its bytes into the new ones, and writes those with writeAtomically
/// (synced) before the lock is let go. change gets what was found and the bytes (the
/// file's contents, else empty) to replace in place; it returns false to leave the file as
/// it is, and then reports its own reasons. False when the lock, the change or the write
/// failed; error says why for the lock and the write.
bool update(const std::string& path, const std::function<bool(Found found, std::string& bytes)>& change,
            std::string* error = nullptr, std::size_t maxBytes = DefaultMaxBytes);

} // namespace SharedFile
