#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QTimer;

/// Runs a function once after a delay on the owner's thread, unless stopped first.
/// Starting again replaces the pending call. While a ManualTimers object lives, timers
/// do not use the real clock but wait for ManualTimers::advance(), so tests never sleep.
/// Main thread only.
class OneShotTimer final
{
public:
    OneShotTimer();
    ~OneShotTimer();
    Q_DISABLE_COPY_MOVE(OneShotTimer)

    void start(std::chrono::milliseconds delay, std::function<void()> fn);
    void stop();
    bool isActive() const;
    /// Runs fn once after the delay unless context is destroyed first. Any number of such
    /// calls may be pending; each goes away after it has run.
    static void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> fn);

    /// The delay of the last start.
    std::chrono::milliseconds interval() const { return m_interval; }

private:
    friend class ManualTimers;
    void fire();

    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_fn;
    std::chrono::milliseconds m_interval{0};
    bool m_manualPending = false;
    std::chrono::milliseconds m_manualDue{0};
};

/// A clock for OneShotTimer that only moves when told to. For tests; one at a time.
class ManualTimers final
{
public:
    ManualTimers();
    ~ManualTimers();
    Q_DISABLE_COPY_MOVE(ManualTimers)

    /// Moves the clock on, firing every timer that falls due, earliest first.
    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const;
    /// How many timers wait for the clock: a test sees whether anything was started.
    qsizetype pendingCount() const;
};
