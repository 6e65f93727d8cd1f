#pragma once

#include "KesslingFileTransiting.h"
#include "KesslingTransitingDelegate.h"

#include <QHash>
#include <QMutex>
#include <QObject>

#include <functional>
#include <memory>

struct Notification;

/// The channel by which one companion process tells others something without a connection.
/// A send stores the message as the identifier's current message and posts a machine-wide
/// notification named by the identifier; every process listening for that identifier reads
/// the current message on the notification's delivery thread and hands it to its listener on
/// the channel's own thread (the main thread, where the companions make their channels),
/// queued on the channel so that a channel destroyed first takes the call along.
///
/// The listener receives the message that the file holds when the notification is handled,
/// which may already be a later one; it receives nothing when the file is missing or holds
/// no keyed archive of a text.
class Kessling final : public QObject, private KesslingTransitingDelegate
{
public:
    using Listener = std::function<void(const KesslingMessage& message)>;

    /// The in-process notification that carries a system notification to its channel.
    static inline const QString NotificationName = QStringLiteral("KesslingNotificationName");

    /// A channel over the message folder of the group (see KesslingFileTransiting); a null or
    /// empty identifier or directory counts as absent.
    Kessling(const QString& applicationGroupIdentifier, const QString& optionalDirectory,
             QObject* parent = nullptr);
    /// Stops every delivery to this channel; none runs once the destructor has returned.
    ~Kessling() override;
    Q_DISABLE_COPY_MOVE(Kessling)

    /// Stores message under identifier and, when that succeeded, wakes the listeners of the
    /// identifier. An empty identifier stores and posts nothing; no message stores nothing
    /// but still wakes them. Failures are not reported: the channel offers no retry.
    void passMessageObject(const KesslingMessage& message, const QString& identifier);
    /// Calls listener on the channel's thread with the identifier's current message whenever the
    /// identifier is posted. One listener per identifier: a later call replaces it, and an
    /// empty listener removes it (the registration stays). Does nothing for an empty identifier.
    void listenForMessageWithIdentifier(const QString& identifier, Listener listener);
    /// Removes the listener and the registration of identifier.
    void stopListeningForMessageWithIdentifier(const QString& identifier);
    /// The identifier's current message, read without any notification.
    KesslingMessage messageWithIdentifier(const QString& identifier);
    void clearMessageContentsForIdentifier(const QString& identifier);
    /// Removes everything in the message folder; does nothing for a channel without a directory.
    void clearAllMessageContents();

    KesslingFileTransiting& messenger() { return *m_kesslingMessenger; }

private:
    void sendNotificationForMessageWithIdentifier(const QString& identifier);
    void registerForNotificationsWithIdentifier(const QString& identifier);
    void unregisterForNotificationsWithIdentifier(const QString& identifier);
    void didReceiveMessageNotification(const Notification& notification);
    Listener listenerBlockForIdentifier(const QString& identifier) const;
    void notifyListenerForMessageWithIdentifier(const QString& identifier,
                                                const KesslingMessage& message) override;

    std::unique_ptr<KesslingFileTransiting> m_kesslingMessenger;
    // Listeners are looked up on the delivery thread and changed on the caller's.
    mutable QMutex m_listenerMutex;
    QHash<QString, Listener> m_listenerBlocks;
};
