/*
 * Passes messages between processes in two parts: the content goes through the file messenger, and
 * a machine-wide notification carries only the identifier. On the receiving side that notification
 * is posted again in process, where the channel's own observer reads the content and queues the
 * listener's call. Listeners are kept one per identifier in a map guarded by a mutex, because
 * deliveries look them up while others may be changing them.
 */
#include "Kessling.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/SystemNotificationCenter.h"

using namespace Qt::StringLiterals;

namespace {

const QString IdentifierKey = u"identifier"_s;

} // namespace

Kessling::Kessling(const QString& applicationGroupIdentifier, const QString& optionalDirectory,
                   QObject* parent)
    : QObject(parent), m_kesslingMessenger(std::make_unique<KesslingFileTransiting>(
                           applicationGroupIdentifier, optionalDirectory))
{
    NotificationCenter::defaultCenter().addObserver(NotificationName, this,
                                                    [this](const Notification& notification) {
                                                        // All channels in the process share one notification
                                                        // name, so each observer hears the posts of every
                                                        // channel; the object tells which channel a post
                                                        // belongs to.
                                                        if (notification.object.value<QObject*>() == this)
                                                            didReceiveMessageNotification(notification);
                                                    });
}

Kessling::~Kessling()
{
    // First the machine-wide registrations, which waits for a delivery in progress; only then
    // can nothing reach the in-process observer any more.
    SystemNotificationCenter::shared().removeEveryObserver(this);
    NotificationCenter::defaultCenter().removeObserver(this);
}

void Kessling::passMessageObject(const KesslingMessage& message, const QString& identifier)
{
    // The content is written before the notification goes out, so a receiver that reacts at once
    // finds it. A failed write sends nothing.
    if (m_kesslingMessenger->writeMessageObject(message, identifier))
        sendNotificationForMessageWithIdentifier(identifier);
}

void Kessling::listenForMessageWithIdentifier(const QString& identifier, Listener listener)
{
    if (identifier.isEmpty())
        return;
    {
        // The mutex is held only for the map change and is free again before the notification
        // centre is called, since a delivery needs it to look up its listener. An empty listener
        // removes the entry, and a second one for the same identifier replaces the first.
        QMutexLocker lock(&m_listenerMutex);
        if (listener)
            m_listenerBlocks.insert(identifier, std::move(listener));
        else
            m_listenerBlocks.remove(identifier);
    }
    // Registered after the listener is stored, so even the first delivery finds it.
    registerForNotificationsWithIdentifier(identifier);
}

void Kessling::stopListeningForMessageWithIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return;
    {
        // The entry goes first, so a notification that arrives before the registration is removed
        // finds no listener and is dropped.
        QMutexLocker lock(&m_listenerMutex);
        m_listenerBlocks.remove(identifier);
    }
    unregisterForNotificationsWithIdentifier(identifier);
}

KesslingMessage Kessling::messageWithIdentifier(const QString& identifier)
{
    return m_kesslingMessenger->messageObjectForIdentifier(identifier);
}

void Kessling::clearMessageContentsForIdentifier(const QString& identifier)
{
    m_kesslingMessenger->deleteContentForIdentifier(identifier);
}

void Kessling::clearAllMessageContents()
{
    m_kesslingMessenger->deleteContentForAllMessages();
}

void Kessling::sendNotificationForMessageWithIdentifier(const QString& identifier)
{
    if (!identifier.isEmpty())
        SystemNotificationCenter::shared().post(identifier);
}

void Kessling::registerForNotificationsWithIdentifier(const QString& identifier)
{
    // Listening twice must not deliver twice.
    unregisterForNotificationsWithIdentifier(identifier);
    // The callback holds a bare pointer to this channel, which is why the destructor has to remove
    // the registrations. Posting with the channel as the object lets the observer set up in the
    // constructor recognise its own posts.
    SystemNotificationCenter::shared().addObserver(this, identifier, [this](const QString& name) {
        NotificationCenter::defaultCenter().post(NotificationName, QVariant::fromValue<QObject*>(this),
                                                 {{IdentifierKey, name}});
    });
}

void Kessling::unregisterForNotificationsWithIdentifier(const QString& identifier)
{
    SystemNotificationCenter::shared().removeObserver(this, identifier);
}

void Kessling::didReceiveMessageNotification(const Notification& notification)
{
    const QVariant identifier = notification.userInfo.value(IdentifierKey);
    // A missing key gives an invalid variant, which fails the type check just as any type other
    // than QString does.
    if (identifier.metaType() != QMetaType::fromType<QString>() || identifier.toString().isEmpty())
        return;
    const QString name = identifier.toString();
    // The content is read now, at delivery, and not when the notification was sent.
    notifyListenerForMessageWithIdentifier(name, m_kesslingMessenger->messageObjectForIdentifier(name));
}

Kessling::Listener Kessling::listenerBlockForIdentifier(const QString& identifier) const
{
    QMutexLocker lock(&m_listenerMutex);
    // Returns a copy, so the listener can be called without the mutex held; an unknown identifier
    // gives an empty function.
    return m_listenerBlocks.value(identifier);
}

void Kessling::notifyListenerForMessageWithIdentifier(const QString& identifier,
                                                      const KesslingMessage& message)
{
    Listener listener = listenerBlockForIdentifier(identifier);
    if (!listener)
        return;
    // Queued on the channel, not on the application: a channel destroyed before the call runs
    // takes it along, so a listener never runs after its owner has stopped listening.
    QMetaObject::invokeMethod(
        this, [listener = std::move(listener), message] { listener(message); }, Qt::QueuedConnection);
}
