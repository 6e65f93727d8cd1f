#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

/// A stored value whose observers run on every assignment, also when the value does not
/// change, before it is stored: they receive the new value, while value() still yields the
/// previous one. A new subscription receives the current value once at once. Observers
/// live as long as the Published that holds them, so a store's observers end with it.
template <typename T> class Published final
{
public:
    using Observer = std::function<void(const T& newValue)>;

    explicit Published(T initial = T()) : m_value(std::move(initial)) {}
    Q_DISABLE_COPY_MOVE(Published)

    const T& value() const { return m_value; }

    /// Runs the observers, then stores the value. True when the stored value changed.
    bool assign(const T& newValue)
    {
        // Observers may subscribe others or assign other fields; a copy keeps the loop safe.
        const std::vector<Observer> observers = m_observers;
        for (const Observer& observer : observers)
            observer(newValue);
        if (m_value == newValue)
            return false;
        m_value = newValue;
        return true;
    }

    void subscribe(Observer observer)
    {
        observer(m_value);
        m_observers.push_back(std::move(observer));
    }

private:
    T m_value;
    std::vector<Observer> m_observers;
};

/// Declares a published property's getter and its setter, which stores the value in
/// `m_<name>` and notifies `<name>Changed` only when the value changes, so that no setter
/// can forget the signal.
#define PUBLISHED_PROPERTY(Type, name, setter)                                                               \
    Type name() const                                                                                        \
    {                                                                                                        \
        return m_##name.value();                                                                             \
    }                                                                                                        \
    void setter(const Type& value)                                                                           \
    {                                                                                                        \
        if (m_##name.assign(value))                                                                          \
            Q_EMIT name##Changed();                                                                          \
    }
