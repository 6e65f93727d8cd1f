#include "IncludeCheck.h"

#include "ProductLayers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The top folders that hold no product source.
const QStringList NotProduct{u"tests"_s, u"bench"_s, u"docs"_s, u"scripts"_s, u"cmake"_s};

// The included file from the root, or nothing when the name leads out of the tree or to no
// file in it.
QString inTree(const QString& root, const QString& absolute)
{
    const QString relative = QDir(root).relativeFilePath(QDir::cleanPath(absolute));
    if (relative.startsWith(u"../"_s) || relative == u".."_s || !QFileInfo(absolute).isFile())
        return {};
    return relative;
}

} // namespace

QList<Include> includesOf(const QString& root, const QString& file)
{
    static const QRegularExpression pattern(u"^\\s*#\\s*include\\s*([\"<])([^\">]+)[\">]"_s);
    QList<Include> found;
    QFile source(root + u'/' + file);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    const QString folder = QFileInfo(root + u'/' + file).absolutePath();
    int number = 0;
    while (!source.atEnd()) {
        ++number;
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(source.readLine()));
        if (!match.hasMatch())
            continue;
        const QString written = match.captured(2);
        // The compiler looks beside the including file first for a quoted name only; the root
        // is on every library's include path.
        QString target;
        if (match.captured(1) == u"\""_s)
            target = inTree(root, folder + u'/' + written);
        if (target.isEmpty())
            target = inTree(root, root + u'/' + written);
        if (!target.isEmpty())
            found.append({file, number, written, target});
    }
    return found;
}

QStringList productFiles(const QString& root)
{
    QStringList files;
    const QDir top(root);
    for (const QString& folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A build tree inside the source tree holds generated sources of every folder.
        if (NotProduct.contains(folder) || QFileInfo::exists(top.filePath(folder + u"/CMakeCache.txt"_s)))
            continue;
        QDirIterator it(top.filePath(folder), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(top.relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}

QStringList includeViolations(const QString& root)
{
    const QHash<QString, QSet<QString>> reachable = reachableFolders();
    QStringList violations;
    for (const QString& file : productFiles(root)) {
        const QString own = folderOfFile(file);
        if (!reachable.contains(own)) {
            violations.append(QString(file + u": the folder "_s + own +
                                      u" has no place in the layers; add it to the table"_s));
            continue;
        }
        for (const Include& include : includesOf(root, file)) {
            const QString target = folderOfFile(include.target);
            if (target != own && !reachable.value(own).contains(target))
                violations.append(u"%1:%2 includes %3 (%4): %5 must not reach %6"_s.arg(
                    include.file, QString::number(include.line), include.written, include.target, own,
                    target));
        }
    }
    return violations;
}
