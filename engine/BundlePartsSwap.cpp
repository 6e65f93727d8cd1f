/*
 * Stages new parts of a bundle in a locked folder inside it and then renames them into place as a
 * group. The constructor sweeps old staging folders and makes its own; the caller asks stagedPath
 * for a place for each part, writes it there, and then calls swapIn. The list of parts carries the
 * state between these steps: what was swapped, whether an old part was replaced and which folders
 * were made, which is what putBack needs to undo a partial swap. Removing the staging folder
 * discards whatever is left in it and ends the lock.
 */
#include "BundlePartsSwap.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The constructor names its folder with this and the sweep searches for it, so both must keep
// using the same prefix.
const QString BundlePartsSwap::StagingPrefix = u".rebuild-"_s;

namespace {

std::mutex& observerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(const QString&)>& observer()
{
    static std::function<void(const QString&)> function;
    return function;
}

// Read without the lock on every change: set only by tests, before the writer starts.
std::atomic<bool> observerSet{false};

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

/// The folder opened for its lock, never through a link; -1 when it is no folder or cannot be
/// opened.
int openFolder(const QString& path)
{
    return ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Uses lstat, so a link counts as existing even when its goal is gone, and a link to a folder is
// not reported as a folder. isFolder is not written when nothing is there.
bool exists(const QByteArray& path, bool* isFolder = nullptr)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return false;
    if (isFolder)
        *isFolder = S_ISDIR(info.st_mode);
    return true;
}

// Both paths must exist and lie on one file system. Afterwards the staged path holds the old part.
bool exchange(const QByteArray& a, const QByteArray& b)
{
    return ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0;
}

// These codes mean that the exchange itself is not available; other codes are real failures and
// must not lead to the fallback.
bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

Error failure(const QString& what, const QString& path, int code)
{
    return {u"com.vesk"_s, code,
            u"%1 \"%2\": %3"_s.arg(what, path, QString::fromLocal8Bit(std::strerror(code)))};
}

QString contentsOf(const QString& bundlePath)
{
    return bundlePath + u"/Contents"_s;
}

} // namespace

// isReady() stays false when the bundle has no Contents folder, when mkdir fails, or when four
// names in a row are lost.
BundlePartsSwap::BundlePartsSwap(const QString& bundlePath) : m_bundlePath(bundlePath)
{
    const QString contents = contentsOf(bundlePath);
    if (!QDir(contents).exists())
        return;
    removeAbandonedStagingFolders(bundlePath);
    // A sweeper that found the new folder before it was locked removes it: a fresh name then.
    for (int attempt = 0; attempt < 4 && m_staging.isEmpty(); ++attempt) {
        const QString staging =
            contents + QLatin1Char('/') + StagingPrefix + QUuid::createUuid().toString(QUuid::Id128);
        aboutToChange(u"make the staging folder"_s);
        if (::mkdir(native(staging).constData(), 0700) != 0) {
            Log::nslog(u"Could not make the staging folder in %1: %2"_s.arg(
                contents, QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
        const int fd = openFolder(staging);
        if (fd < 0)
            continue;
        // Locking can succeed on a folder that a sweeper has just removed, because the descriptor
        // outlives the name. A link count of zero shows this, and the next attempt uses a new
        // name.
        struct stat status;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // A file system without locks still stages; only a folder taken by a sweeper is given up.
        if ((locked || errno != EWOULDBLOCK) && ::fstat(fd, &status) == 0 && status.st_nlink > 0) {
            m_staging = staging;
            m_stagingLock = fd;
        } else {
            ::close(fd);
        }
    }
}

BundlePartsSwap::~BundlePartsSwap()
{
    removeStagingFolder();
}

void BundlePartsSwap::removeStagingFolder()
{
    // Makes a second call harmless, such as the destructor's after an explicit removal.
    if (m_staging.isEmpty())
        return;
    aboutToChange(u"remove the staging folder"_s);
    // Removed before the descriptor is closed, so the lock covers the whole removal. After this a
    // swap can no longer be put back, as the old parts are gone.
    FileUtils::removeItem(m_staging);
    m_staging.clear();
    m_parts.clear();
    ::close(m_stagingLock);
    m_stagingLock = -1;
}

void BundlePartsSwap::removeAbandonedStagingFolders(const QString& bundlePath)
{
    const QDir folder(contentsOf(bundlePath));
    // The prefix begins with a dot, so the listing finds nothing without the Hidden flag.
    const QStringList leftovers = folder.entryList(
        {StagingPrefix + u"*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers) {
        const QString path = folder.filePath(name);
        // Held while it is removed, so that no writer takes it up meanwhile. What is not a
        // folder was never a writer's.
        const int fd = openFolder(path);
        // Whatever the reason the lock fails, the folder stays, since it may belong to a live
        // writer.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        aboutToChange(u"remove a staging folder left behind"_s);
        FileUtils::removeItem(path);
        if (fd >= 0)
            ::close(fd);
    }
}

QString BundlePartsSwap::stagedPath(const QString& target)
{
    const QString prefix = m_bundlePath + QLatin1Char('/');
    if (m_staging.isEmpty() || !target.startsWith(prefix))
        return {};
    // The path inside the bundle is repeated below the staging folder, so equal file names from
    // different folders do not collide: Contents/Resources/script is staged at
    // <staging>/Contents/Resources/script.
    const QString staged = m_staging + QLatin1Char('/') + target.mid(prefix.size());
    const QString parent = staged.section(QLatin1Char('/'), 0, -2);
    aboutToChange(u"make a staging folder for "_s + target);
    if (!FileUtils::ensureDirectory(parent))
        return {};
    // swapIn moves everything recorded here, so the caller must have written the part by then.
    m_parts.append({target, staged});
    return staged;
}

bool BundlePartsSwap::swapIn(Error* error)
{
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        if (swapPart(m_parts[i], error))
            continue;
        // The failed part has already undone its own steps. The others go back last first: a later
        // part may lie in a folder made for an earlier one, and that folder can be removed only
        // once it is empty.
        for (qsizetype j = i - 1; j >= 0; --j)
            putBack(m_parts[j]);
        return false;
    }
    return true;
}

// Where rename cannot exchange (file systems without the flag), a file is replaced by a
// rename over it after a hard link kept the old one, which still leaves no moment without
// it; only a folder is then moved aside first.
bool BundlePartsSwap::swapPart(Part& part, Error* error)
{
    const QByteArray target = native(part.target);
    const QByteArray staged = native(part.staged);
    const QByteArray aside = native(part.staged + u".old"_s);
    aboutToChange(u"swap in "_s + part.target);
    bool isFolder = false;
    if (!exists(target, &isFolder)) {
        // A part that is new may be the first in its folder (an app made without a profile).
        for (QString folder = part.target.section(QLatin1Char('/'), 0, -2);
             folder.startsWith(m_bundlePath + QLatin1Char('/')) && !exists(native(folder));
             folder = folder.section(QLatin1Char('/'), 0, -2))
            part.madeFolders.prepend(folder);
        // The list runs outermost first, so each mkdir finds its parent. For Contents/a/b/file
        // with only Contents present, it holds Contents/a and then Contents/a/b.
        for (const QString& folder : std::as_const(part.madeFolders)) {
            if (::mkdir(native(folder).constData(), 0755) != 0 && errno != EEXIST) {
                setError(error, failure(u"Could not make"_s, folder, errno));
                removeMadeFolders(part);
                return false;
            }
        }
        if (!FileUtils::moveItem(part.staged, part.target, error)) {
            removeMadeFolders(part);
            return false;
        }
        // replacedOld stays false, which tells putBack that there is no old part to restore.
        part.swapped = true;
        return true;
    }
    if (exchange(staged, target)) {
        part.swapped = part.replacedOld = true;
        return true;
    }
    if (!unsupported(errno)) {
        setError(error, failure(u"Could not replace"_s, part.target, errno));
        return false;
    }
    // The old part is kept inside the staging folder, so it is on the same file system and
    // disappears with that folder.
    const bool keptOld = isFolder ? ::rename(target.constData(), aside.constData()) == 0
                                  : ::link(target.constData(), aside.constData()) == 0;
    if (!keptOld) {
        setError(error, failure(u"Could not replace"_s, part.target, errno));
        return false;
    }
    if (::rename(staged.constData(), target.constData()) != 0) {
        // Saved first, because the undo calls below can overwrite errno. A folder has to be
        // renamed back, while a file never left its place and only loses its extra link.
        const int code = errno;
        if (isFolder)
            ::rename(aside.constData(), target.constData());
        else
            ::unlink(aside.constData());
        setError(error, failure(u"Could not replace"_s, part.target, code));
        return false;
    }
    // The old part now lies at "<staged>.old"; putBack finds it there.
    part.swapped = part.replacedOld = true;
    part.staged = part.staged + u".old"_s;
    return true;
}

// Failures are only logged, so that swapIn goes on to restore the remaining parts.
void BundlePartsSwap::putBack(Part& part)
{
    if (!part.swapped)
        return;
    const QByteArray target = native(part.target);
    const QByteArray staged = native(part.staged);
    aboutToChange(u"put back "_s + part.target);
    bool ok = false;
    if (!part.replacedOld) {
        ok = ::rename(target.constData(), staged.constData()) == 0;
    } else if (exchange(staged, target)) {
        ok = true;
    } else {
        bool isFolder = false;
        exists(staged, &isFolder);
        // A rename cannot replace a folder that has content, so the new folder is first moved to
        // "<staged>.new". An old file is simply renamed over the new one.
        if (isFolder) {
            const QByteArray moved = native(part.staged + u".new"_s);
            ok = ::rename(target.constData(), moved.constData()) == 0 &&
                 ::rename(staged.constData(), target.constData()) == 0;
        } else {
            ok = ::rename(staged.constData(), target.constData()) == 0;
        }
    }
    if (!ok)
        Log::nslog(
            u"Could not put back %1: %2"_s.arg(part.target, QString::fromLocal8Bit(std::strerror(errno))));
    // Done after the part has moved out, since rmdir refuses a folder that is not empty.
    removeMadeFolders(part);
    part.swapped = false;
}

void BundlePartsSwap::removeMadeFolders(Part& part)
{
    // Innermost first, the reverse of how they were made. A folder that something else has filled
    // meanwhile stays.
    for (auto it = part.madeFolders.crbegin(); it != part.madeFolders.crend(); ++it)
        ::rmdir(native(*it).constData());
    part.madeFolders.clear();
}

void BundlePartsSwap::setChangeObserverForTesting(std::function<void(const QString& what)> function)
{
    const std::lock_guard lock(observerMutex());
    observerSet = bool(function);
    observer() = std::move(function);
}

void BundlePartsSwap::aboutToChange(const QString& what)
{
    if (!observerSet)
        return;
    std::function<void(const QString&)> function;
    {
        const std::lock_guard lock(observerMutex());
        // Copied under the lock but called after its release, so an observer may replace or remove
        // itself without a deadlock.
        function = observer();
    }
    if (function)
        function(what);
}
