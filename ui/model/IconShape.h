#pragma once

#include <QList>
#include <QString>

#include <optional>

/// The outline of a generated app's icon. Stored under "defaultIconShape" as its raw value.
class IconShape final
{
public:
    enum Case : int
    {
        circle,
        roundedSquare,
        square,
    };

    constexpr IconShape(Case value = roundedSquare) noexcept : m_case(value) {}

    /// The shape of an exact, case-sensitive raw value; nothing for any other text.
    static std::optional<IconShape> fromRawValue(const QString& rawValue);
    /// circle, roundedSquare, square: the order of the shape picker.
    static QList<IconShape> allCases();

    constexpr Case value() const noexcept { return m_case; }
    /// "circle", "roundedSquare" or "square".
    QString rawValue() const;
    QString displayName() const;
    /// The name of the system symbol that shows the shape.
    QString symbolName() const;

    friend constexpr bool operator==(IconShape, IconShape) noexcept = default;

private:
    Case m_case;
};

size_t qHash(IconShape shape, size_t seed = 0) noexcept;
