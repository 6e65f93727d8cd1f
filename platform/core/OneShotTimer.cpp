/*
 * Runs a delayed call through a QTimer or, while the manual clock is active, from a pending list
 * that advance() works through. start() picks the way and both end in fire(). The list is shared
 * by the timers and holds raw pointers, so a timer must leave it before it dies; the destructor
 * does this through stop().
 */
#include "OneShotTimer.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

struct ManualClock
{
    bool active = false;
    std::chrono::milliseconds now{0};
    QList<OneShotTimer*> pending;
};

ManualClock& manualClock()
{
    static ManualClock clock;
    return clock;
}

} // namespace

OneShotTimer::OneShotTimer() = default;

OneShotTimer::~OneShotTimer()
{
    stop();
}

void OneShotTimer::start(std::chrono::milliseconds delay, std::function<void()> fn)
{
    // Also takes the timer off the manual list, so that it never stands there twice.
    stop();
    m_fn = std::move(fn);
    m_interval = delay;
    ManualClock& clock = manualClock();
    if (clock.active) {
        m_manualPending = true;
        m_manualDue = clock.now + delay;
        clock.pending.append(this);
        return;
    }
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { fire(); });
    }
    m_timer->start(delay);
}

void OneShotTimer::stop()
{
    if (m_timer)
        m_timer->stop();
    // The flag is true exactly while the timer is in the pending list.
    if (m_manualPending) {
        m_manualPending = false;
        manualClock().pending.removeAll(this);
    }
}

bool OneShotTimer::isActive() const
{
    return m_manualPending || (m_timer && m_timer->isActive());
}

void OneShotTimer::fire()
{
    // The function may start this timer again or destroy its owner; run a copy.
    const std::function<void()> fn = m_fn;
    if (fn)
        fn();
}

namespace {

// One pending singleShot call; a child of its context, so it goes with it.
class PendingCall final : public QObject
{
public:
    using QObject::QObject;
    OneShotTimer timer;
};

} // namespace

void OneShotTimer::singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> fn)
{
    Q_ASSERT(context);
    auto* call = new PendingCall(context);
    call->timer.start(delay, [call, fn = std::move(fn)] {
        // fn may destroy the context, and this call with it.
        const QPointer<PendingCall> alive(call);
        fn();
        // Deleted later, not at once, because the timer inside the call is still running this
        // function.
        if (alive)
            alive->deleteLater();
    });
}

ManualTimers::ManualTimers()
{
    Q_ASSERT(!manualClock().active);
    manualClock() = ManualClock{true, std::chrono::milliseconds{0}, {}};
}

ManualTimers::~ManualTimers()
{
    // These timers outlive the list they were in. Their calls are dropped, and with the flag
    // cleared isActive() no longer reports them.
    for (OneShotTimer* timer : std::as_const(manualClock().pending))
        timer->m_manualPending = false;
    manualClock() = ManualClock{};
}

void ManualTimers::advance(std::chrono::milliseconds by)
{
    ManualClock& clock = manualClock();
    const std::chrono::milliseconds target = clock.now + by;
    // With timers due at 10 and 30, advance(20) from 0 fires the first with now at 10, stops at
    // the second and ends at 20. The search is repeated after each call, so a 5 ms timer started
    // by the first fires at 15 in the same advance.
    for (;;) {
        auto earliest = std::min_element(
            clock.pending.begin(), clock.pending.end(),
            [](OneShotTimer* a, OneShotTimer* b) { return a->m_manualDue < b->m_manualDue; });
        if (earliest == clock.pending.end() || (*earliest)->m_manualDue > target)
            break;
        OneShotTimer* timer = *earliest;
        // The bookkeeping comes before fire(), whose function may restart or destroy the timer; it
        // is not touched afterwards.
        clock.pending.erase(earliest);
        timer->m_manualPending = false;
        clock.now = timer->m_manualDue;
        timer->fire();
    }
    clock.now = target;
}

std::chrono::milliseconds ManualTimers::now() const
{
    return manualClock().now;
}

qsizetype ManualTimers::pendingCount() const
{
    return manualClock().pending.size();
}
