#pragma once

#include "VKTabModel.h"

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

/// Writes the launcher script of a generated app and knows the names and paths of each
/// engine. The launcher text is a file format: other code reads apps back from it, so every
/// line and marker is written exactly as readers expect.
///
/// All operations are static and may run on any thread; the only state is the first-launch
/// page, which tests may replace. A null QString stands for "no value" where an operation
/// distinguishes it from an empty text.
class VKAppScriptHelper final
{
public:
    /// The first and last lines of the Brave compatibility block.
    static const QString BraveCompatStartMarker; ///< "# >>> tessavine-brave-compat >>>"
    static const QString BraveCompatEndMarker;   ///< "# <<< tessavine-brave-compat <<<"
    /// The switch that loads the app's own extension.
    static const QString ExtensionSwitch;
    /// The launcher's look for the app's TessavineHelper: "pgrepResult%1=$(pgrep -f …)", %1
    /// being the variable's number (2 for the running checks, 3 for a link).
    static const QString HelperCheck;
    /// The condition of the launcher's block for a link while the app runs: TessavineHelper
    /// runs and the engine does (pgrepResult of the running checks), so the helper watches it
    /// and the link goes to the engine alone; no further helper is started.
    static const QString LinkWhileHelperWatchesCondition;
    /// How many times the running checks look again, 0.1 s apart, while TessavineHelper runs
    /// without the engine (runningCheckLines).
    static constexpr int HelperWaitPolls = 60;

    /// The complete launcher text for an app, with the Brave compatibility applied for the
    /// browser token. whiteListing and uniqueID do not influence the text; error is never set.
    static QString createExecutableScriptWithAppName(const QString& appName, const QString& appURL,
                                                     const QString& browser, bool needTab, bool whiteListing,
                                                     bool incognito, const VKTabList& tabsList,
                                                     const QString& appID, const QString& uniqueID,
                                                     bool shouldIncludeWLExt, Error* error = nullptr);

    /// The rebuild's form of the launcher text, from an app read back from its bundle: no
    /// first-launch page, the start-page rule for every tabbed app, the tab-mode entries
    /// written out one per line, incognito also in app mode, ending with two line feeds.
    static QString updatedScriptWithAppName(const QString& appName, const QString& appURL,
                                            const QString& browser, bool needTab, bool incognito,
                                            const QStringList& tabs, const QString& appID,
                                            bool shouldIncludeWLExt);

    /// The launcher's running-instance checks for the app: while TessavineHelper runs without
    /// the engine (it is rebuilding the engine slot after the engine quit) the checks wait
    /// for it (runningCheckLines); then, when no link was passed, the running engine is brought
    /// to the front and the script ends. A start that finds no engine goes on to start it.
    static QString runningInstanceChecks(const QString& appName, const QString& browser);
    /// The head of the running checks, which every launcher writer shares: the folder as a
    /// literal pgrep pattern (PWD_PATTERN), the look for the engine (pgrepResult, the app's
    /// namePattern and the engine program's engineWord as the pattern holds them) and for
    /// TessavineHelper (pgrepResult2), then the wait: while the engine is not found and the
    /// helper is, both are looked for again every 0.1 s, HelperWaitPolls times at most (6 s:
    /// longer than the helper's clean-up, and than its search for an engine that never
    /// started); after that the app starts anyway.
    static QStringList runningCheckLines(const QString& namePattern, const QString& engineWord);
    /// The launcher's tab restore of a tabbed app with start pages: it begins with two line
    /// feeds and the line "RESTORE=1", reads and deletes the tab files the host left and ends
    /// with a line feed.
    static QString tabRestoreBlock();
    /// The launcher's start-page rule for a tabbed app: the tabs (encoded, joined by one
    /// blank) open only when the profile restores no session; the Brave form for "brave".
    static QString startPageRule(const QStringList& tabs, const QString& browser);
    /// The launcher's engine command line for a link that arrives while TessavineHelper
    /// watches the running engine: the launchArray2 assignments (the first indented by firstIndent, the
    /// others by indent), then the exec line. The link is the only address: the running engine opens every
    /// address it is given. Only an app that loads its extension at start names it, as the engine reports a
    /// missing extension folder at every link.
    static QStringList linkLaunchLines(const QString& executable, bool extension, const QString& firstIndent,
                                       const QString& indent);
    /// The page a new app opens in a second window on its first start: the build setting
    /// TESSAVINE_FIRST_LAUNCH_URL, empty unless the build names one. Without a page the
    /// launcher keeps its first-launch block, and its first start starts the engine alone.
    static QString firstLaunchPageAddress();
    /// Replaces that page for the launchers written from now on (tests).
    static void setFirstLaunchPageAddress(const QString& address);
    /// Removes extended attributes, gives the bundle's own files their modes (BundleModes:
    /// the browser profile keeps its own) and starts the ad-hoc signing, without waiting.
    static void signApp(const QString& path);

    // Values in launcher text.
    /// A name or path made literal inside double quotes: a backslash before each of
    /// " $ ` and backslash.
    static QString escapedShellValue(const QString& value);
    /// A name as it stands inside a double-quoted `pgrep -f` pattern: every character that
    /// means something to an extended regular expression gets a backslash, and then the
    /// text is escaped as escapedShellValue does, so "Mail (Work)" matches only itself.
    static QString escapedPatternValue(const QString& value);
    /// An address made literal inside double quotes and safe as an unquoted word: " $ `
    /// backslash, blank and every control character are percent-encoded, and a leading "-"
    /// becomes "%2D" so that the engine never reads an address as a switch.
    static QString encodedAddress(const QString& address);

    // Engine names and paths. A token matching no browser behaves as "chrome".
    /// The engine's display name ("Google Chrome", ...), also its executable's name.
    static QString browserName(const QString& browser);
    /// The display name with a backslash before each blank.
    static QString escapedBrowserName(const QString& browser);
    /// The engine executable: the browser's path setting, else its default location.
    static QString getBrowserPath(const QString& browser);
    /// The engine's application folder: getBrowserPath() without its last three components.
    static QString engineAppPath(const QString& browser);
    /// A path without its last three components ("/x/A.app/Contents/MacOS/A" gives "/x/A.app").
    static QString appPathOfExecutable(const QString& executablePath);
    /// The program a made app's engine builder starts: Contents/MacOS/<display name> of
    /// engineAppPath(). A browser is usable for new apps only when this one runs.
    static QString engineProgram(const QString& browser);

    // Brave compatibility block.
    /// The block's lines for the engine application at enginePath (as launcher text).
    static QString braveCompatBlockForEnginePath(const QString& enginePath);
    /// The engine application named by the script's engine-builder line, else the default
    /// Brave application.
    static QString braveEnginePathInScript(const QString& script);
    /// The script without its block; unchanged when a marker is missing.
    static QString scriptByRemovingBraveCompatBlock(const QString& script);
    /// The script with the block after its "#main part" line, else after the "#!" line,
    /// else at the start.
    static QString scriptByInsertingBraveCompatBlock(const QString& block, const QString& intoScript);
    /// For a Brave app, the script with the block applied (idempotent); otherwise unchanged.
    /// A null browser decides by the script's text; a null script gives a null result.
    static QString scriptByApplyingBraveCompat(const QString& script, const QString& browser);
    /// The script without the block and with the test-type switch restored, as it was
    /// before the compatibility was applied. A null script gives a null result.
    static QString scriptForParsing(const QString& script);

    VKAppScriptHelper() = delete;
};
