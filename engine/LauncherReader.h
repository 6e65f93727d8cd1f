#pragma once

#include <QString>

#include <functional>

/// What every reader of generated apps shares: where a bundle's launcher text lives, how
/// much of it is read, and which browser it runs.
class LauncherReader final
{
public:
    /// Launchers are a few kilobytes; anything far larger is not one of ours.
    static constexpr qint64 MaxLauncherBytes = 1024 * 1024;

    /// <bundle>/Contents/Resources/script.
    static QString scriptPath(const QString& bundlePath);
    /// The first entry of the bundle's Contents/MacOS folder in name order (hidden entries
    /// included, a writer's temporary of another entry left out): the name the app runs
    /// under. Empty when there is none.
    static QString executableName(const QString& bundlePath);
    /// The appID that a launcher text's registry lines name (LauncherScript::appIDOf), when
    /// it is of the form the registry makes (VKAppTracker::isValidAppID); empty otherwise.
    static QString appIDInText(const QString& launcherText);
    /// The appID that the bundle's launcher names; empty when it names none or cannot be read.
    static QString appID(const QString& bundlePath);
    /// The launcher text of a bundle: Contents/Resources/script when that file exists, else
    /// the bundle executable Contents/MacOS/<executableName> (early apps whose executable was
    /// the script itself). A null QString when neither can be read as UTF-8 within the cap.
    static QString launcherText(const QString& bundlePath, const QString& executableName);
    /// Contents/Resources/script only; null when missing, too large or unreadable.
    static QString scriptText(const QString& bundlePath);
    /// A launcher file as UTF-8 text of at most maxBytes; null when it is missing, larger,
    /// unreadable or not UTF-8. An empty file gives an empty, non-null text.
    static QString readText(const QString& path, qint64 maxBytes = MaxLauncherBytes);

    /// The browser token of a launcher text, or a null QString when nothing names one.
    ///
    /// The engine-builder line (`sh ./createEngine.sh "<app>" "$PWD" "<engine>" "<display
    /// name>" ...`) names the engine exactly and decides. Only launchers without that line are
    /// judged by the browser words, in this order: "Brave", "Canary", "Edge", "Opera",
    /// "Chromium", then "Chrome". The words alone would take an app called "Edge Notes" on
    /// Chrome for an Edge app.
    static QString browserToken(const QString& launcherText);
    /// Whether the engine gets the incognito switch: as a launch entry ("--incognito" in
    /// quotes) or as a word of an early engine command line. An address that merely holds the
    /// word does not count.
    static bool hasIncognitoSwitch(const QString& launcherText);
    /// What follows the marker on the first line that begins with it, up to the line feed:
    /// the launcher builders write their mode lines ("NEEDTAB=", "TABS=", "HOMEPAGE=") only
    /// at the start of a line, while an address or a name elsewhere in the text may hold the
    /// same letters. Null when no line begins with the marker or that line has no line feed.
    static QString markerLineValue(const QString& launcherText, const QString& marker);
    /// The display name that the engine-builder line passes to createEngine.sh, unescaped;
    /// null when the text has no such line.
    static QString engineDisplayName(const QString& launcherText);
    /// The engine program the engine-builder line names, as createEngine.sh finds it:
    /// <engine app>/Contents/MacOS/<display name>, unescaped, a relative engine app taken from
    /// the bundle's Contents/Resources. Null when the text has no such line or leaves part of
    /// it to the shell to expand.
    static QString engineProgram(const QString& launcherText, const QString& bundlePath);

    /// Tells whether a path is an executable file (links followed).
    using ExecutableTest = std::function<bool(const QString& path)>;
    /// Whether the app at bundlePath cannot start for want of its browser, as its launcher
    /// would find when it builds the engine: the engine program its launcher names is not an
    /// executable file. A browser installed since its folder here (BrowserKinds) was last made
    /// has a program of its own and is not missing. False when the launcher names
    /// no engine program: the launcher then says what is wrong itself.
    static bool browserIsMissing(const QString& bundlePath, const ExecutableTest& isExecutable = {});

    LauncherReader() = delete;
};
