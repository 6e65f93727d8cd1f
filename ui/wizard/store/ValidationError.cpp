#include "ValidationError.h"

#include <QHash>

namespace {

constexpr const char* Messages[] = {
    "App name is required",
    "App URL is required",
    "Please enter a valid URL",
    "App name contains invalid characters",
};

} // namespace

std::optional<ValidationError> ValidationError::fromRawValue(const QString& message)
{
    for (ValidationError error : allCases())
        if (message == QLatin1String(Messages[error.value()]))
            return error;
    return std::nullopt;
}

QList<ValidationError> ValidationError::allCases()
{
    return {emptyAppName, emptyAppURL, invalidURL, invalidAppName};
}

QString ValidationError::rawValue() const
{
    return QString::fromLatin1(Messages[m_case]);
}

size_t qHash(ValidationError error, size_t seed) noexcept
{
    return qHash(error.rawValue(), seed);
}
