// The launcher script of a generated app, and the signing of a bundle.

#include "VKAppScriptHelper.h"

#include "BrowserKind.h"
#include "BundleModes.h"
#include "VKAppTracker.h"

#include "platform/core/Guarded.h"
#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// The path must stay free of blanks: the tab launch adds this switch to NEWLAUNCHSTR, which the
// shell splits at blanks.
const QString VKAppScriptHelper::ExtensionSwitch = u"--load-extension=./../Resources/Tessavine_Extension"_s;
// PWD_PATTERN must be set by an earlier line of the launcher; runningCheckLines writes that line
// first. Each number gives its own shell variable, so a later look does not overwrite an earlier
// result.
const QString VKAppScriptHelper::HelperCheck =
    u"pgrepResult%1=$(pgrep -f \"$PWD_PATTERN\"/TessavineHelper.app/Contents/MacOS/TessavineHelper)"_s;
const QString VKAppScriptHelper::LinkWhileHelperWatchesCondition =
    u"if [[ ${#pgrepResult3} -ne 0 && ${#pgrepResult} -ne 0 && ${#LINK} -ne 0 ]]; then"_s;

namespace {

// The static is built on the first call, so its use does not depend on the order in which globals
// of different source files are set up. QStringLiteral needs the build setting to expand to a
// string literal.
Guarded<QString>& firstLaunchPage()
{
    static Guarded<QString> address{QStringLiteral(TESSAVINE_FIRST_LAUNCH_URL)};
    return address;
}

QString yesNo(bool value)
{
    return value ? u"YES"_s : u"NO"_s;
}

// Only adds the quotes. Text from an app or a browser must have gone through escapedShellValue or
// encodedAddress first, or a double quote in it would end the shell string early. A $PWD left in
// the value is still expanded when the launcher runs.
QString quoted(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

void log(const QString& line)
{
    Log::nslog(u"🔍 "_s + line);
}

// The launcher text is built line by line; the lines are joined with line feeds, so the
// text ends without one after its last line.
class ScriptText final
{
public:
    // One call adds one line, so an empty string gives an empty line. A string that holds line
    // feeds itself, such as the registry snippet, goes in unchanged.
    ScriptText& operator<<(const QString& line)
    {
        m_lines << line;
        return *this;
    }
    // The literals are read as UTF-8 because some launcher lines hold characters outside ASCII.
    ScriptText& operator<<(const char* line) { return *this << QString::fromUtf8(line); }
    ScriptText& operator<<(const QStringList& lines)
    {
        m_lines << lines;
        return *this;
    }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
};

// Everything the blocks need, worked out once.
struct LauncherValues
{
    // The token as given, without escaping: it is compared with "brave" and handed to the Brave
    // step, and no block writes it into the text.
    QString token;
    QString appName;        // escaped for double quotes
    QString appNamePattern; // escaped for a pgrep pattern in double quotes
    QString appAddress;     // encoded
    QString tabs;           // T: encoded tab addresses joined by one blank
    QString displayName;    // escaped for double quotes
    QString escapedDisplay; // blanks escaped, stands unquoted
    QString engineAppPath;  // escaped for double quotes
    QString shortName;
    QString frameworkFolder;
    // Stands in the text without quotes and without escaping here, so it must already be valid as
    // a shell word.
    QString manifestFolder;
    bool needTab = false;
    // True when needTab is set and the tab list has at least one entry, even an empty address.
    bool tabbedWithList = false;
    bool incognito = false;
    bool extension = false;
    // The rebuild's form: no first-launch page, tab lines written out instead of loops,
    // incognito kept in app mode and a few more empty lines.
    bool update = false;
};

// $PWD stays as text and is expanded when the launcher runs. The result carries no quotes; the
// callers put it between double quotes, which is why both names in it are the escaped forms.
QString slotExecutable(const LauncherValues& v)
{
    return u"$PWD/"_s + v.appName + u".app/Contents/MacOS/"_s + v.displayName;
}

// The folder the script runs in as a `pgrep -f` pattern: the bundle's path holds the app's
// name and may hold any character that means something to a regular expression.
const char* const PatternOfFolder =
    "PWD_PATTERN=$(printf '%s' \"$PWD\" | sed 's/[][(){}.*+?^$|\\\\]/\\\\&/g')";

// LINK must be set before this block, since the test below reads it. An engine that is found ends
// the script only when no link was passed; with a link the script goes on to the later blocks.
void appendRunningInstanceChecks(ScriptText& s, const LauncherValues& v)
{
    s << "" << VKAppScriptHelper::runningCheckLines(v.appNamePattern, v.escapedDisplay);
    // The single-quoted AppleScript text is closed around $pgrepResult so that the shell can
    // insert the process id; inside the single quotes it would reach osascript as the variable's
    // name.
    s << "if [[ ${#pgrepResult} -ne 0 && ${#LINK} -eq 0 ]]; then"
      << "    osascript -e 'tell application \"System Events\"' -e 'set frontmost of the first process whose "
         "unix "
         "id is '\"$pgrepResult\"' to true' -e 'end tell'"
      << "    exit"
      << "fi"
      << "";
}

void appendHeaderAndChecks(ScriptText& s, const LauncherValues& v)
{
    // The "#main part" line is where the Brave compatibility block is inserted, so its text must
    // stay exactly as it is.
    s << "#!/bin/sh"
      << "#main part"
      << "";
    // LINK is the script's first argument, or empty when there is none. The blocks that follow
    // test its length, so it is set before them.
    s << "LINK=\"\""
      << "LINK+=\"$1\"";
    appendRunningInstanceChecks(s, v);
    if (v.update)
        s << "";
}

void appendLinkLaunch(ScriptText& s, const LauncherValues& v, const QString& indent)
{
    s << VKAppScriptHelper::linkLaunchLines(slotExecutable(v), v.extension, indent, indent);
}

// Leaving $PWD between two pairs of empty quotes works because the shell does not split an
// assignment at blanks. With -n, open starts a new helper even if one runs, and it returns without
// waiting for it, so the script goes on to the engine. The app name and the display name reach the
// helper as its arguments, after --args.
void appendHelperStart(ScriptText& s, const LauncherValues& v)
{
    s << u"launchArrayHelper[0]=\"\"$PWD/TessavineHelper.app/Contents/MacOS/TessavineHelper\"\""_s
      << u"launchArrayHelper[1]=\"--args\""_s << u"launchArrayHelper[2]="_s + quoted(v.appName)
      << u"launchArrayHelper[3]="_s + quoted(v.displayName)
      << u"open -n -a \"${launchArrayHelper[0]}\" \"${launchArrayHelper[1]}\" "
         "\"${launchArrayHelper[2]}\" \"${launchArrayHelper[3]}\""_s;
}

// Comes after the running checks because its condition also reads pgrepResult, which they set. The
// helper is looked for again under number 3, as it may have ended while the checks waited.
void appendLinkWhileHelperRuns(ScriptText& s, const LauncherValues& v)
{
    s << "" << VKAppScriptHelper::HelperCheck.arg(3) << VKAppScriptHelper::LinkWhileHelperWatchesCondition;
    appendLinkLaunch(s, v, u"    "_s);
    s << "    exit"
      << "fi"
      << "";
}

// Writes the setup function, which assembledScript calls further down, then the change to the
// Resources folder, then the exchange of native messaging manifests. The function starts
// ./createEngine.sh by a relative path, so it must be called only after that change of folder.
void appendSetupAndManifests(ScriptText& s, const LauncherValues& v)
{
    s << ""
      << "function setup {"
      << "    PWD=\"$1\"";
    // The order of these arguments is the order in which createEngine.sh receives them: app name,
    // folder, engine application, display name, short name, framework folder. Each one is quoted,
    // so an empty value still keeps its place.
    s << u"    sh ./createEngine.sh "_s + quoted(v.appName) + u" \"$PWD\" "_s + quoted(v.engineAppPath) +
             QLatin1Char(' ') + quoted(v.displayName) + QLatin1Char(' ') + quoted(v.shortName) +
             QLatin1Char(' ') + quoted(v.frameworkFolder);
    s << "}"
      << "";

    // Leads from the script's own folder to the Resources folder beside it. The relative paths in
    // the later lines, such as ./../Profile, start from there.
    s << "DIR=$(dirname \"$0\");"
      << " cd \"$DIR\";"
      << "cd ..;"
      << "cd Resources;"
      << "";

    // The host path goes into a JSON string inside a sed replacement: escape it for both,
    // or an app whose folder holds "&", "#", a backslash or a double quote gets a broken manifest.
    s << ""
      << "HOSTPATH=$(printf '%s' \"$PWD/tessavinemessaginghost\" | sed -e 's/[\\\\\"]/\\\\&/g' -e "
         "'s/[\\\\&#]/\\\\&/g')"
      << "sed -i '' \"s#.*\\\"path\\\":.*#\\\"path\\\": \\\"$HOSTPATH\\\",#g\" "
         "\"$DIR\"/../Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json 2>/dev/null"
      << "";

    const QString& folder = v.manifestFolder;
    // The app's manifests go to the browser's manifest folder and replace files of the same name.
    // Removing the old file first makes cp create a new one; if the old one were a symbolic link,
    // cp would otherwise write into the link's target.
    s << "" << u"mkdir -p "_s + folder << "for file in ../../Contents/Profile/NativeMessagingHosts/*.json; do"
      << u"    dest="_s + folder + u"/$(basename \"$file\")"_s << "    if [ -f \"$dest\" ]; then"
      << "        rm \"$dest\""
      << "    fi"
      << "    cp \"$file\" \"$dest\""
      << "done"
      << "";
    // The other direction: manifests in the browser's folder are copied into the app's profile, so
    // that hosts registered there also work in the app. The helper's own manifest is left out, as
    // the one in the profile has just received this app's host path.
    s << u"for file in "_s + folder + u"/*.json; do"_s
      << "    [ \"$(basename \"$file\")\" = \"com.quenzel.tessavine.helper.json\" ] && continue"
      << "    dest=../../Contents/Profile/NativeMessagingHosts/$(basename \"$file\")"
      << "    if [ -f \"$dest\" ]; then"
      << "        rm \"$dest\""
      << "    fi"
      << "    cp \"$file\" \"$dest\" 2>/dev/null"
      << "done"
      << "";
}

// Writes the shell test that fills or empties Tabs, the variable the tab launch reads. Tabs is
// emptied when value 1 is recorded and the profile has a Current Tabs file or a Sessions folder.
// With 4 or 5 recorded, or 1 without either of these, the tabs are opened. A missing preferences
// file makes grep fail and so counts as no value found.
void appendStartPageRule(ScriptText& s, const LauncherValues& v)
{
    const QString securePreferences = u"\"$PWD/../Profile/Default/Secure Preferences\""_s;
    // The number is filled in before the path and the suffix are joined on. A shell line ending in
    // && continues on the next one, so the last line of each condition has to supply "; then".
    auto grepLine = [&](const QString& prefix, int value, const QString& suffix) -> QString {
        return prefix + u"grep -q \"\\\"restore_on_startup\\\":%1\" "_s.arg(value) + securePreferences +
               suffix;
    };
    const QString tabsLine = u"Tabs="_s + quoted(v.tabs);
    const QString sessions = u"    [ -d \"$PWD/../Profile/Default/Sessions\" ]; then"_s;
    const QString noSessions = u"    [ ! -d \"$PWD/../Profile/Default/Sessions\" ]; then"_s;
    const QString currentTabs = u"    [ -e \"$PWD/../Profile/Default/Current Tabs\" ]; then"_s;
    const QString andLine = u" &&"_s;

    s << ""
      << "sed -i '' \"s/\\\"has_seen_welcome_page\\\":false/\\\"has_seen_welcome_page\\\":true/g\" "
         "\"$PWD/../Profile/Default/Preferences\"";
    // Brave differs only when none of the three values is recorded: the tabs then open as long as
    // the profile has no Sessions folder, and stay closed once it has one. For the other browsers
    // a missing value is enough to open them.
    if (v.token == QLatin1String("brave")) {
        s << grepLine(u"if ! "_s, 1, andLine) << grepLine(u"    ! "_s, 4, andLine)
          << grepLine(u"    ! "_s, 5, andLine) << noSessions << tabsLine;
        s << grepLine(u"elif ! "_s, 1, andLine) << grepLine(u"    ! "_s, 4, andLine)
          << grepLine(u"    ! "_s, 5, andLine) << sessions << "Tabs=\"\"";
        s << grepLine(u"elif "_s, 1, andLine) << currentTabs << "Tabs=\"\"";
        s << grepLine(u"elif "_s, 1, andLine) << sessions << "Tabs=\"\"";
        s << "else" << tabsLine << "fi"
          << "";
    } else {
        s << grepLine(u"if  ! "_s, 1, andLine) << grepLine(u"    ! "_s, 4, andLine)
          << grepLine(u"    ! "_s, 5, u"; then"_s) << tabsLine;
        s << grepLine(u"elif "_s, 1, andLine) << currentTabs << "Tabs=\"\"";
        s << grepLine(u"elif "_s, 1, andLine) << sessions << "Tabs=\"\"";
        s << "else" << u"    "_s + tabsLine << "fi"
          << "";
    }
}

// The page is chosen when the profile has its First Run file but not yet the completion marker.
// The marker is created here, before the engine starts, so the page is offered once even if that
// launch fails. An empty address leaves CHROME_WEBSTORE_URL empty, and the launch blocks test its
// length.
void appendFirstLaunch(ScriptText& s, const QString& firstLaunchPageAddress)
{
    s << ""
      << "# Check for first launch and prepare Chrome Web Store URL"
      << "FIRST_RUN_FILE=\"$PWD/../Profile/First Run\""
      << "FIRST_LAUNCH_COMPLETE_FILE=\"$PWD/../Profile/First Launch Complete\""
      << "CHROME_WEBSTORE_URL=\"\""
      << "echo \"Checking first launch status...\""
      << "echo \"First run file: $FIRST_RUN_FILE\""
      << "echo \"First launch complete file: $FIRST_LAUNCH_COMPLETE_FILE\""
      << "if [ -f \"$FIRST_RUN_FILE\" ] && [ ! -f \"$FIRST_LAUNCH_COMPLETE_FILE\" ]; then"
      << "    echo \"First launch detected - will open Chrome Web Store in new window\""
      << u"    CHROME_WEBSTORE_URL="_s + quoted(VKAppScriptHelper::encodedAddress(firstLaunchPageAddress))
      << "    # Mark first launch as complete"
      << "    touch \"$FIRST_LAUNCH_COMPLETE_FILE\""
      << "    echo \"First launch marker created\""
      << "else"
      << "    echo \"Not first launch - skipping Chrome Web Store\""
      << "fi"
      << "";
}

// TABS is not the variable Tabs of the start-page rule, as shell names are case-sensitive; the tab
// launch reads Tabs.
void appendModeValues(ScriptText& s, const LauncherValues& v, const QString& rawAppAddress)
{
    // The two forms differ for a tabbed app with an empty list: the rebuild writes TABS="", while
    // a new launcher writes the app's address there. NEEDTAB is 0 in both.
    const bool tabsInTabsLine = v.update ? v.needTab : v.tabbedWithList;
    s << "" << (v.tabbedWithList ? "NEEDTAB=1" : "NEEDTAB=0");
    s << "" << u"TABS="_s + quoted(tabsInTabsLine ? v.tabs : v.appAddress);
    s << "" << u"HOMEPAGE="_s + quoted(rawAppAddress.isEmpty() ? QString() : v.appAddress);
}

void appendTabRestore(ScriptText& s, const LauncherValues& v)
{
    // Without a tab list there is nothing to restore, so leftover tab files are deleted. The
    // asterisk stands outside the quotes, or the shell would not expand it.
    if (!v.tabbedWithList) {
        s << ""
          << ""
          << "rm -rf \"$PWD\"/tabs-*.json"
          << ""
          << "";
        return;
    }
    // Collects the addresses of the tab files in TabsLastOpened. For a file ending in ["a","b"]}}
    // the steps give "a","b"]}} then a","b"]}} then a","b then a b, and last any backslashes are
    // dropped. Each file is deleted once read, even when restore.json switched restoring off, so
    // old tabs do not return at a later start. The loop reads from < <(...) and not from a pipe,
    // because a pipe would run it in a subshell and TabsLastOpened would be lost.
    s << ""
      << ""
      << "RESTORE=1"
      << "RESTOREFILE=\"$PWD/restore.json\""
      << "if test -f \"$RESTOREFILE\"; then"
      << "    RESTOREFILESTR=`cat \"$RESTOREFILE\"`"
      << "    if [[ $RESTOREFILESTR == *\"false\"* ]]; then"
      << "        RESTORE=0;"
      << "    fi"
      << "fi"
      << "TabsLastOpened=\"\""
      << "TabsFilesList=\"$(find \"$PWD\" -type f -maxdepth 1 -name \"tabs-*.json\")\""
      << "if [ ${#TabsFilesList} -ne 0 ]; then"
      << "    while IFS= read -r line"
      << "    do"
      << "        if test -f \"$line\"; then"
      << "            FILEJSON=`cat \"$line\"`"
      << "            SUBSTRING0=$(echo \"$FILEJSON\" | cut -d [ -f 2)"
      << "            SUBSTRING1=\"${SUBSTRING0/'\"'/}\""
      << "            SUBSTRING2=\"${SUBSTRING1/'\"]}}'/}\""
      << "            SUBSTRING3=\"${SUBSTRING2//'\",\"'/ }\""
      << "            SUBSTRING4=\"${SUBSTRING3//'\\'/}\""
      << "            if [ ${#SUBSTRING4} -ne 0 ]; then"
      << "                TabsLastOpened+=\" $SUBSTRING4\""
      << "            fi"
      << "            [ ! -e \"$line\" ] || rm \"$line\""
      << "        fi"
      << "    done < <(printf '%s\\n' \"$TabsFilesList\")"
      << "else"
      << "    RESTORE=0;"
      << "fi"
      << "";
}

// Joins all arguments into the one string NEWLAUNCHSTR, which exec uses without quotes so that the
// shell splits it at blanks. No address or switch may therefore hold a blank; encodedAddress sees
// to that for the addresses. The addresses come first: the link, the first-launch page, then the
// restored or the start tabs. The switches follow.
void appendTabModeLaunch(ScriptText& s, const LauncherValues& v)
{
    QStringList entries{slotExecutable(v), u"--args"_s, u"--no-sandbox"_s, u"--test-type"_s,
                        u"--user-data-dir=./../Profile"_s};
    if (v.extension)
        entries << VKAppScriptHelper::ExtensionSwitch;
    if (v.incognito)
        entries << u"--incognito"_s;
    // The index is filled in before the entry is joined on. The other way round, arg would take a
    // sequence such as %20 in a value for a place marker.
    for (int i = 0; i < entries.size(); ++i)
        s << u"launchArray[%1]="_s.arg(i) + quoted(entries.at(i));
    if (v.incognito && !v.extension)
        s << "";
    // Entry 0 is the program, which exec names separately, so the switches run from 1 to last.
    // With neither extension nor incognito there are five entries and last is 4; with both it is
    // 6.
    const qsizetype last = entries.size() - 1;

    s << "NEWLAUNCHSTR=\"\""
      << ""
      << "if [ ${#LINK} -ne 0 ]; then"
      << "    NEWLAUNCHSTR+=\" $LINK\""
      << "fi";
    if (!v.update) {
        s << "# Add Chrome Web Store URL on first launch"
          << "if [ ${#CHROME_WEBSTORE_URL} -ne 0 ]; then"
          << "    NEWLAUNCHSTR+=\" $CHROME_WEBSTORE_URL\""
          << "fi";
    }
    // Restored tabs take the place of the start tabs and are used only if RESTORE is still 1 and
    // at least one address was collected. Otherwise Tabs is split at its blanks; it is empty when
    // the start-page rule decided that the profile brings back its own session.
    s << "if [ $NEEDTAB -ne 0 ]; then"
      << "    if [[ $RESTORE -ne 0 && ${#TabsLastOpened} -ne 0 ]]; then"
      << "        NEWLAUNCHSTR+=\" $TabsLastOpened\""
      << "    else"
      << "        if [ ${#Tabs} -ne 0 ]; then"
      << "            IFS=' '"
      << "            read -ra newarr <<< \"$Tabs\""
      << "            for val in \"${newarr[@]}\";"
      << "            do"
      << "                NEWLAUNCHSTR+=\" \"$val\"\""
      << "            done"
      << "        fi"
      << "    fi";
    if (v.update) {
        for (qsizetype i = 1; i <= last; ++i)
            s << u"    NEWLAUNCHSTR+=\" ${launchArray[%1]}\""_s.arg(i);
        s << "    exec \"${launchArray[0]}\" $NEWLAUNCHSTR >/dev/null 2>&1"
          << "fi";
        return;
    }
    s << "    echo \"🔍 Launch Array Contents:\"" << u"    for ((i=0; i<=%1; i++)); do"_s.arg(last)
      << "        echo \"  launchArray[$i]: ${launchArray[i]}\""
      << "    done" << u"    for ((i=1; i<=%1; i++)); do"_s.arg(last)
      << "        NEWLAUNCHSTR+=\" ${launchArray[i]}\""
      << "    done"
      << "    echo \"🔍 Final Launch Command: ${launchArray[0]} $NEWLAUNCHSTR\""
      << "    exec \"${launchArray[0]}\" $NEWLAUNCHSTR >/dev/null 2>&1"
      << "fi"
      << "";
}

// Passes every argument as its own quoted array element, so unlike in the tab launch a value with
// a blank stays whole. A link replaces the app's address for that start.
void appendAppModeLaunch(ScriptText& s, const LauncherValues& v)
{
    // The --app entry must stay at index 4, because the shell lines below overwrite launchArray[4]
    // when a link was passed. New switches belong after the existing entries.
    QStringList entries{slotExecutable(v),          u"--args"_s,
                        u"--no-sandbox"_s,          u"--test-type"_s,
                        u"--app="_s + v.appAddress, u"--user-data-dir=./../Profile"_s};
    if (v.extension)
        entries << VKAppScriptHelper::ExtensionSwitch;
    if (v.update && v.incognito)
        entries << u"--incognito"_s;
    QStringList expanded;
    for (int i = 0; i < entries.size(); ++i) {
        s << u"launchArray[%1]="_s.arg(i) + quoted(entries.at(i));
        expanded << u"\"${launchArray[%1]}\""_s.arg(i);
    }
    const QString all = expanded.join(QLatin1Char(' '));
    if (v.update) {
        s << "if [ ${#LINK} -ne 0 ]; then"
          << "    launchArray[4]=\"--app=$LINK\""
          << "fi"
          << "" << u"exec "_s + all + u" >/dev/null 2>&1"_s;
        return;
    }

    // Names the same profile folder as the main command, so the running engine of this app opens
    // the window instead of a separate profile.
    QString secondWindow = u"    \""_s + slotExecutable(v) +
                           u"\" --new-window \"$CHROME_WEBSTORE_URL\" --no-sandbox --test-type "
                           "--user-data-dir=./../Profile"_s;
    if (v.extension)
        secondWindow += QLatin1Char(' ') + quoted(VKAppScriptHelper::ExtensionSwitch);
    secondWindow += u" >/dev/null 2>&1 &"_s;

    // On the first launch the main app runs in the background, since exec would replace the shell
    // and the second window could not follow. The final wait keeps the script alive until both
    // commands have ended. Without a page the script turns into the engine through exec.
    s << "if [ ${#LINK} -ne 0 ]; then"
      << "    launchArray[4]=\"--app=$LINK\""
      << "fi"
      << ""
      << "# Open Chrome Web Store in new window on first launch"
      << "if [ ${#CHROME_WEBSTORE_URL} -ne 0 ]; then"
      << "    # Launch main app in background" << u"    "_s + all + u" >/dev/null 2>&1 &"_s
      << "    sleep 2  # Wait for main app to start" << secondWindow << "    wait"
      << "else" << u"    exec "_s + all + u" >/dev/null 2>&1"_s << "fi";
}

// Escapes each value for the place where it will stand, so the block writers only add quotes. The
// update field keeps its default of false; updatedScriptWithAppName sets it afterwards, which
// works because no other field is derived from it.
LauncherValues launcherValues(const QString& appName, const QString& appURL, const QString& browser,
                              bool needTab, bool incognito, const QStringList& tabs, bool extension)
{
    const BrowserKindInfo& kind = BrowserKinds::forToken(browser);
    LauncherValues v;
    v.token = browser;
    v.appName = VKAppScriptHelper::escapedShellValue(appName);
    v.appNamePattern = VKAppScriptHelper::escapedPatternValue(appName);
    v.appAddress = VKAppScriptHelper::encodedAddress(appURL);
    QStringList encodedTabs;
    for (const QString& tab : tabs)
        encodedTabs << VKAppScriptHelper::encodedAddress(tab);
    v.tabs = encodedTabs.join(QLatin1Char(' '));
    v.displayName = VKAppScriptHelper::escapedShellValue(kind.displayName);
    v.escapedDisplay = kind.escapedDisplayName();
    v.engineAppPath = VKAppScriptHelper::escapedShellValue(VKAppScriptHelper::engineAppPath(browser));
    v.shortName = VKAppScriptHelper::escapedShellValue(kind.engineShortName);
    v.frameworkFolder = VKAppScriptHelper::escapedShellValue(kind.frameworkFolder);
    v.manifestFolder = kind.manifestFolderInScript;
    v.needTab = needTab;
    v.tabbedWithList = needTab && !tabs.isEmpty();
    v.incognito = incognito;
    v.extension = extension;
    return v;
}

// The registry snippet is appended to the text as it stands: its first line feed ends the
// line before it and its last one ends its own "fi". As one line of the joined text it
// therefore drops both, or every launcher would get an empty line too many on each side.
void appendRegistrySnippet(ScriptText& s, const QString& appID)
{
    QString snippet = VKAppTracker::shellUpdateCode(appID);
    if (snippet.isEmpty())
        return;
    if (snippet.startsWith(QLatin1Char('\n')))
        snippet.remove(0, 1);
    if (snippet.endsWith(QLatin1Char('\n')))
        snippet.chop(1);
    s << snippet;
}

// The order of the blocks matters. The setup function is written before its call, and Tabs,
// CHROME_WEBSTORE_URL, NEEDTAB and RESTORE are set before the launch lines read them. The helper
// is started before the engine because exec replaces the shell, and nothing after it would run.
// The Brave step comes last, as it works on the finished text.
QString assembledScript(const LauncherValues& v, const QString& rawAppAddress, const QString& appID)
{
    ScriptText s;
    appendHeaderAndChecks(s, v);
    appendLinkWhileHelperRuns(s, v);
    appendSetupAndManifests(s, v);
    if (v.update ? v.needTab : v.tabbedWithList) {
        appendStartPageRule(s, v);
        if (v.update)
            s << "";
    }
    s << "setup \"$PWD\""
      << "ARGS=\"$1\"";
    if (v.update)
        s << "";
    appendRegistrySnippet(s, appID);
    if (!v.update)
        appendFirstLaunch(s, VKAppScriptHelper::firstLaunchPageAddress());
    appendModeValues(s, v, rawAppAddress);
    appendTabRestore(s, v);
    s << ""
      << "";
    appendHelperStart(s, v);
    s << "";
    if (v.needTab)
        appendTabModeLaunch(s, v);
    else
        appendAppModeLaunch(s, v);
    QString text = s.text();
    if (v.update)
        text += u"\n\n"_s;
    return VKAppScriptHelper::scriptByApplyingBraveCompat(text, v.token);
}

} // namespace

QString VKAppScriptHelper::firstLaunchPageAddress()
{
    return firstLaunchPage().read();
}

void VKAppScriptHelper::setFirstLaunchPageAddress(const QString& address)
{
    firstLaunchPage().write(address);
}

// Works in one pass, so an added backslash is not escaped again: A"B$ becomes A\"B\$.
QString VKAppScriptHelper::escapedShellValue(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// The pattern escape must come first, since the shell removes one level of backslashes before
// pgrep sees the text. "A.b" becomes A\.b and then A\\.b; inside double quotes the shell turns
// that back into A\.b.
QString VKAppScriptHelper::escapedPatternValue(const QString& value)
{
    static const QString special = u"\\.[](){}*+?^$|"_s;
    QString pattern;
    pattern.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (special.contains(c))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return escapedShellValue(pattern);
}

// A percent sign is left alone, so an address that is already encoded is not encoded twice. In the
// format the first % is literal and %1 takes the code as two hexadecimal digits: a line feed,
// 0x0A, becomes %0A.
QString VKAppScriptHelper::encodedAddress(const QString& address)
{
    QString encoded;
    encoded.reserve(address.size() + 8);
    for (qsizetype i = 0; i < address.size(); ++i) {
        const QChar c = address.at(i);
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
        if (control || u == u'"' || u == u'$' || u == u'`' || u == u'\\' || u == u' ' ||
            (i == 0 && u == u'-'))
            encoded += u"%%1"_s.arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            encoded += c;
    }
    return encoded;
}

QString VKAppScriptHelper::createExecutableScriptWithAppName(const QString& appName, const QString& appURL,
                                                             const QString& browser, bool needTab,
                                                             bool whiteListing, bool incognito,
                                                             const VKTabList& tabsList, const QString& appID,
                                                             const QString& uniqueID, bool shouldIncludeWLExt,
                                                             Error* error)
{
    log(u"VKAppScriptHelper - Creating script with parameters:"_s);
    log(u"  - appName: "_s + appName);
    log(u"  - needTab: "_s + yesNo(needTab));
    log(u"  - incognito: "_s + yesNo(incognito));
    log(u"  - browser: "_s + browser);
    if (needTab) {
        log(u"VKAppScriptHelper - Using TAB MODE (needTab=YES)"_s);
        if (incognito)
            log(u"VKAppScriptHelper - Adding --incognito flag to tab mode"_s);
    } else {
        log(u"VKAppScriptHelper - Using APP MODE (needTab=NO)"_s);
        if (incognito)
            log(u"VKAppScriptHelper - WARNING: Incognito mode is not compatible with app mode in "
                "current Chrome versions. App should be created in tab mode instead."_s);
    }

    QStringList tabAddresses;
    // A null entry becomes an empty address instead of being skipped, so it still counts as a tab
    // when tabbedWithList is worked out.
    for (const VKTabModelPtr& tab : tabsList)
        tabAddresses << (tab ? tab->tabUrlString() : QString());
    LauncherValues v =
        launcherValues(appName, appURL, browser, needTab, incognito, tabAddresses, shouldIncludeWLExt);
    return assembledScript(v, appURL, appID);
}

QString VKAppScriptHelper::updatedScriptWithAppName(const QString& appName, const QString& appURL,
                                                    const QString& browser, bool needTab, bool incognito,
                                                    const QStringList& tabs, const QString& appID,
                                                    bool shouldIncludeWLExt)
{
    LauncherValues v = launcherValues(appName, appURL, browser, needTab, incognito, tabs, shouldIncludeWLExt);
    v.update = true;
    return assembledScript(v, appURL, appID);
}

QString VKAppScriptHelper::runningInstanceChecks(const QString& appName, const QString& browser)
{
    // The block reads only the name pattern and the escaped display name, so the other values may
    // stay empty.
    const LauncherValues v = launcherValues(appName, QString(), browser, false, false, {}, false);
    ScriptText s;
    appendRunningInstanceChecks(s, v);
    return s.text();
}

QString VKAppScriptHelper::tabRestoreBlock()
{
    // One empty address is enough to make tabbedWithList true. With an empty list the block would
    // be the short form that only deletes tab files.
    const LauncherValues v = launcherValues(QString(), QString(), QString(), true, false, {QString()}, false);
    ScriptText s;
    appendTabRestore(s, v);
    return s.text();
}

QString VKAppScriptHelper::startPageRule(const QStringList& tabs, const QString& browser)
{
    const LauncherValues v = launcherValues(QString(), QString(), browser, true, false, tabs, false);
    ScriptText s;
    appendStartPageRule(s, v);
    return s.text();
}

QStringList VKAppScriptHelper::runningCheckLines(const QString& namePattern, const QString& engineWord)
{
    const QString engineCheck = u"pgrepResult=$(pgrep -f \"$PWD_PATTERN/"_s + namePattern +
                                u"\".app/Contents/MacOS/"_s + engineWord + u")"_s;
    const QString helperCheck = HelperCheck.arg(2);
    return {QString::fromLatin1(PatternOfFolder),
            engineCheck,
            helperCheck,
            u"waited=0"_s,
            u"while [[ ${#pgrepResult} -eq 0 && ${#pgrepResult2} -ne 0 && $waited -lt %1 ]]; do"_s.arg(
                HelperWaitPolls),
            u"    sleep 0.1"_s,
            u"    waited=$((waited + 1))"_s,
            u"    "_s + engineCheck,
            u"    "_s + helperCheck,
            u"done"_s};
}

// The lambda writes an assignment and its reference in the exec line with the same index, so the
// two cannot drift apart. Without the extension the indexes run from 0 to 4, with it to 5. "$LINK"
// stands directly after the program and has no array entry of its own.
QStringList VKAppScriptHelper::linkLaunchLines(const QString& executable, bool extension,
                                               const QString& firstIndent, const QString& indent)
{
    QStringList lines{firstIndent + u"launchArray2[0]="_s + quoted(executable)};
    QStringList arguments{u"\"${launchArray2[0]}\""_s, u"\"$LINK\""_s};
    int index = 1;
    const auto add = [&](const QString& value) {
        lines << indent + u"launchArray2[%1]="_s.arg(index) + quoted(value);
        arguments << u"\"${launchArray2[%1]}\""_s.arg(index);
        ++index;
    };
    add(u"--args"_s);
    add(u"--no-sandbox"_s);
    add(u"--test-type"_s);
    add(u"--user-data-dir=./../Profile"_s);
    if (extension)
        add(ExtensionSwitch);
    lines << indent + u"exec "_s + arguments.join(QLatin1Char(' ')) + u" >/dev/null 2>&1"_s;
    return lines;
}

// The attributes are removed before signing, because codesign refuses a bundle with Finder
// information or resource forks. The results of the tools are not passed on, and signing may still
// be running when this returns, so the bundle's contents should be complete before the call.
// --force replaces an existing signature and --deep also signs nested code.
void VKAppScriptHelper::signApp(const QString& path)
{
    ToolRunner::run(u"/usr/bin/xattr"_s, {u"-dr"_s, u"com.apple.FinderInfo"_s, path});
    ToolRunner::run(u"/usr/bin/xattr"_s, {u"-dr"_s, u"com.apple.ResourceFork"_s, path});
    // Not "chmod -R 755": the browser profile inside keeps its own, private modes, and data
    // files do not become programs.
    BundleModes::apply(path);
    ToolRunner::startDetached(u"/usr/bin/codesign"_s, {u"--force"_s, u"--deep"_s, u"--sign"_s, u"-"_s, path});
}
