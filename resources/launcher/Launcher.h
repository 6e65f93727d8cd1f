#pragma once

#include <QByteArray>
#include <QString>

/// The executable of every generated app. It runs the bundle's Contents/Resources/script with
/// bash, in Contents/Resources, with the link the app was opened with as $1 and the
/// launcher's private tool folder first on PATH, and becomes that shell (exec), so the
/// script's own exec of the engine replaces the app's first process.
class Launcher final
{
public:
    /// Runs as the launcher of the bundle that holds executablePath; returns only on failure.
    static int run(const QString& executablePath, const QStringList& arguments);

    /// The link as the script may receive it: an http, https or file URL, re-serialised
    /// percent-encoded (no blanks, quotes, backslashes or control characters). Empty when the
    /// link is anything else.
    static QByteArray acceptedLink(const QString& link);

    /// <bundle>/Contents/Resources/LauncherTools: the folder of tool links.
    static QString toolFolder(const QString& bundlePath);
    /// The PATH the script gets: the tool folder first, then the inherited folders without
    /// any other launcher's tool folder.
    static QString searchPath(const QString& toolFolder, const QString& inherited);

    Launcher() = delete;
};
