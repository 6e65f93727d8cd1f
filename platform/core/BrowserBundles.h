#pragma once

#include "Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// One installed browser as the rest of the system expects to find it.
struct BrowserBundleSpec
{
    QString displayName;      ///< names the folder "<displayName>.app" and its executable
    QString bundleIdentifier; ///< written to Contents/Info.plist
    QStringList binaries;     ///< where the browser may be installed; the first present one wins
};

/// Linux browsers are plain executables, while generated apps expect an application bundle
/// per browser. This presents an installed browser as a bundle-shaped folder
/// "<folder>/<displayName>.app" whose Contents/MacOS/<displayName> is a symbolic link to the
/// browser's binary (so whoever starts it keeps that path as argv[0]) and whose
/// Contents/Info.plist carries the identifier and the version the browser reports.
class BrowserBundles final
{
public:
    /// The first candidate that is an executable file; empty when none is.
    static QString installedBinary(const QStringList& candidates);

    /// Creates or refreshes the bundle-shaped folder of an installed browser. Nothing is
    /// rewritten while the link already names the binary and the binary is not newer than
    /// the folder's Info.plist. Returns false when the browser is not installed (the folder
    /// is left as it is, so its executable no longer resolves) or the folder cannot be written.
    static bool present(const QString& folder, const BrowserBundleSpec& spec, Error* error = nullptr);

    /// The program an executable stands for, as a person knows it: for the executable of a
    /// bundle-shaped folder made here, the binary its link names (the browser the user
    /// installed or chose); any other path as it is. Shown wherever a browser's location is.
    static QString installedProgram(const QString& executable);

    /// The version in the output of "<browser> --version" ("Chromium 120.0.6099.224 built on
    /// Debian" gives "120.0.6099.224"); empty when there is none.
    static QString versionFromOutput(const QByteArray& output);

    BrowserBundles() = delete;
};
