/*
 * Ties each validation error to one source text, which serves as its raw value, its hash input and
 * the key for its translation.
 */
#include "ValidationError.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Indexed by the value of Case, so both must keep the same order: invalidURL is 2 and finds the
// third text. Editing a text also changes what fromRawValue matches.
constexpr const char* Messages[] = {
    QT_TRANSLATE_NOOP("ValidationError", "App name is required"),
    QT_TRANSLATE_NOOP("ValidationError", "App URL is required"),
    QT_TRANSLATE_NOOP("ValidationError", "Please enter a valid URL"),
    QT_TRANSLATE_NOOP("ValidationError", "App name contains invalid characters"),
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

QString ValidationError::message() const
{
    return QCoreApplication::translate("ValidationError", Messages[m_case]);
}

size_t qHash(ValidationError error, size_t seed) noexcept
{
    return qHash(error.rawValue(), seed);
}
