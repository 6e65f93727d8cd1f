#pragma once

#include "ui/model/BrowserType.h"

#include <QString>

#include <optional>

/// What the Browsers tab makes of the item a user chose for a browser kind: the executable
/// new apps of that kind run, in a bundle-shaped folder the engine can copy.
class BrowserSelection final
{
public:
    /// Where chosen plain executables are presented as bundle-shaped folders; apart from the
    /// folder start-up refreshes, which would put the installed browser back.
    static QString configuredBrowsersFolder();

    /// A bundle-shaped folder gives the executable its Contents/Info.plist names
    /// ("CFBundleExecutable"), else the one named like the folder, in Contents/MacOS; an
    /// executable file, or a bundle's executable not named as the kind's display name (a made
    /// app's engine builder starts only that name), is presented as a bundle-shaped folder of
    /// the kind first (this runs the file with --version and may take a moment). Nothing, with
    /// the reason, for anything else.
    static std::optional<QString> executableFor(BrowserType browser, const QString& chosenPath,
                                                QString* reason = nullptr);

    BrowserSelection() = delete;
};
