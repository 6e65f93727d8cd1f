#pragma once

#include "ui/model/BrowserType.h"

#include <QString>

/// What the windows that start an app say when its browser is gone: without it the app's
/// launcher ends at once, where nobody sees it. Main thread only.
class MissingBrowser final
{
public:
    /// "<name> can't start: <browser> is not installed. Install <browser>, or edit the app to
    /// choose an installed browser."
    static QString message(const QString& appName, BrowserType browser);
    /// The note of an editor that keeps an app's missing browser: "<browser> is not installed,
    /// so this app can't start. Choose an installed browser, or install <browser>."
    static QString editNote(const QString& browserName);
    /// Whether the engine program the bundle's launcher names is missing; when it is, runs the
    /// error alert with message() and the caller starts nothing.
    static bool alertIfMissing(const QString& appPath, const QString& appName, BrowserType browser);

    MissingBrowser() = delete;
};
