// Engine names and paths, and the Brave compatibility block of launcher scripts.

#include "VKAppScriptHelper.h"

#include "BrowserKind.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// scriptByRemovingBraveCompatBlock finds the block by the exact text of both markers, so changing
// either one leaves blocks already written into scripts unrecognised.
const QString VKAppScriptHelper::BraveCompatStartMarker = u"# >>> tessavine-brave-compat >>>"_s;
const QString VKAppScriptHelper::BraveCompatEndMarker = u"# <<< tessavine-brave-compat <<<"_s;

namespace {

const QString TestTypeSwitch = u"--test-type"_s;
// The name after the dollar sign must stay the variable that the block assigns, or the launcher
// would expand it to nothing.
const QString TestTypeVariable = u"$TESSAVINE_TEST_TYPE"_s;
// braveCompatBlockForEnginePath spells this switch out again inside its shell text; the two
// spellings must stay equal for scriptForParsing to undo it.
const QString NoopSwitch = u"--tessavine-noop"_s;

bool looksLikeBraveScript(const QString& script)
{
    // The name is looked for both plain and with its blank escaped for the shell, since a script
    // may hold either form.
    return script.contains(QLatin1String("Brave Browser")) ||
           script.contains(QLatin1String("Brave\\ Browser")) ||
           script.contains(QLatin1String("BraveSoftware"));
}

} // namespace

QString VKAppScriptHelper::browserName(const QString& browser)
{
    return BrowserKinds::forToken(browser).displayName;
}

QString VKAppScriptHelper::escapedBrowserName(const QString& browser)
{
    return BrowserKinds::forToken(browser).escapedDisplayName();
}

QString VKAppScriptHelper::getBrowserPath(const QString& browser)
{
    return BrowserKinds::forToken(browser).configuredExecutable();
}

QString VKAppScriptHelper::engineAppPath(const QString& browser)
{
    return appPathOfExecutable(getBrowserPath(browser));
}

QString VKAppScriptHelper::engineProgram(const QString& browser)
{
    return engineAppPath(browser) + u"/Contents/MacOS/"_s + browserName(browser);
}

// Goes up three levels, from the program through MacOS and Contents to the bundle:
// "/Apps/X.app/Contents/MacOS/X" gives "/Apps/X.app". A path that runs out of slashes becomes
// empty, while an absolute one stops at "/".
QString VKAppScriptHelper::appPathOfExecutable(const QString& executablePath)
{
    QString path = executablePath;
    for (int i = 0; i < 3; ++i) {
        // Trailing slashes go before each step, so "MacOS//X" still counts as one level; a lone
        // "/" is kept.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
            path.chop(1);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            path.clear();
        else
            path.truncate(slash == 0 ? 1 : slash);
    }
    return path;
}

// The path is pasted between double quotes in shell code, so it must arrive already escaped for
// the shell.
QString VKAppScriptHelper::braveCompatBlockForEnginePath(const QString& enginePath)
{
    // The awk line skips the first of four version fields and packs the rest into one number: 1,
    // 92, 0 gives 1092000 and 1, 94, 71 gives 1094071, the first build past the range. If the
    // version is unreadable or a field is not numeric, the number stays empty and --test-type is
    // kept.
    return BraveCompatStartMarker + u"\n"_s +
           u"# Brave 1.92.0 - 1.94.70 abort at launch when passed --test-type\n"
           "# (brave/brave-browser#56904, fixed in Brave 1.94.71). Hand those versions\n"
           "# an inert placeholder switch instead; Brave ignores unknown switches.\n"
           "TESSAVINE_TEST_TYPE=\"--test-type\"\n"
           "TESSAVINE_BRAVE_VERSION=$(defaults read \""_s +
           enginePath +
           u"/Contents/Info.plist\" CFBundleShortVersionString 2>/dev/null)\n"
           "TESSAVINE_BRAVE_BUILD=$(printf '%s' \"$TESSAVINE_BRAVE_VERSION\" | awk -F. '$2 ~ "
           "/^[0-9]+$/ && $3 ~ /^[0-9]+$/ && $4 ~ /^[0-9]+$/ { printf \"%d\", $2 * 1000000 + $3 * "
           "1000 + $4 }')\n"
           "if [ -n \"$TESSAVINE_BRAVE_BUILD\" ] && [ \"$TESSAVINE_BRAVE_BUILD\" -ge 1092000 ] && "
           "[ \"$TESSAVINE_BRAVE_BUILD\" -lt 1094071 ]; then\n"
           "    TESSAVINE_TEST_TYPE=\"--tessavine-noop\"\n"
           "fi\n"_s +
           BraveCompatEndMarker + u"\n"_s;
}

QString VKAppScriptHelper::braveEnginePathInScript(const QString& script)
{
    // Quoted arguments are read with their backslash escapes, so that a name holding an
    // escaped quote does not shift the arguments.
    static const QRegularExpression pattern(
        uR"re(sh \./createEngine\.sh "(?:[^"\\]|\\.)*" "(?:[^"\\]|\\.)*" "((?:[^"\\]|\\.)+)")re"_s);
    const QRegularExpressionMatch match = pattern.match(script);
    // The third argument is returned with its escapes still in place, as the block needs it; the
    // fallback below is escaped to match.
    if (match.hasMatch())
        return match.captured(1);
    return escapedShellValue(engineAppPath(u"brave"_s));
}

QString VKAppScriptHelper::scriptByRemovingBraveCompatBlock(const QString& script)
{
    const QString startLine = BraveCompatStartMarker + QLatin1Char('\n');
    const QString endLine = BraveCompatEndMarker + QLatin1Char('\n');
    const qsizetype start = script.indexOf(startLine);
    if (start < 0)
        return script;
    // The search begins behind the start marker, so an end marker standing earlier is ignored.
    // With either marker missing, the script comes back unchanged rather than cut.
    const qsizetype end = script.indexOf(endLine, start + startLine.size());
    if (end < 0)
        return script;
    QString result = script;
    // The count covers both marker lines: a start at 10 and an end at 700, with a 33-character end
    // line, removes 723 characters.
    return result.remove(start, end + endLine.size() - start);
}

QString VKAppScriptHelper::scriptByInsertingBraveCompatBlock(const QString& block, const QString& intoScript)
{
    qsizetype position = 0;
    const qsizetype mainPart = intoScript.indexOf(QLatin1String("#main part\n"));
    if (mainPart >= 0) {
        position = mainPart + qsizetype(qstrlen("#main part\n"));
    } else if (intoScript.startsWith(QLatin1String("#!"))) {
        // The "#!" line has to remain the first line, so the block goes right after it: for
        // "#!/bin/sh" and a newline, at position 10.
        const qsizetype lineEnd = intoScript.indexOf(QLatin1Char('\n'));
        position = lineEnd < 0 ? intoScript.size() : lineEnd + 1;
    }
    QString result = intoScript;
    return result.insert(position, block);
}

QString VKAppScriptHelper::scriptByApplyingBraveCompat(const QString& script, const QString& browser)
{
    if (script.isNull())
        return {};
    // Without a browser token the script's own text decides.
    const bool brave =
        browser.isEmpty() ? looksLikeBraveScript(script) : browser.toLower().contains(QLatin1String("brave"));
    if (!brave)
        return script;
    // Any earlier block is taken out first, so applying this twice does not stack two blocks.
    QString result = scriptForParsing(script);
    // This must precede the insertion: the block itself contains --test-type, and replacing it
    // there would make the variable refer to itself.
    result.replace(TestTypeSwitch, TestTypeVariable);
    return scriptByInsertingBraveCompatBlock(braveCompatBlockForEnginePath(braveEnginePathInScript(result)),
                                             result);
}

// Undoes scriptByApplyingBraveCompat, so that callers see the plain --test-type whether or not the
// script was adapted.
QString VKAppScriptHelper::scriptForParsing(const QString& script)
{
    if (script.isNull())
        return {};
    QString result = scriptByRemovingBraveCompatBlock(script);
    result.replace(TestTypeVariable, TestTypeSwitch);
    result.replace(NoopSwitch, TestTypeSwitch);
    return result;
}
