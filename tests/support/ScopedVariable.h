#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

/// An environment variable set (or, given nothing, unset) for the processes started while it
/// lives; then it is as it was.
struct ScopedVariable
{
    ScopedVariable(const char* name, const std::optional<QByteArray>& value)
        : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    const char* name;
    QByteArray old;
    bool had;
};
