/*
 * Answers what the application asks about a browser kind from two tables. Stored texts, paths and
 * programs come from the engine's BrowserKinds, while the names and pictures shown come from the
 * table here; both are looked up with the kind's ordinal. isInstalled() combines the path setting
 * with a test of the standard places, and installedTypes() runs it for each kind.
 */
#include "BrowserType.h"

#include "engine/BrowserKind.h"
#include "platform/core/FileUtils.h"

#include <QFileInfo>
#include <QHash>

namespace {

// The raw values are the engine's kind tokens (`BrowserKindInfo::token`).
struct TypeInfo
{
    // Used by fromRawValue() as the kind to return, while infoOf() goes by the row's position, so
    // the two have to agree.
    BrowserType::Case type;
    const char* displayName;
    const char* iconName;
};

// The engine calls kind 1 "Google Chrome Canary"; the pickers show the shorter name.
constexpr TypeInfo Types[] = {
    {.type = BrowserType::chrome, .displayName = "Google Chrome", .iconName = "Chrome"},
    {.type = BrowserType::canary, .displayName = "Chrome Canary", .iconName = "canary"},
    {.type = BrowserType::brave, .displayName = "Brave Browser", .iconName = "brave"},
    {.type = BrowserType::edge, .displayName = "Microsoft Edge", .iconName = "edge"},
    {.type = BrowserType::opera, .displayName = "Opera", .iconName = "opera"},
    {.type = BrowserType::chromium, .displayName = "Chromium", .iconName = "Chrome"},
};

const TypeInfo& infoOf(BrowserType type)
{
    // The ordinal is the row number, so the rows must stay in ordinal order: edge, ordinal 3,
    // reads the fourth row.
    return Types[type.ordinal()];
}

} // namespace

std::optional<BrowserType> BrowserType::fromRawValue(const QString& rawValue)
{
    for (const TypeInfo& info : Types)
        if (rawValue == BrowserKinds::forKind(info.type).token)
            return BrowserType(info.type);
    return std::nullopt;
}

std::optional<BrowserType> BrowserType::fromOrdinal(int ordinal)
{
    // The cast below checks nothing itself, so this test relies on chrome being the lowest
    // ordinal, chromium the highest, and no gaps between them.
    if (ordinal < chrome || ordinal > chromium)
        return std::nullopt;
    return BrowserType(static_cast<Case>(ordinal));
}

QList<BrowserType> BrowserType::allCases()
{
    return {chrome, canary, brave, edge, opera, chromium};
}

QString BrowserType::rawValue() const
{
    return BrowserKinds::forKind(ordinal()).token;
}

QString BrowserType::displayName() const
{
    return QString::fromLatin1(infoOf(*this).displayName);
}

QString BrowserType::iconName() const
{
    return QString::fromLatin1(infoOf(*this).iconName);
}

QString BrowserType::standardBundlePath() const
{
    return BrowserKinds::forKind(ordinal()).bundleFolder();
}

QString BrowserType::linuxBinary() const
{
    return BrowserKinds::forKind(ordinal()).linuxBinary;
}

std::optional<bool> BrowserType::configuredProgramRuns() const
{
    const BrowserKindInfo& kind = BrowserKinds::forKind(ordinal());
    const QString configured = kind.configuredExecutable();
    // A setting equal to the default program counts as no choice, which sends isInstalled() on to
    // the standard places.
    if (configured == kind.defaultExecutable())
        return std::nullopt;
    return FileUtils::isExecutableFile(configured);
}

bool BrowserType::isInstalled(const ExistenceTest& exists) const
{
    // New apps of the kind run the program the settings name. One of the user's choosing
    // decides alone: apps made now would run it, whatever sits in the standard places.
    if (const std::optional<bool> runs = configuredProgramRuns())
        return *runs;
    // Calling an empty std::function throws, so a test of the disk stands in for it. A test passed
    // in covers the two standard places below, not a configured program, which was checked above.
    const ExistenceTest test = exists ? exists : [](const QString& path) {
        return QFileInfo::exists(path);
    };
    return test(standardBundlePath()) || test(linuxBinary());
}

QSet<BrowserType> BrowserType::installedTypes(const ExistenceTest& exists)
{
    QSet<BrowserType> installed;
    for (BrowserType type : allCases())
        if (type.isInstalled(exists))
            installed.insert(type);
    return installed;
}

size_t qHash(BrowserType type, size_t seed) noexcept
{
    // Equal kinds have equal raw values, so the hash agrees with operator==, as QSet and QHash
    // require.
    return qHash(type.rawValue(), seed);
}
