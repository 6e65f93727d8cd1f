#include "LauncherReader.h"

#include "BrowserKind.h"
#include "VKAppTracker.h"

#include "platform/base/LauncherScript.h"
#include "platform/core/FileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

QString unescaped(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        result += value.at(i);
    }
    return result;
}

// The engine-builder line: `sh ./createEngine.sh "<app>" "$PWD" "<engine app>" "<display
// name>" ...`, the engine app and the display name captured as written (escaped).
QRegularExpressionMatch engineBuilderLine(const QString& launcherText)
{
    // Quoted arguments are read with their backslash escapes, so that an app name holding
    // an escaped quote does not shift the arguments.
    static const QRegularExpression pattern(
        uR"re(sh \./createEngine\.sh "(?:[^"\\\n]|\\.)*" "(?:[^"\\\n]|\\.)*" "((?:[^"\\\n]|\\.)*)" "((?:[^"\\\n]|\\.)*)")re"_s);
    return pattern.match(launcherText);
}

} // namespace

QString LauncherReader::scriptPath(const QString& bundlePath)
{
    return bundlePath + u"/Contents/Resources/script"_s;
}

QString LauncherReader::executableName(const QString& bundlePath)
{
    // A file being rewritten in place (an older app's launcher is its executable) has its
    // temporary ".<name>.<random>" beside it for a moment, or for good when its writer was
    // killed; that is never the name the app runs under.
    static const QRegularExpression temporary(u"^\\.(.+)\\.[0-9a-z]{1,13}$"_s);
    const QStringList entries =
        QDir(bundlePath + u"/Contents/MacOS"_s)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = temporary.match(entry);
        if (!match.hasMatch() || !entries.contains(match.captured(1)))
            return entry;
    }
    return {};
}

QString LauncherReader::appIDInText(const QString& launcherText)
{
    // The launcher program and the helper read the same line; only identifiers of the form
    // the registry makes become file names and records here.
    const QString appID = QString::fromStdString(LauncherScript::appIDOf(launcherText.toStdString()));
    return VKAppTracker::isValidAppID(appID) ? appID : QString();
}

QString LauncherReader::appID(const QString& bundlePath)
{
    const QString text = launcherText(bundlePath, executableName(bundlePath));
    return text.isNull() ? QString() : appIDInText(text);
}

QString LauncherReader::readText(const QString& path, qint64 maxBytes)
{
    bool ok = false;
    const QByteArray bytes = FileUtils::readCapped(path, maxBytes, &ok);
    if (!ok)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    // An empty file is still a readable launcher; keep it apart from "no launcher".
    if (text.isNull())
        text = u""_s;
    return text;
}

QString LauncherReader::scriptText(const QString& bundlePath)
{
    return readText(scriptPath(bundlePath));
}

QString LauncherReader::launcherText(const QString& bundlePath, const QString& executableName)
{
    const QString script = scriptPath(bundlePath);
    if (QFileInfo::exists(script))
        return readText(script);
    if (executableName.isEmpty() || executableName.contains(QLatin1Char('/')))
        return {};
    return readText(bundlePath + u"/Contents/MacOS/"_s + executableName);
}

bool LauncherReader::hasIncognitoSwitch(const QString& launcherText)
{
    static const QRegularExpression pattern(uR"((^|[\s"])--incognito($|[\s"]))"_s);
    return pattern.match(launcherText).hasMatch();
}

QString LauncherReader::markerLineValue(const QString& launcherText, const QString& marker)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = launcherText.indexOf(marker, from);
        if (at < 0)
            return {};
        const qsizetype end = launcherText.indexOf(QLatin1Char('\n'), at);
        if (at == 0 || launcherText.at(at - 1) == QLatin1Char('\n')) {
            if (end < 0)
                return {};
            const qsizetype start = at + marker.size();
            QString value = launcherText.mid(start, end - start);
            // An empty value is still a value: keep it apart from "no such line".
            if (value.isNull())
                value = u""_s;
            return value;
        }
        if (end < 0)
            return {};
        from = end + 1;
    }
}

QString LauncherReader::engineDisplayName(const QString& launcherText)
{
    const QRegularExpressionMatch match = engineBuilderLine(launcherText);
    if (!match.hasMatch())
        return {};
    return unescaped(match.captured(2));
}

QString LauncherReader::engineProgram(const QString& launcherText, const QString& bundlePath)
{
    const QRegularExpressionMatch match = engineBuilderLine(launcherText);
    if (!match.hasMatch())
        return {};
    // The shell would expand a "$" or a backquote left unescaped; what it makes of them is
    // not known here. The writers escape both.
    static const QRegularExpression expansion(uR"re((?:^|[^\\])(?:\\\\)*[$`])re"_s);
    const QString engineApp = match.captured(1);
    const QString displayName = match.captured(2);
    if (engineApp.contains(expansion) || displayName.contains(expansion))
        return {};
    // createEngine.sh runs in Contents/Resources and takes a relative engine app from there.
    QString program = unescaped(engineApp) + u"/Contents/MacOS/"_s + unescaped(displayName);
    if (!program.startsWith(QLatin1Char('/')))
        program = bundlePath + u"/Contents/Resources/"_s + program;
    return program;
}

bool LauncherReader::browserIsMissing(const QString& bundlePath, const ExecutableTest& isExecutable)
{
    const ExecutableTest executable = isExecutable ? isExecutable : FileUtils::isExecutableFile;
    const QString program = engineProgram(launcherText(bundlePath, executableName(bundlePath)), bundlePath);
    if (program.isEmpty() || executable(program))
        return false;
    // The folders that present installed browsers are made at start-up; a browser installed
    // since has a program of its own but no folder yet, and is not missing.
    for (const BrowserKindInfo& kind : BrowserKinds::all())
        if (program == kind.defaultExecutable())
            return !executable(kind.linuxBinary);
    return true;
}

QString LauncherReader::browserToken(const QString& launcherText)
{
    const QString displayName = engineDisplayName(launcherText);
    if (const BrowserKindInfo* kind = BrowserKinds::forDisplayName(displayName))
        return kind->token;
    static const std::pair<const char*, const char*> words[] = {
        {"Brave", "brave"}, {"Canary", "canary"},     {"Edge", "edge"},
        {"Opera", "opera"}, {"Chromium", "chromium"}, {"Chrome", "chrome"},
    };
    for (const auto& [word, token] : words) {
        if (launcherText.contains(QLatin1String(word)))
            return QString::fromLatin1(token);
    }
    return {};
}
