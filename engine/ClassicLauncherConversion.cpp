#include "ClassicLauncherConversion.h"

#include "BrowserKind.h"
#include "LauncherReader.h"
#include "VKAppEditHelper.h"
#include "VKAppScriptHelper.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/ToolRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>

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
    bool needTabLayout = false;
    bool tabbed = false;
    QString entry5; // E5, empty when there is none
    QString entry6; // E6, empty when there is none
    bool extension = false;
    bool incognito = false;
    // The app's address before the change, as the text writes it: its first home page; null
    // in the earliest layout, which has none and whose address is its first tab.
    QString oldAddress;

    QString slotExecutable() const { return u"$PWD/"_s + name + u".app/Contents/MacOS/"_s + browser; }
    // Where the incognito switch goes: after the last optional entry.
    int incognitoIndex() const { return !entry6.isEmpty() ? 7 : !entry5.isEmpty() ? 6 : 5; }
};

// The line forms the builder writes. A marker word inside a name, an address or a tab never
// makes a line one of these: values stand inside quotes after an assignment, never at a
// line's start, and addresses have their blanks and quotes encoded.
namespace LineForm {

bool isMainMark(const QString& line)
{
    return line.trimmed() == u"#main part"_s;
}

bool isLinkLine(const QString& line)
{
    return line == u"LINK=\"\""_s || line == u"LINK+=\"$1\""_s;
}

bool isPatternLine(const QString& line)
{
    return line.startsWith(u"PWD_PATTERN=$(printf "_s);
}

bool startsRunningChecks(const QString& line)
{
    return line.startsWith(u"pgrepResult=$(pgrep -f "_s);
}

bool isEngineBuilderLine(const QString& line)
{
    return line.trimmed().startsWith(u"sh ./createEngine.sh \""_s);
}

bool isHomepageLine(const QString& line)
{
    return line.startsWith(u"HOMEPAGE=\""_s);
}

bool isTabsLine(const QString& line)
{
    return line.startsWith(u"TABS=\""_s);
}

bool isOldHelperStart(const QString& line)
{
    return line.startsWith(u"open -a \"$PWD\"/TessavineHelper.app"_s);
}

bool isHelperStartLine(const QString& line)
{
    return line.startsWith(u"launchArrayHelper["_s) ||
           line.startsWith(u"open -n -a \"${launchArrayHelper[0]}\""_s);
}

bool isTrackerStart(const QString& line)
{
    return line.startsWith(u"FILE="_s);
}

// A launch entry: launchArray[<n>]="<value>", the value beginning with the switch.
bool isEntry(const QString& line, const QString& switchStart)
{
    static const QRegularExpression entry(uR"(^launchArray\[\d+\]=")"_s);
    const QString trimmed = line.trimmed();
    const QRegularExpressionMatch match = entry.match(trimmed);
    return match.hasMatch() && QStringView(trimmed).mid(match.capturedEnd()).startsWith(switchStart);
}

bool isSandboxEntry(const QString& line)
{
    static const QRegularExpression entry(uR"(^launchArray\[\d+\]="--no-sandbox"$)"_s);
    return entry.match(line.trimmed()).hasMatch();
}

bool isEntryZeroOrOne(const QString& line)
{
    return line.startsWith(u"launchArray[0]="_s) || line.startsWith(u"launchArray[1]="_s);
}

// The value of a NEEDTAB=<n> line; none for any other line.
std::optional<int> needTabValue(const QString& line)
{
    static const QRegularExpression form(uR"(^NEEDTAB=(\d+)$)"_s);
    const QRegularExpressionMatch match = form.match(line.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

bool anyLine(const QStringList& lines, const std::function<bool(const QString&)>& test)
{
    return std::any_of(lines.cbegin(), lines.cend(), test);
}

} // namespace LineForm

Conversion conversionFor(const QStringList& lines, const ClassicLauncherConversion::Values& values)
{
    using namespace LineForm;
    Conversion c;
    const QString browser = ClassicLauncherConversion::engineDisplayName(values.browserName);
    c.name = VKAppScriptHelper::escapedShellValue(values.appName);
    c.namePattern = VKAppScriptHelper::escapedPatternValue(values.appName);
    c.browser = VKAppScriptHelper::escapedShellValue(browser);
    c.browserWord = QString(browser).replace(QLatin1Char(' '), u"\\ "_s);
    c.address = VKAppScriptHelper::encodedAddress(values.address);

    std::optional<int> needTab;
    for (const QString& line : lines) {
        if ((needTab = needTabValue(line)))
            break;
    }
    c.needTabLayout = needTab.has_value();
    if (c.needTabLayout) {
        c.tabbed = *needTab != 0;
    } else {
        const bool appEntry = anyLine(lines, [](const QString& l) { return isEntry(l, u"--app="_s); });
        const bool tabbedAppEntry = anyLine(
            lines, [](const QString& l) { return l.trimmed().startsWith(u"NEWLAUNCHSTR+=\" --app="_s); });
        c.tabbed = !(appEntry && !tabbedAppEntry);
    }

    const QString extensionEntry = VKAppScriptHelper::ExtensionSwitch;
    c.extension = anyLine(lines, [](const QString& l) { return isEntry(l, u"--load-extension="_s); });
    if (anyLine(lines, [](const QString& l) { return isEntry(l, u"--user-data-dir="_s); })) {
        c.entry5 = ProfileEntry;
        if (c.extension)
            c.entry6 = extensionEntry;
    } else if (c.extension) {
        c.entry5 = extensionEntry;
    }
    c.incognito = anyLine(lines, [](const QString& l) { return isEntry(l, u"--incognito\""_s); });
    const auto homepage = std::find_if(lines.cbegin(), lines.cend(), isHomepageLine);
    if (homepage != lines.cend()) {
        c.oldAddress = homepage->mid(u"HOMEPAGE=\""_s.size());
        if (c.oldAddress.endsWith(QLatin1Char('"')))
            c.oldAddress.chop(1);
    }
    return c;
}

// A tabbed app's list of start pages (`Tabs="…"` at any indent, or `TABS="…"`) with its first
// page following the address change: the tabs were opened from the old address, and would
// keep opening it. A first page that is not the old address was chosen apart from it and
// stays. Other lines come back unchanged.
QString withFirstTabFollowing(const QString& line, const Conversion& c)
{
    static const QRegularExpression form(uR"re(^(\s*(?:Tabs|TABS)=")([^"]+)"$)re"_s);
    const QRegularExpressionMatch match = form.match(line);
    if (!match.hasMatch())
        return line;
    QStringList tabs = match.captured(2).split(QLatin1Char(' '));
    if (!c.oldAddress.isNull() && tabs.constFirst() != c.oldAddress)
        return line;
    tabs.first() = c.address;
    return match.captured(1) + tabs.join(QLatin1Char(' ')) + QLatin1Char('"');
}

void appendLinkLaunch(QStringList& s, const Conversion& c, const QString& firstIndent, const QString& indent)
{
    s << VKAppScriptHelper::linkLaunchLines(c.slotExecutable(), c.extension, firstIndent, indent);
}

QStringList runningChecks(const Conversion& c)
{
    // The patterns match literally: the folder and the name may hold any character that
    // means something to a regular expression.
    QStringList s = VKAppScriptHelper::runningCheckLines(c.namePattern, c.browserWord);
    s << u"if [[ ${#pgrepResult} -ne 0 && ${#LINK} -eq 0 ]]; then"_s
      << u"    osascript -e 'tell application \"System Events\"' -e 'set frontmost of the first process "
         "whose unix id is '\"$pgrepResult\"' to true' -e 'end tell'"_s
      << u"    exit;"_s << u"fi"_s << Separator << Separator;
    // A link while the helper watches the running engine goes to the engine alone, as the
    // generator writes it.
    s << VKAppScriptHelper::HelperCheck.arg(3) << VKAppScriptHelper::LinkWhileHelperWatchesCondition;
    appendLinkLaunch(s, c, c.tabbed ? u"      "_s : u"    "_s, u"    "_s);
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
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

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

QStringList modeValues(const Conversion& c)
{
    return {c.tabbed ? u"NEEDTAB=1"_s : u"NEEDTAB=0"_s, u"TABS="_s + quoted(c.address),
            u"HOMEPAGE="_s + quoted(c.address)};
}

QStringList singleSiteLaunch(const Conversion& c)
{
    QStringList s = modeValues(c) + launchEntries(c, true);
    s << u"if [ ${#LINK} -ne 0 ]; then"_s << u"    launchArray[4]=\"--app=$LINK\""_s << u"fi"_s;
    QList<int> passed{0, 1, 2, 3, 4};
    if (!c.entry5.isEmpty())
        passed << 5;
    if (!c.entry6.isEmpty())
        passed << 6;
    if (c.incognito)
        passed << c.incognitoIndex();
    QString command = u"exec"_s;
    for (const int index : std::as_const(passed))
        command += u" \"${launchArray[%1]}\""_s.arg(index);
    s << command + u" >/dev/null 2>&1 \n"_s << u"\n\n"_s;
    return s;
}

QStringList tabbedLaunch(const Conversion& c)
{
    QStringList s = modeValues(c) + launchEntries(c, false);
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
    for (int index = 1; index <= last; ++index)
        s << u"    NEWLAUNCHSTR+=\" ${launchArray[%1]}\""_s.arg(index);
    s << u"    exec \"${launchArray[0]}\" $NEWLAUNCHSTR \n"_s << u"fi"_s << u"\n\n"_s;
    return s;
}

// The engine builder's line with N as the app's name; its other arguments keep their values.
QString engineBuilderLine(const QString& line, const Conversion& c)
{
    const QString separator = u" \"$PWD\" "_s;
    QStringList pieces = line.split(separator);
    pieces[0] = u"sh ./createEngine.sh "_s + quoted(c.name);
    return pieces.join(separator);
}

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

bool hasHelperStartIn(const QStringList& lines, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (LineForm::isHelperStartLine(lines[i]))
            return true;
    }
    return false;
}

// The head of a launch block that this conversion wrote: its NEEDTAB, TABS and HOMEPAGE lines
// with nothing between (the builder puts blank lines there), then the tab restore and the
// helper start when they went after its home page, then entries 0 and 1 and the sandbox
// entry. The index of entry 0; `from` when the lines there are no such head.
qsizetype launchBlockHead(const QStringList& lines, qsizetype from)
{
    using namespace LineForm;
    if (from + 3 > lines.size() || !needTabValue(lines[from]) || !isTabsLine(lines[from + 1]) ||
        !isHomepageLine(lines[from + 2]))
        return from;
    qsizetype at = from + 3;
    const QStringList restore = VKAppScriptHelper::tabRestoreBlock().split(QLatin1Char('\n'));
    if (lines.mid(at, restore.size()) == restore)
        at += restore.size();
    constexpr qsizetype HelperLines = 7; // a blank line, five lines, a blank line
    if (at + HelperLines <= lines.size() && lines[at].isEmpty() && lines[at + HelperLines - 1].isEmpty() &&
        std::all_of(lines.cbegin() + at + 1, lines.cbegin() + at + HelperLines - 1, isHelperStartLine))
        at += HelperLines;
    if (at + 3 <= lines.size() && lines[at].startsWith(u"launchArray[0]="_s) &&
        lines[at + 1].startsWith(u"launchArray[1]="_s) && isSandboxEntry(lines[at + 2]))
        return at;
    return from;
}

// Whether the text holds the launch block that the conversion writes for these values: its
// mode and address lines, then (after the blocks that may follow its home page) the rest.
bool holdsLaunchBlock(const QString& text, const QString& parsedText,
                      const ClassicLauncherConversion::Values& values)
{
    const Conversion c = conversionFor(parsedText.split(QLatin1Char('\n')), values);
    const QStringList block = c.tabbed ? tabbedLaunch(c) : singleSiteLaunch(c);
    constexpr qsizetype HeadLines = 3; // NEEDTAB, TABS, HOMEPAGE
    const QString head = block.mid(0, HeadLines).join(QLatin1Char('\n')) + QLatin1Char('\n');
    const QString rest = QLatin1Char('\n') + block.mid(HeadLines).join(QLatin1Char('\n'));
    const qsizetype at = text.indexOf(head);
    return at >= 0 && text.indexOf(rest, at + head.size() - 1) >= 0;
}

// bash's own verdict: a launcher that does not parse never starts its app again.
bool parsesAsBash(const QString& text)
{
    QTemporaryFile file(QDir::tempPath() + u"/tessavine-launcher-XXXXXX"_s);
    if (!file.open() || file.write(text.toUtf8()) < 0 || !file.flush())
        return false;
    return ToolRunner::run(u"/bin/bash"_s, {u"-n"_s, file.fileName()}).succeeded();
}

ClassicLauncherConversion::Result refused(const QString& reason)
{
    return {std::nullopt, reason};
}

} // namespace

QString ClassicLauncherConversion::engineDisplayName(const QString& browserName)
{
    const BrowserKindInfo* kind = BrowserKinds::forDisplayName(browserName);
    return kind ? kind->displayName : BrowserKinds::forToken(u"chrome"_s).displayName;
}

ClassicLauncherConversion::Result ClassicLauncherConversion::convert(const QString& parsedText,
                                                                     const Values& values)
{
    using namespace LineForm;
    const QStringList lines = parsedText.split(QLatin1Char('\n'));
    const Conversion c = conversionFor(lines, values);
    const bool hasMainMark = anyLine(lines, isMainMark);

    Elements out;
    std::optional<Position> mainMark;
    std::optional<Position> anchor;
    std::optional<Position> trackerPoint;
    QStringList trackerBlock;
    bool launchBlockMade = false;
    bool helperWanted = false;
    bool homepageMended = false;
    bool tabsMended = false;

    // A blank line written before a block is taken out with it, so that a second conversion
    // puts back exactly what the first one wrote.
    const auto dropBlankBefore = [&] {
        if (!out.empty() && out.back().isEmpty() &&
            (out.size() < 2 || !std::prev(out.end(), 2)->endsWith(QLatin1Char('\\'))))
            out.pop_back();
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (isEngineBuilderLine(line)) {
            out.push_back(engineBuilderLine(line, c));
        } else if (isMainMark(line)) {
            mainMark = out.insert(out.end(), line);
        } else if (hasMainMark && isLinkLine(line)) {
            // Put back right after the main mark at the end.
        } else if (isPatternLine(line) && i + 1 < lines.size() && startsRunningChecks(lines[i + 1])) {
            // The running checks bring their own.
        } else if (startsRunningChecks(line)) {
            const qsizetype end =
                firstLineStartingWith(lines, i + 1, {u"setup"_s, u"sed"_s, u"function setup"_s});
            if (end == lines.size())
                return refused(tr("Its running checks do not end where expected."));
            // The new checks go where the old ones were, also in a text without a main mark.
            for (const QString& element : runningChecks(c))
                out.push_back(element);
            i = end - 1;
        } else if (c.needTabLayout && isHomepageLine(line)) {
            // The rebuild reads the first home page back; it must be the new address.
            const Position at =
                out.insert(out.end(), homepageMended ? line : u"HOMEPAGE="_s + quoted(c.address));
            homepageMended = true;
            if (!helperWanted || !anchor)
                anchor = at;
        } else if (isOldHelperStart(line)) {
            helperWanted = true;
        } else if (c.needTabLayout && isHelperStartLine(line)) {
            helperWanted = true;
            dropBlankBefore();
            while (i + 1 < lines.size() && isHelperStartLine(lines[i + 1]))
                ++i;
            if (i + 1 < lines.size() && lines[i + 1].isEmpty())
                ++i;
        } else if (isTrackerStart(line)) {
            const qsizetype end = std::min(firstLineStartingWith(lines, i + 1, {u"fi"_s}), lines.size() - 1);
            for (qsizetype j = i; j <= end; ++j)
                trackerBlock << lines[j];
            i = end;
        } else if (const qsizetype head = launchBlockHead(lines, i); head > i && !launchBlockMade) {
            // An earlier conversion's launch block: its values and the blocks put after its
            // home page are written anew.
            if (lines.mid(i, head - i).contains(u"RESTORE=1"_s) || hasHelperStartIn(lines, i, head))
                helperWanted = true;
            if (!helperWanted || !anchor)
                anchor.reset();
            i = head - 1;
        } else if (!launchBlockMade && isSandboxEntry(line)) {
            while (!out.empty() && isEntryZeroOrOne(out.back()))
                out.pop_back();
            const QStringList block = c.tabbed ? tabbedLaunch(c) : singleSiteLaunch(c);
            const Position first = out.insert(out.end(), block.constFirst());
            for (qsizetype j = 1; j < block.size(); ++j) {
                const Position at = out.insert(out.end(), block[j]);
                if (!anchor && block[j].startsWith(u"HOMEPAGE="_s))
                    anchor = at;
            }
            trackerPoint = first;
            launchBlockMade = true;
            // The engine command ends the script: what follows it never ran. A registry
            // refresh or a helper start found there is kept, the rest is replaced.
            for (qsizetype j = i + 1; j < lines.size(); ++j) {
                if (isTrackerStart(lines[j])) {
                    const qsizetype end =
                        std::min(firstLineStartingWith(lines, j + 1, {u"fi"_s}), lines.size() - 1);
                    for (qsizetype k = j; k <= end; ++k)
                        trackerBlock << lines[k];
                    j = end;
                } else if (isOldHelperStart(lines[j]) || isHelperStartLine(lines[j])) {
                    helperWanted = true;
                }
            }
            break;
        } else if (const QString followed = c.tabbed ? withFirstTabFollowing(line, c) : line;
                   followed != line) {
            out.push_back(followed);
        } else if (c.needTabLayout && !c.tabbed && !tabsMended && isTabsLine(line)) {
            // A single-site app's first TABS line is read back as its address.
            out.push_back(u"TABS="_s + quoted(c.address));
            tabsMended = true;
        } else {
            out.push_back(line);
        }
    }

    if (!launchBlockMade)
        return refused(tr("It has no engine command to replace."));
    for (const QString& line : std::as_const(trackerBlock))
        out.insert(*trackerPoint, line);
    if (mainMark) {
        const Position at = std::next(*mainMark);
        out.insert(at, u"LINK=\"\""_s);
        out.insert(at, u"LINK+=\"$1\""_s);
    }
    if (helperWanted) {
        const Position helper = out.insert(std::next(*anchor), helperStart(c));
        const bool hasRestore = std::any_of(out.cbegin(), out.cend(), [](const QString& element) {
            return element.split(QLatin1Char('\n')).contains(u"RESTORE=1"_s);
        });
        if (c.tabbed && !hasRestore)
            out.insert(helper, VKAppScriptHelper::tabRestoreBlock());
    }
    const QStringList joined(out.begin(), out.end());
    return {joined.join(QLatin1Char('\n')), QString()};
}

ClassicLauncherConversion::Result ClassicLauncherConversion::convertLauncher(const QString& launcherText,
                                                                             const Values& values)
{
    const QString parsed = VKAppScriptHelper::scriptForParsing(launcherText);
    Result result = convert(parsed, values);
    if (!result.text)
        return result;
    result.text =
        VKAppScriptHelper::scriptByApplyingBraveCompat(*result.text, engineDisplayName(values.browserName));
    // Whatever the old text held, the app must still start: the new launch block whole, and
    // a text that bash reads.
    if (!holdsLaunchBlock(VKAppScriptHelper::scriptForParsing(*result.text), parsed, values))
        return refused(tr("The converted launcher would lose its engine command."));
    if (!parsesAsBash(*result.text))
        return refused(tr("The converted launcher would not be a valid script."));
    return result;
}

bool ClassicLauncherConversion::updateNewAppData(const QString& bundlePath, const Values& values,
                                                 Error* error)
{
    const QString path = LauncherReader::scriptPath(bundlePath);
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
    if (!FileUtils::writeAtomically(path, result.text->toUtf8(), &writeError, QFile::permissions(path)))
        return leftUnchanged(writeError.localizedDescription);
    return true;
}
