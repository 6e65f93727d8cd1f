#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

/// What is wrong with the wizard's input. The raw value is the message's source text; views
/// show message(), the same text translated.
class ValidationError final
{
public:
    enum Case : int
    {
        emptyAppName,
        emptyAppURL,
        invalidURL,
        invalidAppName,
    };

    constexpr ValidationError(Case value) noexcept : m_case(value) {}

    /// The error whose message is exactly the text; nothing for any other text.
    static std::optional<ValidationError> fromRawValue(const QString& message);
    /// The four errors in declaration order.
    static QList<ValidationError> allCases();

    constexpr Case value() const noexcept { return m_case; }
    /// The message's source text, which identifies the error.
    QString rawValue() const;
    /// The message for the user, translated.
    QString message() const;

    friend constexpr bool operator==(ValidationError, ValidationError) noexcept = default;

private:
    Case m_case;
};

size_t qHash(ValidationError error, size_t seed = 0) noexcept;

using ValidationErrorSet = QSet<ValidationError>;
