/*
 * Hands closures to the application's event loop, Qt's shared thread pool or a private pool capped
 * at one thread, which is what keeps a SerialQueue's items in order.
 */
#include "Dispatch.h"

#include <QCoreApplication>
#include <QThread>

void Dispatch::main(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT_X(app, "Dispatch::main", "needs an application object");
    // Queued even when called on the main thread, so fn runs only once control is back in the
    // event loop.
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void Dispatch::mainOrNow(std::function<void()> fn)
{
    if (isMainThread())
        fn();
    else
        main(std::move(fn));
}

void Dispatch::global(std::function<void()> fn)
{
    QThreadPool::globalInstance()->start(std::move(fn));
}

bool Dispatch::isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

SerialQueue::SerialQueue(QString name) : m_name(std::move(name)), m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(1);
    m_pool->setObjectName(m_name);
}

SerialQueue::~SerialQueue()
{
    m_pool->waitForDone();
}

void SerialQueue::async(std::function<void()> fn)
{
    m_pool->start(std::move(fn));
}

void SerialQueue::waitForDone()
{
    m_pool->waitForDone();
}
