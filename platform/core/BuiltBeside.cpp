/*
 * Hides items beside their final path under names that carry the writer's process id, and later
 * reads that id back to find items whose writer has died. The name is the only record kept. Its
 * format is shared by placeFor and the patterns in withFinalPlaces and abandonedIn, so these must
 * change together.
 */
#include "BuiltBeside.h"

#include "FileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace BuiltBeside {

namespace {

QString purposeText(Purpose purpose)
{
    return purpose == Purpose::Building ? u"building"_s : u"removing"_s;
}

bool processIsGone(qint64 pid)
{
    // kill() would take 0 or a negative id as a process group, so such ids, and the 0 that
    // toLongLong gives on overflow, count as gone; this process's own id counts as alive.
    if (pid <= 0 || pid == qint64(::getpid()))
        return pid <= 0;
    // Signal 0 only tests for existence. EPERM means the process runs under another user, so ESRCH
    // alone counts as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

QString placeFor(const QString& finalPath, Purpose purpose)
{
    const QFileInfo final(finalPath);
    return final.path() + u"/."_s + final.fileName() + QLatin1Char('.') + purposeText(purpose) +
           QLatin1Char('-') + QString::number(::getpid()) + QLatin1Char('-') +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

QString withFinalPlaces(const QString& text)
{
    // A place is a whole file name: it starts a path's part (or a quoted name) and ends the
    // part (or the name) with its random text.
    static const QRegularExpression place(
        uR"re((^|[/"“])\.([^/]+?)\.(?:building|removing)-[0-9]+-[0-9a-z]+(?=$|[/"”:\s]))re"_s);
    QString told = text;
    // The first group puts back the character before the name: "/x/.A.app.building-12-k3" becomes
    // "/x/A.app".
    return told.replace(place, u"\\1\\2"_s);
}

bool swapIn(const QString& built, const QString& finalPath, Error* error)
{
    return FileUtils::moveItem(built, finalPath, error);
}

QList<Leftover> abandonedIn(const QString& folder)
{
    static const QRegularExpression pattern(u"^\\.(.+)\\.(building|removing)-([0-9]+)-([0-9a-z]+)$"_s);
    QList<Leftover> leftovers;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = pattern.match(entry);
        if (!match.hasMatch() || !processIsGone(match.captured(3).toLongLong()))
            continue;
        leftovers.append(
            {folder + QLatin1Char('/') + entry, folder + QLatin1Char('/') + match.captured(1),
             match.captured(2) == QLatin1String("building") ? Purpose::Building : Purpose::Removing});
    }
    return leftovers;
}

void removeAbandonedBuilds(const QString& folder, const QString& finalName)
{
    // The list is complete before the first removal, so removing items does not disturb the folder
    // listing.
    for (const Leftover& leftover : abandonedIn(folder)) {
        if (leftover.purpose == Purpose::Building &&
            (finalName.isEmpty() || QFileInfo(leftover.finalPath).fileName() == finalName))
            FileUtils::removeItem(leftover.path);
    }
}

} // namespace BuiltBeside
