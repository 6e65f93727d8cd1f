#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// The notification centre that every process of the user on this machine shares: a name
/// posted by one process wakes each observer of that name in every process of the user,
/// the poster's own included. A notification carries its name and nothing else.
///
/// Transport: one empty file per name in a private folder (see folderPath()). Posting opens
/// that file for writing and closes it; each observing process watches the folder with
/// inotify on a delivery thread of its own, so a callback runs as soon as the post lands,
/// whatever the process's main thread is doing. Posts of one name that follow each other
/// before an observer has read them may arrive as one delivery.
class SystemNotificationCenter final
{
public:
    using Callback = std::function<void(const QString& name)>;

    /// The one centre of this process.
    static SystemNotificationCenter& shared();

    /// "$XDG_RUNTIME_DIR/tessavine-notifications", or "/tmp/tessavine-notifications-<uid>"
    /// when that variable is unset. Used only when it is a folder of this user that nobody
    /// else may enter (mode 0700).
    static QString folderPath();

    /// Posts name. False when the name is empty or the folder cannot be used.
    bool post(const QString& name);

    /// Registers a callback for name on behalf of observer (any address that identifies the
    /// caller). The callback runs on the delivery thread. False when the name is empty or the
    /// folder cannot be watched.
    bool addObserver(const void* observer, const QString& name, Callback callback);
    /// Removes the observer's registrations for name. When it returns, none of their callbacks
    /// is running or will run (except the one that called it).
    void removeObserver(const void* observer, const QString& name);
    /// Removes every registration of the observer, with the same guarantee.
    void removeEveryObserver(const void* observer);

    /// How many registrations the observer holds for name. For tests.
    int registrationCount(const void* observer, const QString& name) const;

    SystemNotificationCenter();
    ~SystemNotificationCenter();
    SystemNotificationCenter(const SystemNotificationCenter&) = delete;
    SystemNotificationCenter& operator=(const SystemNotificationCenter&) = delete;

private:
    struct Registration
    {
        quint64 token;
        const void* observer;
        QString name;
        QByteArray fileName;
        std::shared_ptr<Callback> callback;
    };

    bool ensureWatchLocked();
    void run();
    void deliver(const std::vector<QByteArray>& fileNames, bool everyName);
    bool isRegistered(quint64 token) const;
    void waitForDeliveries();

    mutable std::mutex m_mutex;
    // Held by the delivery thread for a whole batch of callbacks; removal takes it to wait
    // for a batch in progress. Recursive, so that a callback may remove registrations.
    std::recursive_mutex m_deliveryMutex;
    std::vector<Registration> m_registrations;
    quint64 m_nextToken = 1;
    int m_inotify = -1;
    int m_wake = -1;
    int m_watch = -1;
    std::thread m_thread;
};
