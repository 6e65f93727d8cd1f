/*
 * Carries named notifications between processes through files in one private folder. A post opens
 * and closes the file that stands for the name; a thread in each observing process reads the
 * resulting inotify events, and deliver matches their file names against the registrations. The
 * descriptors and the thread are made by the first addObserver, so a process that just posts has
 * neither. m_mutex guards the registrations and the watch, while m_deliveryMutex is held across
 * callbacks. A thread that needs both takes m_deliveryMutex first, and m_mutex is never held while
 * a callback runs.
 */
#include "SystemNotificationCenter.h"

#include "FileUtils.h"
#include "Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Longest file name most file systems accept.
constexpr qsizetype MaxFileNameBytes = 255;

// A file name that stands for the notification name alone: percent-encoded, so that "/"
// cannot leave the folder and a leading "." cannot name "." or ".."; very long names are
// hashed.
QByteArray fileNameFor(const QString& name)
{
    // The colon is left readable, so "a/b:c" becomes "a%2Fb:c", and ".." becomes "%2E.". Posters
    // and observers must compute the same file name, so a change here separates processes that run
    // different builds.
    QByteArray encoded = name.toUtf8().toPercentEncoding(":");
    if (encoded.startsWith('.'))
        encoded.replace(0, 1, "%2E");
    // The limit applies to the encoded form: a character of three UTF-8 bytes takes nine here, so
    // 29 of them make 261 bytes and are hashed. The hashed name has 7 + 64 = 71 bytes.
    if (encoded.size() > MaxFileNameBytes)
        encoded = "sha256-" + QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return encoded;
}

} // namespace

SystemNotificationCenter& SystemNotificationCenter::shared()
{
    static SystemNotificationCenter center;
    return center;
}

QString SystemNotificationCenter::folderPath()
{
    return Paths::userRuntimeFolder(u"tessavine-notifications"_s);
}

SystemNotificationCenter::SystemNotificationCenter() = default;

SystemNotificationCenter::~SystemNotificationCenter()
{
    // The thread must be gone before its descriptors are closed, or it could poll a number that
    // has been reused. Writing to the eventfd wakes its poll, and join then waits for a batch
    // still running. For that reason the object must not be destroyed from one of its own
    // callbacks.
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_wake >= 0)
        ::close(m_wake);
}

bool SystemNotificationCenter::post(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QByteArray folder = QFile::encodeName(folderPath());
    if (!FileUtils::ensurePrivateFolder(folderPath()))
        return false;
    // Closing a file opened for writing is the event observers wait for; nothing is written.
    const QByteArray path = folder + '/' + fileNameFor(name);
    // O_NOFOLLOW refuses a symbolic link in the file's place, and O_NONBLOCK keeps the call from
    // hanging if a pipe without a reader lies there. The file stays behind after the post, so
    // later posts of the name just open it again.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool SystemNotificationCenter::addObserver(const void* observer, const QString& name, Callback callback)
{
    if (name.isEmpty() || !callback)
        return false;
    std::lock_guard lock(m_mutex);
    // The watch comes first, so a failure leaves no registration behind. A post that lands between
    // the two steps is not lost: deliver needs m_mutex and so waits until the registration is in
    // the list.
    if (!ensureWatchLocked())
        return false;
    // Registering the same observer and name twice makes two entries, and each gets its own call.
    // The shared pointer lets deliver copy an entry cheaply and keeps the callback alive if it is
    // removed while it runs.
    m_registrations.push_back(
        {m_nextToken++, observer, name, fileNameFor(name), std::make_shared<Callback>(std::move(callback))});
    return true;
}

void SystemNotificationCenter::removeObserver(const void* observer, const QString& name)
{
    {
        // This lock has to be released before the wait below. The delivery thread holds
        // m_deliveryMutex when it asks for m_mutex, so waiting with m_mutex held would block both
        // threads for good.
        std::lock_guard lock(m_mutex);
        std::erase_if(m_registrations,
                      [&](const Registration& r) { return r.observer == observer && r.name == name; });
    }
    // Once the entry is erased, a batch in progress either finds it gone or is already inside its
    // callback, and the wait covers that case. The caller must hold no lock that such a callback
    // needs.
    waitForDeliveries();
}

void SystemNotificationCenter::removeEveryObserver(const void* observer)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_registrations, [&](const Registration& r) { return r.observer == observer; });
    }
    waitForDeliveries();
}

int SystemNotificationCenter::registrationCount(const void* observer, const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_registrations.cbegin(), m_registrations.cend(), [&](const Registration& r) {
        return r.observer == observer && r.name == name;
    }));
}

// The caller must hold m_mutex. Descriptors and thread are made once, whereas the watch may be
// lost and added again later.
bool SystemNotificationCenter::ensureWatchLocked()
{
    if (m_inotify < 0) {
        m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_wake = ::eventfd(0, EFD_CLOEXEC);
        if (m_inotify < 0 || m_wake < 0) {
            if (m_inotify >= 0)
                ::close(m_inotify);
            if (m_wake >= 0)
                ::close(m_wake);
            // Both are reset together, so the next call starts from nothing and does not keep half
            // a pair.
            m_inotify = m_wake = -1;
            return false;
        }
        m_thread = std::thread([this] { run(); });
    }
    if (m_watch >= 0)
        return true;
    const QByteArray folder = QFile::encodeName(folderPath());
    if (!FileUtils::ensurePrivateFolder(folderPath()))
        return false;
    // IN_MOVED_TO makes a file renamed into the folder count as a post as well. On failure m_watch
    // stays negative while the thread keeps running, and the next addObserver tries again.
    m_watch = ::inotify_add_watch(m_inotify, folder.constData(),
                                  IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW);
    return m_watch >= 0;
}

void SystemNotificationCenter::run()
{
    // Both descriptors are read without the lock: they are set before this thread starts and
    // closed after it is joined.
    pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
    // The alignment is needed for the cast to inotify_event below. An event takes at most 16 + 256
    // = 272 bytes, so one read has room for at least 60.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the events, so posts still unread at shutdown are dropped.
        if (fds[1].revents != 0)
            return;
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            continue;

        std::vector<QByteArray> fileNames;
        bool everyName = false;
        bool watchLost = false;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // The kernel dropped events: we cannot tell which names were posted, so wake all.
            if (event->mask & IN_Q_OVERFLOW)
                everyName = true;
            // The folder went away (a clean-up of the runtime folder); watch its successor.
            if (event->mask & IN_IGNORED)
                watchLost = true;
            // The name is padded with NUL bytes, and building the QByteArray from a C string stops
            // at the first. Events about the folder itself have a length of 0 and carry no name.
            if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && event->len > 0)
                fileNames.emplace_back(event->name);
            // Events vary in size: a five-letter name is padded to 16 bytes, so the next event
            // starts 32 bytes further on.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
        if (watchLost) {
            std::lock_guard lock(m_mutex);
            m_watch = -1;
            ensureWatchLocked();
        }
        if (everyName || !fileNames.empty())
            deliver(fileNames, everyName);
    }
}

void SystemNotificationCenter::deliver(const std::vector<QByteArray>& fileNames, bool everyName)
{
    std::lock_guard delivering(m_deliveryMutex);
    std::vector<Registration> batch;
    {
        // The matches are copied so that m_mutex is free while callbacks run; they may then add or
        // remove observers themselves. Several posts of one name in a single read give one call,
        // because each registration is tested once against the whole list.
        std::lock_guard lock(m_mutex);
        for (const Registration& registration : m_registrations) {
            if (everyName ||
                std::find(fileNames.cbegin(), fileNames.cend(), registration.fileName) != fileNames.cend())
                batch.push_back(registration);
        }
    }
    for (const Registration& registration : batch) {
        // An earlier callback of this batch may have removed this registration.
        if (isRegistered(registration.token))
            (*registration.callback)(registration.name);
    }
}

// The token is compared, not observer and name: a callback that removes and re-adds the same pair
// gets a new token, and the old entry in the batch stays silent.
bool SystemNotificationCenter::isRegistered(quint64 token) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_registrations.cbegin(), m_registrations.cend(),
                       [token](const Registration& r) { return r.token == token; });
}

void SystemNotificationCenter::waitForDeliveries()
{
    // The delivery thread holds this for a whole batch; on that thread the lock is recursive.
    std::lock_guard wait(m_deliveryMutex);
}
