#pragma once

#include <QString>

/// An error of the class layer: a domain, an integer code and the text shown to the user.
struct Error
{
    QString domain;
    int code = 0;
    QString localizedDescription;

    bool operator==(const Error&) const = default;
};

/// Stores an error in an optional out-parameter, as the class layer's operations report failures.
inline void setError(Error* out, Error error)
{
    if (out)
        *out = std::move(error);
}
