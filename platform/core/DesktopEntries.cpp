#include "platform/core/DesktopEntries.h"

#include "platform/core/AbandonedTemporaries.h"
#include "platform/core/BuiltBeside.h"
#include "platform/core/DefaultHandlers.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/ToolRunner.h"

#include "platform/base/PosixFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString DatabaseTool = u"/usr/bin/update-desktop-database"_s;
const QString AppIDKey = u"X-Tessavine-AppID"_s;
const QString MimeTypeKey = u"MimeType"_s;
constexpr qint64 MaxEntryBytes = 64 * 1024;

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool isOurAppID(const QString& appID)
{
    if (appID.isEmpty() || appID.size() > 64)
        return false;
    for (const QChar c : appID) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-'))
            return false;
    }
    return true;
}

// A string value may hold any character but the line break; the backslash is the escape.
QString escapedValue(const QString& value)
{
    QString out = value;
    out.replace(u"\\"_s, u"\\\\"_s);
    return out;
}

QString unescapedValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else
            out += next;
    }
    return out;
}

// The keys of the [Desktop Entry] group of an entry's text.
std::map<QString, QString> keysOf(const QString& text)
{
    std::map<QString, QString> keys;
    bool inMainGroup = false;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'[')) {
            inMainGroup = line.trimmed() == u"[Desktop Entry]"_s;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals <= 0 || line.startsWith(u'#'))
            continue;
        keys.emplace(line.left(equals).trimmed(), unescapedValue(line.mid(equals + 1).trimmed()));
    }
    return keys;
}

// The keys of an entry file; none when it cannot be read.
std::map<QString, QString> readKeys(const QString& path)
{
    bool ok = false;
    const QString text = QString::fromUtf8(FileUtils::readCapped(path, MaxEntryBytes, &ok));
    return ok ? keysOf(text) : std::map<QString, QString>{};
}

// The desktop's database is only the cache of which entries open which MIME types: an entry
// without a MimeType key has nothing to add to it or take from it, and running the tool costs
// a process start and a read of every entry.
bool declaresMimeTypes(const std::map<QString, QString>& keys)
{
    return keys.count(MimeTypeKey) != 0;
}

void refreshDatabase()
{
    if (QFileInfo(DatabaseTool).isExecutable())
        ToolRunner::run(DatabaseTool, {DesktopEntries::applicationsFolder()});
}

QStringList mimeTypesOf(const std::map<QString, QString>& keys)
{
    const auto types = keys.find(MimeTypeKey);
    return types == keys.end() ? QStringList() : types->second.split(u';', Qt::SkipEmptyParts);
}

// Where the icons of one size go, below our own folder of the desktop's icon theme.
QString iconFolder(int size)
{
    return u"%1/icons/hicolor/%2x%2/apps"_s.arg(Paths::applicationSupport()).arg(size);
}

// Where the link leads, as it names it; empty when it is no link.
QString linkTarget(const QString& link)
{
    return QFile::decodeName(
        QByteArray::fromStdString(PosixFiles::readLink(QFile::encodeName(link).toStdString())));
}

// Points the app's launcher link at the executable in one step: the new link is made beside
// it and renamed over the old, so a desktop that starts the app meanwhile finds one or the
// other. A link already there is left as it is.
bool pointLauncher(const QString& appID, const QString& executable)
{
    const QString link = DesktopEntries::launcherPath(appID);
    if (linkTarget(link) == executable)
        return true;
    if (!FileUtils::ensureDirectory(DesktopEntries::launchersFolder()))
        return false;
    const QString temporary = BuiltBeside::placeFor(link, BuiltBeside::Purpose::Building);
    if (!FileUtils::createSymbolicLink(temporary, executable))
        return false;
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(link).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

QString DesktopEntries::filePrefix()
{
    return u"tessavine-"_s;
}

QString DesktopEntries::applicationsFolder()
{
    return Paths::applicationSupport() + u"/applications"_s;
}

QString DesktopEntries::entryPath(const QString& appID)
{
    return applicationsFolder() + u'/' + filePrefix() + appID + u".desktop"_s;
}

QString DesktopEntries::iconName(const QString& appID)
{
    return filePrefix() + appID;
}

QString DesktopEntries::windowClass(const QString& appID)
{
    return filePrefix() + appID;
}

QString DesktopEntries::browserMimeTypes()
{
    return u"x-scheme-handler/http;x-scheme-handler/https;text/html;"_s;
}

QString DesktopEntries::iconPath(const QString& appID, int size)
{
    return iconFolder(size) + u'/' + iconName(appID) + u".png"_s;
}

QString DesktopEntries::launchersFolder()
{
    return Paths::applicationSupport() + u"/Tessavine/Launchers"_s;
}

QString DesktopEntries::launcherPath(const QString& appID)
{
    return launchersFolder() + u'/' + appID;
}

QString DesktopEntries::execProgram(const QString& program)
{
    // Launchers that split Exec at blanks themselves, as xdg-open does where no desktop is
    // named, undo no quoting: a program that needs none is written bare.
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`%"_s;
    for (const QChar c : program) {
        if (reserved.contains(c))
            return quotedExecArgument(program);
    }
    return program;
}

QString DesktopEntries::quotedExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        // A lone "%" would start a field code that the launching desktop fills in.
        if (c == u'%')
            quoted += u'%';
    }
    return escapedValue(u'"' + quoted + u'"');
}

std::optional<QString> DesktopEntries::entryText(const Entry& entry)
{
    if (!isOurAppID(entry.appID) || entry.name.trimmed().isEmpty() || hasControlCharacter(entry.name) ||
        !QDir::isAbsolutePath(entry.executable) || hasControlCharacter(entry.executable) ||
        hasControlCharacter(entry.startupWMClass))
        return std::nullopt;
    const QString launcher = launcherPath(entry.appID);
    if (hasControlCharacter(launcher))
        return std::nullopt;

    QString text = u"[Desktop Entry]\nType=Application\n"_s;
    text += u"Name="_s + escapedValue(entry.name) + u'\n';
    // The launcher program hands the link to the app's script; a plain start gets none.
    text += u"Exec="_s + execProgram(launcher) + (entry.registersAsBrowser ? u" %u"_s : QString()) + u'\n';
    // The program Exec starts: a link whose app has gone leads nowhere, and the desktop then
    // hides the entry.
    text += u"TryExec="_s + escapedValue(launcher) + u'\n';
    if (entry.hasIcon)
        text += u"Icon="_s + iconName(entry.appID) + u'\n';
    if (entry.registersAsBrowser) {
        text += u"Categories=Network;WebBrowser;\n"_s;
        text += MimeTypeKey + u'=' + browserMimeTypes() + u'\n';
    }
    if (!entry.startupWMClass.isEmpty())
        text += u"StartupWMClass="_s + escapedValue(entry.startupWMClass) + u'\n';
    text += u"Terminal=false\n"_s;
    text += AppIDKey + u'=' + entry.appID + u'\n';
    return text;
}

bool DesktopEntries::namesIcon(const IconPngs& icons)
{
    return std::any_of(IconSizes.begin(), IconSizes.end(), [&](int size) { return icons.count(size) != 0; });
}

bool DesktopEntries::write(Entry entry, const IconPngs& icons, QString* error)
{
    entry.hasIcon = namesIcon(icons);
    const std::optional<QString> text = entryText(entry);
    if (!text) {
        Log::nslog(u"A desktop entry was refused: its name, executable or appID cannot be written safely."_s);
        if (error)
            *error = u"The desktop entry cannot be written safely."_s;
        return false;
    }

    // The files are derived from the bundle and written anew by every edit and rebuild: atomic,
    // so no reader sees half a file, but without waiting for the disk.
    for (const int size : IconSizes) {
        const QString path = iconPath(entry.appID, size);
        const auto icon = icons.find(size);
        if (icon == icons.end()) {
            QFile::remove(path);
            continue;
        }
        Error failure;
        if (!FileUtils::ensureDirectory(QFileInfo(path).path()) ||
            !FileUtils::writeAtomicallyWithoutSync(path, icon->second, &failure)) {
            if (error)
                *error = u"The icon could not be written to %1."_s.arg(path);
            return false;
        }
    }

    // The entry's program before the entry, as its icons: an entry that is there can start its app.
    if (!pointLauncher(entry.appID, entry.executable)) {
        if (error)
            *error = u"The app's launcher link could not be written to %1."_s.arg(launcherPath(entry.appID));
        return false;
    }

    Error failure;
    const QString path = entryPath(entry.appID);
    const QByteArray bytes = text->toUtf8();
    const QStringList newTypes = mimeTypesOf(keysOf(*text));
    const QStringList oldTypes = mimeTypesOf(readKeys(path));
    // An entry replaced by one without MIME types still has its types to take out of the cache.
    const bool changesMimeTypes = !newTypes.isEmpty() || !oldTypes.isEmpty();
    std::map<QString, QString> defaultsBefore;
    // Without the tool (or its answer) the defaults cannot be kept: the refresh would make the
    // entry the fallback default of every type nobody chose for, the very thing the reading
    // is for. The entry then stays out of the database, and the desktop takes it from there.
    // Looked up once: the search walks every folder of the PATH.
    const QString tool = newTypes.isEmpty() ? QString() : DefaultHandlers::tool();
    bool defaultsKnown = newTypes.isEmpty() || !tool.isEmpty();
    for (const QString& type : newTypes) {
        if (oldTypes.contains(type))
            continue;
        const std::optional<QString> handler = DefaultHandlers::current(tool, type);
        defaultsKnown = defaultsKnown && handler.has_value();
        defaultsBefore[type] = handler.value_or(QString());
    }
    if (!FileUtils::ensureDirectory(applicationsFolder()) ||
        !FileUtils::writeAtomicallyWithoutSync(path, bytes, &failure)) {
        if (error)
            *error = u"The desktop entry could not be written to %1."_s.arg(path);
        return false;
    }
    if (changesMimeTypes && !defaultsKnown) {
        Log::nslog(u"The desktop database was not refreshed for %1: the default handlers of its types "
                   "could not be read (is xdg-mime installed?)."_s.arg(QFileInfo(path).fileName()));
    } else if (changesMimeTypes) {
        refreshDatabase();
        DefaultHandlers::keep(tool, defaultsBefore, QFileInfo(path).fileName());
    }
    // An app that is no browser any more has no %u to take a link with: no default may send
    // links there. (A browser's entry that loses types the desktop's settings added to it, as
    // they do when the user makes it the default browser, still takes every link.)
    if (!oldTypes.isEmpty() && newTypes.isEmpty())
        releaseDefaults(entry.appID);
    return true;
}

bool DesktopEntries::isWritten(const Entry& entry, const std::optional<QDateTime>& notBefore)
{
    const std::optional<QString> text = entryText(entry);
    const QString path = entryPath(entry.appID);
    bool ok = false;
    if (!text || FileUtils::readCapped(path, MaxEntryBytes, &ok) != text->toUtf8() || !ok)
        return false;
    if (notBefore && QFileInfo(path).lastModified() < *notBefore)
        return false;
    if (linkTarget(launcherPath(entry.appID)) != entry.executable)
        return false;
    return !entry.hasIcon || QFileInfo(iconPath(entry.appID, IconSizes.front())).isFile();
}

void DesktopEntries::removeAbandonedTemporaries()
{
    static const QRegularExpression ours(
        u"^%1[0-9A-Za-z-]{1,64}\\.(desktop|png)$"_s.arg(QRegularExpression::escape(filePrefix())));
    AbandonedTemporaries::removeIn(applicationsFolder(), ours);
    for (const int size : IconSizes)
        AbandonedTemporaries::removeIn(iconFolder(size), ours);
    BuiltBeside::removeAbandonedBuilds(launchersFolder());
}

bool DesktopEntries::remove(const QString& appID)
{
    bool mimeTypesRemoved = false;
    const bool removed = removeFiles(appID, &mimeTypesRemoved);
    if (mimeTypesRemoved)
        refreshDatabase();
    return removed;
}

bool DesktopEntries::removeFiles(const QString& appID, bool* mimeTypesRemoved)
{
    if (!isOurAppID(appID))
        return false;
    bool removed = true;
    for (const int size : IconSizes) {
        const QString path = iconPath(appID, size);
        if (QFileInfo::exists(path))
            removed = QFile::remove(path) && removed;
    }
    const QString link = launcherPath(appID);
    if (QFileInfo(link).isSymLink())
        removed = QFile::remove(link) && removed;
    const QString path = entryPath(appID);
    if (QFileInfo::exists(path)) {
        const bool hadMimeTypes = declaresMimeTypes(readKeys(path));
        const bool entryRemoved = QFile::remove(path);
        removed = entryRemoved && removed;
        if (entryRemoved && hadMimeTypes)
            *mimeTypesRemoved = true;
    }
    // Whether this call took the entry away or an earlier one did: no default may name an
    // entry that is not there.
    if (!QFileInfo::exists(path))
        releaseDefaults(appID);
    return removed;
}

void DesktopEntries::releaseDefaults(const QString& appID)
{
    DefaultHandlers::release(QFileInfo(entryPath(appID)).fileName());
}

QStringList DesktopEntries::removeStale(const QSet<QString>& keptAppIDs)
{
    QStringList removed;
    bool anyMimeTypesRemoved = false;
    const QStringList names =
        QDir(applicationsFolder())
            .entryList({filePrefix() + u"*.desktop"_s}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = applicationsFolder() + u'/' + name;
        const std::map<QString, QString> keys = readKeys(path);
        const auto appID = keys.find(AppIDKey);
        const auto executable = keys.find(u"TryExec"_s);
        // Only an entry whose name and contents both say it is ours, and whose executable is
        // known, can be judged stale.
        if (appID == keys.end() || executable == keys.end() || !isOurAppID(appID->second) ||
            entryPath(appID->second) != path || executable->second.isEmpty() ||
            keptAppIDs.contains(appID->second))
            continue;
        // Through the launcher link to the app's executable (an entry of an earlier form names
        // the executable itself).
        if (QFileInfo::exists(executable->second))
            continue;
        if (removeFiles(appID->second, &anyMimeTypesRemoved))
            removed << appID->second;
    }
    // A link whose entry never came (a writer killed between the two) and whose app has gone.
    const QStringList links = QDir(launchersFolder()).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString& appID : links) {
        const QString link = launcherPath(appID);
        if (isOurAppID(appID) && !keptAppIDs.contains(appID) && QFileInfo(link).isSymLink() &&
            !QFileInfo::exists(link) && !QFileInfo::exists(entryPath(appID)))
            QFile::remove(link);
    }
    // One refresh of the desktop's database for all of them.
    if (anyMimeTypesRemoved)
        refreshDatabase();
    return removed;
}
