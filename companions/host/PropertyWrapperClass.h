#pragma once

#include "platform/core/Atomic.h"

/// The host's one state object: the flags through which the message handlers, the quit
/// check and the quit coordination meet. Each flag is its own lock-guarded cell.
///
/// The quit coordination (a quit message from TessavineHelper over the message channel)
/// attaches here: it sets the suspend flag, waits a bounded time for isWorking to clear and
/// then sets the quit flag, which the host's quit check turns into the end of the process.
class PropertyWrapperClass final
{
public:
    PropertyWrapperClass() = default;
    PropertyWrapperClass(const PropertyWrapperClass&) = delete;
    PropertyWrapperClass& operator=(const PropertyWrapperClass&) = delete;

    /// A message handler is running.
    bool isWorking() const { return m_isWorking.read(); }
    void setWorking(bool working) { m_isWorking.write(working); }

    /// A quit was accepted: links are no longer opened. Only ever goes to true.
    bool suspend() const { return m_suspend.read(); }
    void setSuspend() { m_suspend.write(true); }

    /// The host must end. Only ever goes to true.
    bool quit() const { return m_quit.read(); }
    void setQuit() { m_quit.write(true); }

    /// Marks the host busy for its lifetime, so a quit waits for the handler to finish on
    /// every way out of it.
    class WorkingScope final
    {
    public:
        explicit WorkingScope(PropertyWrapperClass& wrapper) : m_wrapper(wrapper)
        {
            m_wrapper.setWorking(true);
        }
        ~WorkingScope() { m_wrapper.setWorking(false); }
        WorkingScope(const WorkingScope&) = delete;
        WorkingScope& operator=(const WorkingScope&) = delete;

    private:
        PropertyWrapperClass& m_wrapper;
    };

private:
    Atomic<bool> m_isWorking{false};
    Atomic<bool> m_suspend{false};
    Atomic<bool> m_quit{false};
};
