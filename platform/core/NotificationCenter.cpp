/*
 * Keeps a list of handlers by name and passes a posted notification to the matching ones, inside
 * post() or through a thread's event loop. The mutex guards the list alone and is released before
 * a handler runs, so a handler may add, remove or post without deadlock. The first registration of
 * a context also connects its destroyed signal, which clears its entries.
 */
#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, QObject* context,
                                                          Handler handler, Delivery delivery)
{
    Q_ASSERT(context);
    QMutexLocker lock(&m_mutex);
    const Token token = m_nextToken++;
    // One connection is enough for a context, since removeObserver(QObject*) drops its
    // registrations together.
    const bool firstForContext =
        std::none_of(m_registrations.cbegin(), m_registrations.cend(),
                     [context](const Registration& r) { return r.contextKey == context; });
    // The context is stored twice: the QPointer is already null when destroyed is emitted, so the
    // removal has to compare the raw key.
    m_registrations.push_back(
        {token, name, context, context, std::make_shared<Handler>(std::move(handler)), delivery});
    if (firstForContext) {
        QObject::connect(
            context, &QObject::destroyed, context, [this, context] { removeObserver(context); },
            Qt::DirectConnection);
    }
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_registrations, [token](const Registration& r) { return r.token == token; });
}

void NotificationCenter::removeObserver(QObject* context)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_registrations, [context](const Registration& r) { return r.contextKey == context; });
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    // Handlers run from this copy, so changes they make to the list cannot disturb the loop. A
    // registration removed by token meanwhile is still called in this round.
    std::vector<Registration> matching;
    {
        QMutexLocker lock(&m_mutex);
        for (const Registration& registration : m_registrations)
            if (registration.name == name && registration.context)
                matching.push_back(registration);
    }

    const Notification notification{name, object, userInfo};
    QCoreApplication* app = QCoreApplication::instance();
    const bool onMainThread = app && QThread::currentThread() == app->thread();

    for (const Registration& registration : matching) {
        // Checked again because an earlier handler in this loop may have destroyed the context.
        QObject* context = registration.context.data();
        if (!context)
            continue;
        auto handler = registration.handler;
        const bool runNow = registration.delivery == Delivery::Posting ||
                            (registration.delivery == Delivery::Main && (onMainThread || !app));
        if (runNow) {
            (*handler)(notification);
            continue;
        }
        QObject* target = context;
        if (registration.delivery == Delivery::Main && app && context->thread() != app->thread())
            target = app;
        // A call queued to the application is not dropped when the context dies, so the call
        // itself tests the guard before running.
        QPointer<QObject> guard = context;
        QMetaObject::invokeMethod(
            target,
            [handler, notification, guard] {
                if (guard)
                    (*handler)(notification);
            },
            Qt::QueuedConnection);
    }
}
