/*
 * Rewrites the shell script of an app's launcher for a new name, address and browser, replacing
 * certain lines and blocks and copying the others. updateNewAppData() reads the file,
 * convertLauncher() prepares the text, convert() walks its lines once, and the file is written
 * only after a successful conversion. The new blocks are built from one Conversion, worked out
 * before the walk. The output is a std::list because places noted during the walk are used for
 * inserts later, and list iterators stay valid through them.
 */
#include "ClassicLauncherConversion.h"

#include "engine/BrowserKind.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppEditHelper.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <iterator>
#include <list>

using namespace Qt::StringLiterals;

namespace {

// One element of the converted text: a line, or a block that carries its own line feeds.
// The elements are joined with line feeds at the end.
using Elements = std::list<QString>;
using Position = Elements::iterator;

// After joining: an empty line and a line holding a single backslash, which continues into
// the line after it.
const QString Separator = u"\n\\"_s;
const QString ProfileEntry = u"--user-data-dir=./../Profile"_s;

// Adds the quotes and nothing else: a value must arrive already escaped for double quotes, and a
// $PWD inside it is still expanded by the shell.
QString quoted(const QString& value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ClassicLauncherConversion", text);
}

// Everything the blocks need, worked out once from the values and the old text.
struct Conversion
{
    QString name;        // N inside double quotes
    QString namePattern; // N inside a double-quoted pgrep pattern
    QString browser;     // B inside double quotes
    QString browserWord; // B unquoted, blanks escaped
    QString address;     // U encoded
    // The old text has a NEEDTAB= assignment, which decides how its mode is read and where the
    // helper's start goes.
    bool needTabLayout = false;
    // The app opens a set of tabs rather than a single site.
    bool tabbed = false;
    QString entry5; // E5, empty when there is none
    QString entry6; // E6, empty when there is none
    bool extension = false;
    bool incognito = false;
    bool hasRestoreBlock = false;

    QString slotExecutable() const { return u"$PWD/"_s + name + u".app/Contents/MacOS/"_s + browser; }
    // Where the incognito switch goes: after the last optional entry.
    int incognitoIndex() const { return !entry6.isEmpty() ? 7 : !entry5.isEmpty() ? 6 : 5; }
};

// Compares whole lines without their outer blanks: an indented RESTORE=1 matches, RESTORE=10 does
// not.
bool hasLine(const QStringList& lines, const QString& wanted)
{
    for (const QString& line : lines) {
        if (line.trimmed() == wanted)
            return true;
    }
    return false;
}

Conversion conversionFor(const QString& text, const QStringList& lines,
                         const ClassicLauncherConversion::Values& values)
{
    Conversion c;
    const QString browser = ClassicLauncherConversion::engineDisplayName(values.browserName);
    c.name = VKAppScriptHelper::escapedShellValue(values.appName);
    c.namePattern = VKAppScriptHelper::escapedPatternValue(values.appName);
    c.browser = VKAppScriptHelper::escapedShellValue(browser);
    c.browserWord = QString(browser).replace(QLatin1Char(' '), u"\\ "_s);
    c.address = VKAppScriptHelper::encodedAddress(values.address);

    // With NEEDTAB= present, the app is tabbed unless NEEDTAB=0 occurs. Without it, the app is
    // single-site when --app= occurs and is not merely appended to NEWLAUNCHSTR; a text with no
    // --app= at all counts as tabbed.
    c.needTabLayout = text.contains(u"NEEDTAB="_s);
    if (c.needTabLayout)
        c.tabbed = !text.contains(u"NEEDTAB=0"_s);
    else
        c.tabbed = !(text.contains(u"--app="_s) && !text.contains(u"NEWLAUNCHSTR+=\" --app="_s));

    const QString extensionEntry = VKAppScriptHelper::ExtensionSwitch;
    c.extension = text.contains(u"--load-extension="_s);
    // The optional switches fill slots 5 and 6 without a gap. Profile and extension take 5 and 6,
    // which puts incognito at 7; an extension alone takes 5, which puts incognito at 6.
    if (text.contains(u"--user-data-dir="_s)) {
        // Whatever folder the old text named, the new one gets this fixed entry.
        c.entry5 = ProfileEntry;
        if (c.extension)
            c.entry6 = extensionEntry;
    } else if (c.extension) {
        c.entry5 = extensionEntry;
    }
    c.incognito = LauncherReader::hasIncognitoSwitch(text);
    c.hasRestoreBlock = hasLine(lines, u"RESTORE=1"_s);
    return c;
}

void appendLinkLaunch(QStringList& s, const Conversion& c, const QString& firstIndent, const QString& indent,
                      const QString& address)
{
    s << VKAppScriptHelper::linkLaunchLines(c.slotExecutable(), address, c.extension, firstIndent, indent);
}

// Builds three checks that end the script early when the app already runs. With no link, a running
// engine is brought to the front, or a running helper is enough to stop. With a link and a running
// helper, the link is launched and the script exits. They test the length of LINK, so LINK must be
// set before them.
QStringList runningChecks(const Conversion& c)
{
    // The patterns match literally: the folder and the name may hold any character that
    // means something to a regular expression.
    QStringList s;
    // The sed command puts a backslash before each special character, so a folder My.Apps is
    // searched as My\.Apps.
    s << u"PWD_PATTERN=$(printf '%s' \"$PWD\" | sed 's/[][(){}.*+?^$|\\\\]/\\\\&/g')"_s
      << u"pgrepResult=$(pgrep -f \"$PWD_PATTERN/"_s + c.namePattern + u"\".app/Contents/MacOS/"_s +
             c.browserWord + u")"_s
      << u"if [[ ${#pgrepResult} -ne 0 && ${#LINK} -eq 0 ]]; then"_s
      << u"    osascript -e 'tell application \"System Events\"' -e 'set frontmost of the first process "
         "whose unix id is '\"$pgrepResult\"' to true' -e 'end tell'"_s
      << u"    exit;"_s << u"fi"_s << Separator << Separator;
    s << u"pgrepResult2=$(pgrep -f \"$PWD_PATTERN\"/TessavineHelper.app/Contents/MacOS/TessavineHelper)"_s
      << u"if [[ ${#pgrepResult2} -ne 0 && ${#LINK} -eq 0 ]]; then"_s << u"    exit;"_s << u"fi"_s
      << Separator << Separator;
    s << u"pgrepResult3=$(pgrep -f \"$PWD_PATTERN\"/TessavineHelper.app/Contents/MacOS/TessavineHelper)"_s
      << u"if [[ ${#pgrepResult3} -ne 0 && ${#LINK} -ne 0 ]]; then"_s;
    // A tabbed app launches the link however many helpers run; a single-site app first looks at
    // their number.
    if (c.tabbed) {
        appendLinkLaunch(s, c, u"      "_s, u"    "_s, QString());
    } else {
        const QString indent = u"        "_s;
        // pgrep prints one process id per line, so a line feed in the result means at least two
        // helpers. With just one, another helper is started before the link.
        s << u"    if [[ $pgrepResult3 == *$'\\n'* ]]; then"_s;
        appendLinkLaunch(s, c, indent, indent, QString());
        s << u"    else"_s
          << indent +
                 u"launchArrayHelper[0]=\"\"$PWD/TessavineHelper.app/Contents/MacOS/TessavineHelper\"\""_s
          << indent + u"launchArrayHelper[1]=\"--args\""_s
          << indent + u"launchArrayHelper[2]="_s + quoted(c.name)
          << indent + u"launchArrayHelper[3]="_s + quoted(c.browser)
          << indent + u"open -n -a \"${launchArrayHelper[0]}\" \"${launchArrayHelper[1]}\" "
                      "\"${launchArrayHelper[2]}\" \"${launchArrayHelper[3]}\" "_s;
        appendLinkLaunch(s, c, indent, indent, c.address);
        s << u"fi"_s;
    }
    s << u"    exit;"_s << u"fi"_s << Separator << Separator;
    return s;
}

QString helperStart(const Conversion& c)
{
    const QStringList lines{
        QString(),
        u"launchArrayHelper[0]=\"$PWD/TessavineHelper.app/Contents/MacOS/TessavineHelper\""_s,
        u"launchArrayHelper[1]=\"--args\""_s,
        u"launchArrayHelper[2]="_s + quoted(c.name),
        u"launchArrayHelper[3]="_s + quoted(c.browser),
        u"open -n -a \"${launchArrayHelper[0]}\" \"${launchArrayHelper[1]}\" \"${launchArrayHelper[2]}\" "
        "\"${launchArrayHelper[3]}\" "_s,
    };
    // The whole block is a single list element. Its empty first line and closing line feed set it
    // apart from its neighbours after joining.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Writes the numbered slots of launchArray. The numbers are fixed, because the launch commands
// refer to the slots by index: 0 is the program, 4 the address and 5 upwards the optional
// switches.
QStringList launchEntries(const Conversion& c, bool withAppSwitch)
{
    QStringList s{u"launchArray[0]="_s + quoted(c.slotExecutable()), u"launchArray[1]=\"--args\""_s,
                  u"launchArray[2]=\"--no-sandbox\""_s, u"launchArray[3]=\"--test-type\""_s};
    if (withAppSwitch)
        s << u"launchArray[4]="_s + quoted(u"--app="_s + c.address);
    if (!c.entry5.isEmpty())
        s << u"launchArray[5]="_s + quoted(c.entry5);
    if (!c.entry6.isEmpty())
        s << u"launchArray[6]="_s + quoted(c.entry6);
    // A private app stays private after the edit.
    if (c.incognito)
        s << u"launchArray[%1]=\"--incognito\""_s.arg(c.incognitoIndex());
    return s;
}

// NEEDTAB comes first and HOMEPAGE last. convert() relies on both: the tracker lines go before the
// first element, and the helper's start can go right after the HOMEPAGE line.
QStringList modeValues(const Conversion& c)
{
    return {c.tabbed ? u"NEEDTAB=1"_s : u"NEEDTAB=0"_s, u"TABS="_s + quoted(c.address),
            u"HOMEPAGE="_s + quoted(c.address)};
}

QStringList singleSiteLaunch(const Conversion& c)
{
    QStringList s = modeValues(c) + launchEntries(c, true);
    // A link given at launch takes the place of the app's own address in slot 4.
    s << u"if [ ${#LINK} -ne 0 ]; then"_s << u"    launchArray[4]=\"--app=$LINK\""_s << u"fi"_s;
    // Lists the slots that were filled, in rising order. With an extension and incognito but no
    // profile this gives 0 to 6.
    QList<int> passed{0, 1, 2, 3, 4};
    if (!c.entry5.isEmpty())
        passed << 5;
    if (!c.entry6.isEmpty())
        passed << 6;
    if (c.incognito)
        passed << c.incognitoIndex();
    QString command = u"exec"_s;
    // Each slot is quoted, so a value with blanks stays one argument.
    for (const int index : std::as_const(passed))
        command += u" \"${launchArray[%1]}\""_s.arg(index);
    // exec replaces the shell, so lines that follow it would not run; whatever the script must
    // still do has to stand before this block.
    s << command + u" >/dev/null 2>&1 \n"_s << u"\n\n"_s;
    return s;
}

QStringList tabbedLaunch(const Conversion& c)
{
    QStringList s = modeValues(c) + launchEntries(c, false);
    // The link comes first. After it come the tabs last open, if RESTORE is on and some are known,
    // or else the entries of Tabs one by one.
    s << u"NEWLAUNCHSTR="_s << u"if [ ${#LINK} -ne 0 ]; then"_s << u"    NEWLAUNCHSTR+=\" $LINK\""_s
      << u"fi"_s << u"if [ $NEEDTAB -ne 0 ]; then"_s
      << u"    if [[ $RESTORE -ne 0 && ${#TabsLastOpened} -ne 0 ]]; then"_s
      << u"        NEWLAUNCHSTR+=\" $TabsLastOpened\""_s << u"    else"_s
      << u"        if [ ${#Tabs} -ne 0 ]; then"_s << u"            IFS=' '"_s
      << u"            read -ra newarr <<< \"$Tabs\""_s << u"            for val in \"${newarr[@]}\";"_s
      << u"            do"_s << u"                NEWLAUNCHSTR+=\" \"$val\"\""_s << u"            done"_s
      << u"        fi"_s << u"    fi"_s;
    // Entry 4 stays empty in tab mode; the extension and the private mode are passed too.
    int last = 5;
    if (!c.entry6.isEmpty())
        last = 6;
    if (c.incognito)
        last = std::max(last, c.incognitoIndex());
    // Starts at 1 because slot 0 is the program itself. With both optional entries and incognito
    // the loop runs to 7. An unset slot adds only a blank, which disappears when the string is
    // split.
    for (int index = 1; index <= last; ++index)
        s << u"    NEWLAUNCHSTR+=\" ${launchArray[%1]}\""_s.arg(index);
    // NEWLAUNCHSTR stays unquoted so that the shell splits it into separate arguments; in quotes
    // the engine would receive one long argument.
    s << u"    exec \"${launchArray[0]}\" $NEWLAUNCHSTR \n"_s << u"fi"_s << u"\n\n"_s;
    return s;
}

// The engine builder's line with N as the app's name; its other arguments keep their values.
QString engineBuilderLine(const QString& line, const Conversion& c)
{
    // Only the part before the first "$PWD" is rewritten: sh ./createEngine.sh "Old" "$PWD" a b
    // becomes sh ./createEngine.sh "New" "$PWD" a b. Anything ahead of the command, such as an
    // indent, goes with the old part.
    const QString separator = u" \"$PWD\" "_s;
    QStringList pieces = line.split(separator);
    pieces[0] = u"sh ./createEngine.sh "_s + quoted(c.name);
    return pieces.join(separator);
}

// Returns the number of lines when nothing matches, which callers take as not found or as the end
// of the text. Lines are not trimmed, so an indented fi does not count.
qsizetype firstLineStartingWith(const QStringList& lines, qsizetype from, const QStringList& starts)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        for (const QString& start : starts) {
            if (lines[i].startsWith(start))
                return i;
        }
    }
    return lines.size();
}

ClassicLauncherConversion::Result refused(const QString& reason)
{
    return {std::nullopt, reason};
}

} // namespace

QString ClassicLauncherConversion::engineDisplayName(const QString& browserName)
{
    // A name that matches no known browser falls back to Chrome's, so the script gets a browser
    // name in each case.
    const BrowserKindInfo* kind = BrowserKinds::forDisplayName(browserName);
    return kind ? kind->displayName : BrowserKinds::forToken(u"chrome"_s).displayName;
}

// Works in two phases. The loop copies, replaces or skips lines and notes places in the output;
// the blocks that depend on those places are inserted afterwards. The order of the tests matters,
// since the first one that matches a line decides what happens to it.
ClassicLauncherConversion::Result ClassicLauncherConversion::convert(const QString& parsedText,
                                                                     const Values& values)
{
    const QStringList lines = parsedText.split(QLatin1Char('\n'));
    const Conversion c = conversionFor(parsedText, lines, values);

    Elements out;
    std::optional<Position> mainMark;
    std::optional<Position> anchor;
    std::optional<Position> trackerPoint;
    QStringList trackerBlock;
    bool runningChecksRemoved = false;
    bool blocksPut = false;
    bool launchBlockMade = false;
    bool dropHelperLines = false;
    bool homepageMended = false;
    bool tabsMended = false;

    // The helper's start (and, for a tabbed app without one, the tab restore) go right after
    // the anchor, once.
    const auto putBlocks = [&] {
        // Without an anchor there is no place for the blocks yet, so the call does nothing and a
        // later one can still put them.
        if (!anchor || blocksPut)
            return;
        // The tab restore is inserted in front of the helper's start, giving the order anchor, tab
        // restore, helper's start.
        const Position helper = out.insert(std::next(*anchor), helperStart(c));
        if (c.tabbed && !c.hasRestoreBlock)
            out.insert(helper, VKAppScriptHelper::tabRestoreBlock());
        blocksPut = true;
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // helperStart() writes the complete set of these lines, so once the first old one was met
        // the rest are dropped, including the open command that uses them.
        if (dropHelperLines && line.contains(u"launchArrayHelper["_s))
            continue;
        if (line.contains(u"sh ./createEngine.sh"_s)) {
            out.push_back(engineBuilderLine(line, c));
            continue;
        }
        if (line.contains(u"#main part"_s)) {
            mainMark = out.insert(out.end(), line);
            continue;
        }
        // Each such line moves the anchor, so the blocks follow the last one met before the old
        // helper start.
        if (c.needTabLayout && line.contains(u"HOMEPAGE="_s)) {
            // The rebuild reads the first home page back; it must be the new address.
            anchor = out.insert(out.end(), homepageMended ? line : u"HOMEPAGE="_s + quoted(c.address));
            homepageMended = true;
            continue;
        }
        if (line.contains(u"pgrepResult=$(pgrep -f "_s)) {
            const qsizetype end =
                firstLineStartingWith(lines, i + 1, {u"setup"_s, u"sed"_s, u"function setup"_s});
            // Without a known end, the skip would swallow the remainder of the script, so the
            // conversion is refused.
            if (end == lines.size())
                return refused(tr("Its running checks do not end where expected."));
            runningChecksRemoved = true;
            // The loop's increment then lands on the end line itself, which is handled like any
            // other.
            i = end - 1;
            continue;
        }
        if (line.contains(u"open -a \"$PWD\"/TessavineHelper.app"_s)) {
            putBlocks();
            continue;
        }
        if (c.needTabLayout && line.contains(u"launchArrayHelper["_s)) {
            dropHelperLines = true;
            putBlocks();
            continue;
        }
        if (line.startsWith(u"FILE="_s)) {
            // The block runs up to its closing fi. If there is none in a text of 40 lines, the
            // search returns 40 and the limit makes it 39, the last line.
            const qsizetype end = std::min(firstLineStartingWith(lines, i + 1, {u"fi"_s}), lines.size() - 1);
            for (qsizetype j = i; j <= end; ++j)
                trackerBlock << lines[j];
            i = end;
            continue;
        }
        // The first line with this switch stands for the old launch command. The new block
        // replaces everything from here up to the next FILE= line, or to the end if there is none.
        if (!launchBlockMade && line.contains(u"--no-sandbox"_s)) {
            const QStringList block = c.tabbed ? tabbedLaunch(c) : singleSiteLaunch(c);
            const Position first = out.insert(out.end(), block.constFirst());
            for (qsizetype j = 1; j < block.size(); ++j) {
                const Position at = out.insert(out.end(), block[j]);
                // Without the NEEDTAB layout no old line served as anchor, so the new HOMEPAGE
                // line does. The helper's start then lands between it and the launchArray slots.
                if (!c.needTabLayout && block[j].startsWith(u"HOMEPAGE="_s))
                    anchor = at;
            }
            trackerPoint = first;
            launchBlockMade = true;
            i = firstLineStartingWith(lines, i + 1, {u"FILE="_s}) - 1;
            continue;
        }
        if (c.needTabLayout && !c.tabbed && !tabsMended && line.contains(u"TABS="_s)) {
            // A single-site app's first TABS line is read back as its address.
            out.push_back(u"TABS="_s + quoted(c.address));
            tabsMended = true;
            continue;
        }
        out.push_back(line);
    }

    // The tracker's place is set together with the launch block, so this check also covers its use
    // below.
    if (!launchBlockMade)
        return refused(tr("It has no engine command to replace."));
    // Repeated inserts before the same element keep the lines in order. They end up ahead of the
    // launch block, whose exec would keep them from running.
    for (const QString& line : std::as_const(trackerBlock))
        out.insert(*trackerPoint, line);
    if (mainMark) {
        // Everything is inserted before the element that followed the mark, so the result reads
        // mark, LINK lines, then checks. The checks are put back only if old ones were removed,
        // and nothing is added without a mark.
        const Position at = std::next(*mainMark);
        out.insert(at, u"LINK=\"\""_s);
        out.insert(at, u"LINK+=\"$1\""_s);
        if (runningChecksRemoved) {
            for (const QString& element : runningChecks(c))
                out.insert(at, element);
        }
    }
    const QStringList joined(out.begin(), out.end());
    return {joined.join(QLatin1Char('\n')), QString()};
}

ClassicLauncherConversion::Result ClassicLauncherConversion::convertLauncher(const QString& launcherText,
                                                                             const Values& values)
{
    // convert() works on the text in the form scriptForParsing() gives, so a launcher's raw text
    // should come through here.
    Result result = convert(VKAppScriptHelper::scriptForParsing(launcherText), values);
    // A refusal passes through unchanged, with its reason.
    if (result.text) {
        result.text = VKAppScriptHelper::scriptByApplyingBraveCompat(*result.text,
                                                                     engineDisplayName(values.browserName));
    }
    return result;
}

bool ClassicLauncherConversion::updateNewAppData(const QString& bundlePath, const Values& values,
                                                 Error* error)
{
    const QString path = LauncherReader::scriptPath(bundlePath);
    // Shared by all the failures: it logs the reason, hands it to the caller in the error and
    // returns false.
    const auto leftUnchanged = [&](const QString& reason) {
        Log::nslog(u"⚠️ Warning: The launcher %1 was left unchanged: %2"_s.arg(path, reason));
        setError(error, VeskError::veskErrorWithCode(
                            0, tr("The launcher of \"%1\" was left unchanged. %2").arg(bundlePath, reason)));
        return false;
    };
    const QString text = LauncherReader::readText(path, VKAppEditHelper::MaxScriptBytes);
    if (text.isNull())
        return leftUnchanged(tr("It cannot be read as text."));
    const Result result = convertLauncher(text, values);
    if (!result.text)
        return leftUnchanged(result.refusal);
    Error writeError;
    // The script's present permissions are passed along, since a launcher script without its
    // execute bit could not be started.
    if (!FileUtils::writeAtomically(path, result.text->toUtf8(), &writeError, QFile::permissions(path)))
        return leftUnchanged(writeError.localizedDescription);
    return true;
}
