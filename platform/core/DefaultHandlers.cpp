#include "platform/core/DefaultHandlers.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/ToolRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MaxListBytes = 1024 * 1024;
const QString ToolName = u"xdg-mime"_s;
const QString DefaultsGroup = u"[Default Applications]"_s;
const QString ListName = u"mimeapps.list"_s;

// One line of a [Default Applications] group: the type it chooses for and its handlers, the
// first installed of which is the default.
struct DefaultLine
{
    qsizetype index;
    QString type;
    QStringList handlers;
    bool endsWithSeparator;
};

// A list's lines as bytes: the lines that are not rewritten go back exactly as they were, in
// whatever encoding the user's editor gave them.
using ListLines = QList<QByteArray>;

std::vector<DefaultLine> defaultLines(const ListLines& lines)
{
    std::vector<DefaultLine> found;
    bool inDefaults = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.startsWith(u'[')) {
            inDefaults = line == DefaultsGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inDefaults || line.startsWith(u'#') || equals <= 0)
            continue;
        const QString value = line.mid(equals + 1).trimmed();
        QStringList handlers;
        for (const QString& part : value.split(u';', Qt::SkipEmptyParts)) {
            const QString handler = part.trimmed();
            if (!handler.isEmpty())
                handlers << handler;
        }
        found.push_back({i, line.left(equals).trimmed(), handlers, value.endsWith(u';')});
    }
    return found;
}

// The file's lines as they are (joined again with line feeds, the file comes back unchanged);
// ok is false when it cannot be read.
ListLines readLines(const QString& path, bool* ok)
{
    return FileUtils::readCapped(path, MaxListBytes, ok).split('\n');
}

// Writes a list of the user's whole and atomically; through a link to the file it leads to, so
// a list kept elsewhere (with the user's other settings) stays there and stays linked.
void writeLines(const QString& path, const ListLines& lines)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    Error failure;
    if (target.isEmpty() || !FileUtils::writeAtomically(target, lines.join('\n'), &failure))
        Log::nslog(
            u"The default handlers in %1 could not be changed: %2"_s.arg(path, failure.localizedDescription));
}

// The folders of the user's lists: the settings folder, and the applications folder where
// earlier desktops kept them.
QStringList userListFolders()
{
    return {Paths::preferences(), Paths::applicationSupport() + u"/applications"_s};
}

// The lists the desktop reads now, in its order: the current desktops' own before the common.
QStringList currentUserLists()
{
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << desktop.toLower() + u'-' + ListName;
    desktops << ListName;
    QStringList lists;
    for (const QString& folder : userListFolders()) {
        for (const QString& name : desktops)
            lists << folder + u'/' + name;
    }
    return lists;
}

// Every list of the user's, also those of the desktops that do not run now: an entry that has
// gone must be named by none of them when the user next logs in to another desktop.
QStringList allUserLists()
{
    QStringList lists;
    for (const QString& folder : userListFolders()) {
        for (const QString& name : QDir(folder).entryList({ListName, u"*-"_s + ListName}, QDir::Files))
            lists << folder + u'/' + name;
    }
    return lists;
}

std::map<QString, QString> keptDefaults()
{
    bool ok = false;
    const ListLines lines = readLines(DefaultHandlers::keptDefaultsPath(), &ok);
    std::map<QString, QString> kept;
    if (!ok)
        return kept;
    for (const DefaultLine& line : defaultLines(lines)) {
        if (!line.handlers.isEmpty())
            kept.emplace(line.type, line.handlers.first());
    }
    return kept;
}

void writeKeptDefaults(const std::map<QString, QString>& kept)
{
    const QString path = DefaultHandlers::keptDefaultsPath();
    if (kept.empty()) {
        QFile::remove(path);
        return;
    }
    QStringList lines{DefaultsGroup};
    for (const auto& [type, handler] : kept)
        lines << type + u'=' + handler;
    lines << QString();
    Error failure;
    if (!FileUtils::ensureDirectory(QFileInfo(path).path()) ||
        !FileUtils::writeAtomically(path, lines.join(u'\n').toUtf8(), &failure))
        Log::nslog(u"The kept default handlers could not be written to %1: %2"_s.arg(
            path, failure.localizedDescription));
}

// Takes the entry out of the defaults of one list's lines: a line that named only it gets the
// kept default of its type, or goes. False when no default named it.
bool releaseIn(ListLines& lines, const QString& entryFileName, const std::map<QString, QString>& kept)
{
    std::vector<qsizetype> emptied;
    bool changed = false;
    for (const DefaultLine& line : defaultLines(lines)) {
        if (!line.handlers.contains(entryFileName))
            continue;
        changed = true;
        QStringList rest = line.handlers;
        rest.removeAll(entryFileName);
        const auto keptDefault = kept.find(line.type);
        if (rest.isEmpty() && keptDefault != kept.end())
            rest << keptDefault->second;
        if (rest.isEmpty())
            emptied.push_back(line.index);
        else
            lines[line.index] =
                (line.type + u'=' + rest.join(u';') + (line.endsWithSeparator ? u";"_s : QString())).toUtf8();
    }
    for (auto index = emptied.rbegin(); index != emptied.rend(); ++index)
        lines.removeAt(*index);
    return changed;
}

} // namespace

QString DefaultHandlers::tool()
{
    return QStandardPaths::findExecutable(ToolName);
}

std::optional<QString> DefaultHandlers::current(const QString& tool, const QString& type)
{
    if (tool.isEmpty())
        return std::nullopt;
    const ToolResult result = ToolRunner::run(tool, {u"query"_s, u"default"_s, type});
    if (!result.succeeded())
        return std::nullopt;
    return QString::fromUtf8(result.standardOutput).trimmed();
}

bool DefaultHandlers::isChosenByUser(const QString& type)
{
    for (const QString& path : currentUserLists()) {
        bool ok = false;
        const ListLines lines = readLines(path, &ok);
        if (!ok)
            continue;
        for (const DefaultLine& line : defaultLines(lines)) {
            if (line.type == type && !line.handlers.isEmpty())
                return true;
        }
    }
    return false;
}

// A type that no one chose a default for falls back to the first handler the desktop's
// database lists, and it lists the user's own entries first: a new entry would become the
// default browser just by being there. Whatever was the default before stays it, now written
// down as the user's choice. The tool's answer is no choice where the user's own line names an
// entry that is not installed (it answers with the first handler then, maybe one of ours):
// the user's line decides that.
void DefaultHandlers::keep(const QString& tool, const std::map<QString, QString>& before,
                           const QString& entryFileName)
{
    std::map<QString, QString> kept = keptDefaults();
    bool remembered = false;
    for (const auto& [type, handler] : before) {
        if (handler.isEmpty() || handler == entryFileName || isChosenByUser(type) ||
            current(tool, type) != entryFileName)
            continue;
        if (!ToolRunner::run(tool, {u"default"_s, handler, type}).succeeded()) {
            Log::nslog(u"The default handler of %1 could not be kept: %2"_s.arg(type, handler));
            continue;
        }
        kept[type] = handler;
        remembered = true;
    }
    if (remembered)
        writeKeptDefaults(kept);
}

void DefaultHandlers::release(const QString& entryFileName)
{
    std::map<QString, QString> kept = keptDefaults();
    // A default kept while this entry was the default no one had chosen is no default any more.
    const size_t forgotten =
        std::erase_if(kept, [&](const auto& item) { return item.second == entryFileName; });
    for (const QString& path : allUserLists()) {
        bool ok = false;
        ListLines lines = readLines(path, &ok);
        if (ok && releaseIn(lines, entryFileName, kept))
            writeLines(path, lines);
    }
    if (forgotten != 0)
        writeKeptDefaults(kept);
}

QString DefaultHandlers::keptDefaultsPath()
{
    return Paths::applicationSupport() + u"/Tessavine/KeptDefaults.list"_s;
}
