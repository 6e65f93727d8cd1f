#pragma once

#include <QList>
#include <QMap>
#include <QString>

/// The browser kinds a generated app can run on, stored as `applicationType` 0 to 5.
enum ApplicationType : int
{
    ApplicationTypeChrome = 0,
    ApplicationTypeCanary = 1,
    ApplicationTypeBrave = 2,
    ApplicationTypeEdge = 3,
    ApplicationTypeOpera = 4,
    ApplicationTypeChromium = 5,
};

/// What the generator knows of one browser kind.
struct BrowserKindInfo
{
    int kind;
    QString displayName;       ///< "Google Chrome", ...
    QString shortName;         ///< for log lines: "Chrome", ...
    QString token;             ///< "chrome", "canary", "brave", "edge", "opera", "chromium"
    QString frameworkFolder;   ///< "Google Chrome Framework.framework", ...
    QString pathSetting;       ///< the settings key holding the executable path
    QString linuxBinary;       ///< where the browser is installed on this system
    QString profileDataFolder; ///< below the user's real home, with a leading "/"
    QString engineShortName;   ///< the launcher's short name: "Chrome" for Canary too
    QString bundleIdentifier;  ///< the identifier the browser's bundle-shaped folder carries
    /// The folder the launcher copies native-messaging manifests into, as the launcher
    /// text writes it (blanks escaped, "~" for the home folder).
    QString manifestFolderInScript;
    /// The build setting naming where the user can get the browser; read it through
    /// downloadPage().
    QString downloadPageSetting;
    /// True for the kinds whose current versions ignore the app's own extension, so that a
    /// made app's allow list and tab restore do nothing there (extensionNotice() says so).
    bool ignoresOwnExtension = false;

    /// The display name with a backslash before each blank.
    QString escapedDisplayName() const;
    /// <Application Support>/Tessavine/Browsers/<display name>.app, the bundle-shaped
    /// folder that presents the installed browser.
    QString bundleFolder() const;
    /// The executable inside bundleFolder(): the default engine executable.
    QString defaultExecutable() const;
    /// Where the user can get the browser: empty unless a well-formed https address (an
    /// empty one opens nothing).
    QString downloadPage() const;
    /// Opens downloadPage() in the user's default web browser, for every window that offers
    /// it. False when there is no page; false with a log line when the desktop cannot open it.
    bool openDownloadPage() const;
    /// The executable the path setting names, else defaultExecutable(). A setting that is
    /// not text, is empty or names the browser's usual macOS location means the default.
    QString configuredExecutable() const;
};

class BrowserKinds final
{
public:
    /// Every kind in the order of their numbers.
    static const QList<BrowserKindInfo>& all();
    /// The kind's entry; any number outside 0 to 5 is Google Chrome.
    static const BrowserKindInfo& forKind(int kind);
    /// The kind of a token; any other token is Google Chrome.
    static const BrowserKindInfo& forToken(const QString& token);
    /// The kind of that display name; null when no kind has it.
    static const BrowserKindInfo* forDisplayName(const QString& displayName);
    /// The one notice shown wherever a user chooses or configures a kind whose
    /// ignoresOwnExtension is set, translated.
    static QString extensionNotice();
    /// Replaces the download pages of the build settings, by kind (tests; an empty map
    /// restores them).
    static void setDownloadPagesForTesting(const QMap<int, QString>& pages);
    /// The folder that holds the bundle-shaped browser folders.
    static QString browsersFolder();
    /// Presents every installed browser as its bundle-shaped folder, refreshing folders
    /// whose browser changed. Returns the kinds found installed. Call at start-up.
    static QList<int> presentInstalledBrowsers();

    BrowserKinds() = delete;
};
