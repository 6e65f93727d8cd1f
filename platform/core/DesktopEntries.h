#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>

/// Makes a generated app a desktop application: a freedesktop desktop entry in
/// $XDG_DATA_HOME/applications, the app's icon in the user's hicolor icon theme and the
/// program the entry starts, a symbolic link to the app's executable in our own data folder.
/// Nothing is written outside those folders, and every file carries the appID (the entry and
/// icons our prefix too), so one app has exactly one entry whatever its name becomes.
class DesktopEntries final
{
public:
    /// What one entry says about an app.
    struct Entry
    {
        /// The registry's appID; letters, digits and "-" only.
        QString appID;
        QString name;
        /// The bundle's executable, absolute. The entry starts it through launcherPath(appID),
        /// which links to it.
        QString executable;
        /// Whether the app registers as a web browser: the entry then opens http and https
        /// links and HTML files (it becomes one of their handlers, never their default).
        bool registersAsBrowser = false;
        /// The window class the app's windows carry; empty leaves the key out.
        QString startupWMClass;
        /// Whether icons were installed for it (the entry then names the themed icon).
        bool hasIcon = false;
    };

    /// The icon sizes installed, in pixels.
    static constexpr std::array<int, 4> IconSizes = {48, 128, 256, 512};
    /// PNG bytes of the icon by size; sizes missing here are not installed.
    using IconPngs = std::map<int, QByteArray>;

    /// Our prefix of entry and icon file names.
    static QString filePrefix();
    /// $XDG_DATA_HOME/applications.
    static QString applicationsFolder();
    /// <applications folder>/tessavine-<appID>.desktop.
    static QString entryPath(const QString& appID);
    /// The icon's name in the theme: tessavine-<appID>.
    static QString iconName(const QString& appID);
    /// The window class of the app's windows, tessavine-<appID>: its launcher program gives
    /// it to the engine, and on Wayland it is also the entry's own name.
    static QString windowClass(const QString& appID);
    /// What an entry that registers as a browser opens.
    static QString browserMimeTypes();
    /// $XDG_DATA_HOME/icons/hicolor/<size>x<size>/apps/tessavine-<appID>.png.
    static QString iconPath(const QString& appID, int size);
    /// $XDG_DATA_HOME/Tessavine/Launchers: the programs of our entries.
    static QString launchersFolder();
    /// <launchers folder>/<appID>: the program of the app's entry, a symbolic link to its
    /// executable. A bundle path may hold blanks and other characters that Exec must quote, and
    /// not every desktop's launcher undoes the quoting; this path holds none unless the data
    /// folder's own path does.
    static QString launcherPath(const QString& appID);

    /// One argument of an Exec line: quoted, with the characters the quoting reserves
    /// escaped and "%" doubled, then escaped as a string value.
    static QString quotedExecArgument(const QString& argument);
    /// The program of an Exec line, ready to be written there: bare when it holds none of the
    /// characters that Exec reserves (nor "%"), else quotedExecArgument.
    static QString execProgram(const QString& program);
    /// The text of the entry; nothing when a field cannot be written safely (an appID that
    /// is not ours, an empty name, a relative executable, a control character anywhere).
    static std::optional<QString> entryText(const Entry& entry);

    /// Whether an entry written with these icons names one: write() decides so, and a check of
    /// what it wrote must decide the same.
    static bool namesIcon(const IconPngs& icons);
    /// Installs the icons, points the app's launcher link at its executable and writes the entry
    /// (each atomically, the entry last), then refreshes the desktop
    /// database when its tool is installed and the new or the replaced entry has a MimeType
    /// key (the database holds nothing else). An entry that newly declares a type never
    /// becomes its default handler: a default that held only because no one chose one is
    /// written down as chosen (through xdg-mime, found on the PATH); where the defaults
    /// cannot be read (no xdg-mime, or no answer from it), the entry is written but the
    /// database is not refreshed for it. An entry rewritten as no browser (it declared types and
    /// declares none) is named by no default of the user's any more (releaseDefaults). False
    /// with nothing written for an entry that entryText refuses; a file that cannot be written
    /// is reported in error.
    static bool write(Entry entry, const IconPngs& icons, QString* error = nullptr);
    /// Whether the entry's file holds exactly the text entryText gives for entry, was written no
    /// earlier than notBefore (when given), its launcher link leads to the entry's executable
    /// and, when it names an icon, the icon of the smallest size is installed. An entry is
    /// written after its icons, so one no older than notBefore has icons no older either. What
    /// a killed writer left half done, or a rename left naming the old program, is not written;
    /// nor is an entry of an earlier form (one that named the executable itself).
    static bool isWritten(const Entry& entry, const std::optional<QDateTime>& notBefore = std::nullopt);
    /// Removes the temporaries of the atomic writes of entries, icons and launcher links that no
    /// writer holds any more: a killed writer leaves them, named after an appID that no later
    /// write may meet.
    static void removeAbandonedTemporaries();
    /// Removes the app's entry, icons and launcher link; true when nothing of them is left. The
    /// desktop database is refreshed only when the entry had a MimeType key; no default of the
    /// user's names the entry once it has gone (releaseDefaults).
    static bool remove(const QString& appID);
    /// Removes our entries whose program (TryExec, links followed) no longer exists, with their
    /// icons and launcher links, and returns their appIDs; then the launcher links that lead
    /// nowhere and belong to no entry. Entries without our prefix or without an
    /// X-Tessavine-AppID are never touched, nor anything of keptAppIDs (apps whose bundle is
    /// there under another name).
    static QStringList removeStale(const QSet<QString>& keptAppIDs = {});

    DesktopEntries() = delete;

private:
    /// remove() without the database refresh; mimeTypesRemoved is set when an entry file
    /// with a MimeType key went.
    static bool removeFiles(const QString& appID, bool* mimeTypesRemoved);
    /// The one place where an entry that goes, or stops taking links, leaves the user's
    /// defaults (DefaultHandlers::release): write, remove and removeStale, which every road
    /// that rewrites or removes an entry takes, call it.
    static void releaseDefaults(const QString& appID);
};
