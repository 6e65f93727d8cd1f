#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

/// One posted notification.
struct Notification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

/// The application's named notifications. Posting delivers synchronously, on the posting
/// thread, to every observer registered for the name. Observers are bound to a context
/// object and disappear with it.
class NotificationCenter final
{
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = quint64;

    enum class Delivery
    {
        Posting,  ///< called at once on the posting thread
        Main,     ///< on the main thread: at once when posted there, queued otherwise
        Deferred, ///< always queued to the context object's thread
    };

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    Q_DISABLE_COPY_MOVE(NotificationCenter)

    /// Registers a handler for a name. The registration ends when context is destroyed.
    Token addObserver(const QString& name, QObject* context, Handler handler,
                      Delivery delivery = Delivery::Posting);
    void removeObserver(Token token);
    /// Removes every registration bound to the context.
    void removeObserver(QObject* context);

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

private:
    struct Registration
    {
        Token token;
        QString name;
        QPointer<QObject> context;
        QObject* contextKey;
        std::shared_ptr<Handler> handler;
        Delivery delivery;
    };

    mutable QMutex m_mutex;
    std::vector<Registration> m_registrations;
    Token m_nextToken = 1;
};
