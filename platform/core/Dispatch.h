#pragma once

#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

/// Where work runs: the main thread's event loop, the shared background pool, or a
/// named serial queue that runs its work one item after another, in order.
class Dispatch final
{
public:
    /// Queues fn to run on the main thread's event loop.
    static void main(std::function<void()> fn);
    /// Runs fn on the main thread: at once when called there, else queued.
    static void mainOrNow(std::function<void()> fn);
    /// Queues fn to run on the shared background pool.
    static void global(std::function<void()> fn);
    /// True when called on the main thread.
    static bool isMainThread();

    Dispatch() = delete;
};

/// A named queue that runs its work on one background thread, first in, first out.
class SerialQueue final
{
public:
    explicit SerialQueue(QString name);
    ~SerialQueue();
    Q_DISABLE_COPY_MOVE(SerialQueue)

    QString name() const { return m_name; }
    void async(std::function<void()> fn);
    /// Blocks until every queued item has run.
    void waitForDone();

private:
    QString m_name;
    std::unique_ptr<QThreadPool> m_pool;
};
