#pragma once

#include "platform/gui/SystemColors.h"

#include <QList>
#include <QString>

#include <optional>

/// The thirteen groups of the suggestions catalogue, each with a title, an accent colour and
/// a symbol. `popular` and `all` are views over the whole catalogue rather than groups of
/// their own; `other` takes every entry no other group takes.
class AppCategory final
{
public:
    // Declaration order is the order of the category bar.
    enum Case : int
    {
        popular,
        all,
        workspaces,
        ai,
        communication,
        productivity,
        design,
        development,
        entertainment,
        social,
        finance,
        education,
        other,
    };

    constexpr AppCategory(Case value = popular) noexcept : m_case(value) {}

    /// The case whose raw value equals the text exactly (case-sensitive, untrimmed).
    static std::optional<AppCategory> fromRawValue(const QString& rawValue);
    /// The thirteen cases in declaration order.
    static QList<AppCategory> allCases();

    constexpr Case value() const noexcept { return m_case; }
    /// The case name in lower case: "popular", "all", "workspaces", …
    QString rawValue() const;
    /// What lists key their rows by: the raw value.
    QString id() const { return rawValue(); }
    /// The title shown on chips and cards and matched by the window's search.
    QString title() const;
    /// The accent colour, resolved against the palette it is painted with.
    SystemColors::Role color() const;
    /// The symbol name (see Symbols).
    QString icon() const;

    friend constexpr bool operator==(AppCategory, AppCategory) noexcept = default;

private:
    Case m_case;
};

/// The hash of the raw value, so a category keys a dictionary as its text would.
size_t qHash(AppCategory category, size_t seed = 0) noexcept;
