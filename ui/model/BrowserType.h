#pragma once

#include "engine/BrowserKind.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// The browser kind whose private copy a generated app runs. Its ordinal is the
/// `applicationType` number the engine takes; its raw value is how a kind is stored as text.
class BrowserType final
{
public:
    // The ordinals are the engine's numbers, which the stores hand over unchanged.
    enum Case : int
    {
        chrome = ApplicationTypeChrome,
        canary = ApplicationTypeCanary,
        brave = ApplicationTypeBrave,
        edge = ApplicationTypeEdge,
        opera = ApplicationTypeOpera,
        chromium = ApplicationTypeChromium,
    };

    /// Tells whether an item exists at a path.
    using ExistenceTest = std::function<bool(const QString& path)>;

    constexpr BrowserType(Case value = chrome) noexcept : m_case(value) {}

    /// The kind of an exact, case-sensitive raw value; nothing for any other text.
    static std::optional<BrowserType> fromRawValue(const QString& rawValue);
    /// The kind of an ordinal 0 to 5; nothing for any other number.
    static std::optional<BrowserType> fromOrdinal(int ordinal);
    /// The six kinds in ordinal order.
    static QList<BrowserType> allCases();

    constexpr Case value() const noexcept { return m_case; }
    constexpr int ordinal() const noexcept { return m_case; }
    /// "chrome", "canary", "brave", "edge", "opera" or "chromium".
    QString rawValue() const;
    /// What lists and pickers tell entries apart by: the raw value.
    QString id() const { return rawValue(); }
    /// The name shown to the user and matched by the pickers' search.
    QString displayName() const;
    /// The name of the kind's picture among the application's images.
    QString iconName() const;
    /// The bundle-shaped folder that presents the installed browser.
    QString standardBundlePath() const;
    /// Where the browser is installed on this system when it does not come as a bundle.
    QString linuxBinary() const;

    /// When the kind's path setting names a program of its own rather than the one in the
    /// bundle-shaped folder: whether that program can run (an executable file, tested on
    /// disk). Nothing when new apps run the default program.
    std::optional<bool> configuredProgramRuns() const;
    /// True when new apps of the kind have a program to run: configuredProgramRuns() when the
    /// setting names a program of its own, else whether the bundle-shaped folder or the Linux
    /// binary exists (tested by `exists`, which tests replace).
    bool isInstalled(const ExistenceTest& exists = {}) const;
    /// Every installed kind.
    static QSet<BrowserType> installedTypes(const ExistenceTest& exists = {});

    friend constexpr bool operator==(BrowserType, BrowserType) noexcept = default;

private:
    Case m_case;
};

size_t qHash(BrowserType type, size_t seed = 0) noexcept;
