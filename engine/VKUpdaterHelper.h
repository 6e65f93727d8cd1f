#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

/// Reads generated apps back from their bundles and rebuilds outdated ones in place.
///
/// All operations are static and work on one bundle at a time.
class VKUpdaterHelper final
{
public:
    /// The app record of a bundle, read from its launcher text: "appName" (text), "isTabs"
    /// (bool), "appURL" (text), "incognito" (bool), "tabs" (list of text),
    /// "shouldIncludeWLExt" (bool), "browserType" (token) and "appID" (text). A key is absent
    /// when the launcher does not say. Nothing when no launcher text can be read. Changes
    /// nothing on disk.
    static std::optional<QVariantMap> appInfo(const QString& bundlePath);

    VKUpdaterHelper() = delete;
};
