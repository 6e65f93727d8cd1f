#pragma once

#include "companions/channel/Kessling.h"
#include "platform/core/Guarded.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

/// The host's one state object: the flags through which the message handlers, the quit
/// check and the quit coordination meet (each its own lock-guarded cell), and the channel
/// on which the host hears TessavineHelper's quit message.
///
/// Every running host hears every quit message. The host whose own folder the message names
/// suspends itself (links are no longer opened), waits a bounded time for a handler in
/// progress to finish, and sets the quit flag, which the host's quit check turns into the
/// end of the run; should the run go on, the process is ended shortly after all the same.
class PropertyWrapperClass final
{
public:
    using Seconds = std::chrono::duration<double>;

    /// The bounded wait for a handler in progress: sleeps that grow from the first to the
    /// longest, until the handler is done or the longest wait has passed.
    static constexpr Seconds FirstWaitSleep{0.001};
    static constexpr double WaitSleepGrowth = 1.5;
    static constexpr Seconds LongestWaitSleep{0.1};
    static constexpr Seconds LongestWait{5.0};
    /// How long after the quit flag the process is ended by the coordination itself.
    static constexpr std::chrono::milliseconds TerminateDelay{100};

    /// How the wait tells the time and sleeps, and how the process is ended; tests replace
    /// them. Each one left empty takes the real one.
    struct Environment
    {
        std::function<std::chrono::steady_clock::time_point()> now;
        std::function<void(Seconds)> sleep;
        std::function<void()> terminate;
    };

    /// The flags, all false, and the channel, listening for the quit message of the host
    /// that lies in the folder of the running program.
    PropertyWrapperClass();
    /// The same for a host that lies in hostFolder (the generated app's Resources folder).
    PropertyWrapperClass(QString hostFolder, Environment environment);
    /// Stops listening.
    ~PropertyWrapperClass();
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

    /// The host's channel.
    Kessling& kessling() { return *m_kessling; }

    /// Acts on a received message when it is "TessavineHelperQuit;<path>" and the folder of
    /// <path> is the host's folder, compared case-insensitively; ignores anything else.
    void handleHelperQuitMessage(const KesslingMessage& message);
    /// Suspends the host, then waits and quits.
    void setSuspendAndQuit();
    /// The bounded wait on the calling thread, then the quit flag, and terminateApp scheduled
    /// TerminateDelay later on the main thread.
    void waitThread();
    /// Logs "PropertyWrapperClass: Terminating application" and ends the process.
    void terminateApp();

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
    Guarded<bool> m_isWorking{false};
    Guarded<bool> m_suspend{false};
    Guarded<bool> m_quit{false};
    QString m_hostFolder;
    Environment m_environment;
    // Work queued to the main thread goes through this object, so none of it runs once the
    // wrapper is gone.
    QObject m_mainQueue;
    std::unique_ptr<Kessling> m_kessling;
};
