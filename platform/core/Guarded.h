#pragma once

#include <mutex>
#include <utility>

/// A value kept with its own lock. The companions share their flags between threads
/// through such cells, and the platform's test seams (the log sink, the alert responder,
/// the tool interceptor, the bundle and home overrides) keep what a test installs in one.
/// Each access takes the lock for exactly one read, write or update.
template <typename T> class Guarded final
{
public:
    explicit Guarded(T value = T{}) : m_value(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    /// A copy of the value.
    T read() const
    {
        std::lock_guard lock(m_lock);
        return m_value;
    }

    /// Replaces the value.
    void write(T value)
    {
        std::lock_guard lock(m_lock);
        m_value = std::move(value);
    }

    /// Applies change to the value under the lock and returns what it returns; for a
    /// test and a change that must be one step.
    template <typename Change> auto update(Change&& change)
    {
        std::lock_guard lock(m_lock);
        return std::forward<Change>(change)(m_value);
    }

private:
    mutable std::mutex m_lock;
    T m_value;
};
