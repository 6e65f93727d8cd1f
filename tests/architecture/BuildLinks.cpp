/*
 * Compares three accounts of how the product's targets link: the build's list, the table in the
 * architecture document and the layers. parseTargetLinks turns the build's text into records, and
 * both checks take those records. mapMismatches matches table rows to records and then looks for
 * records that no row described, while layerMismatches follows links from target to target and
 * holds the folders it meets against the layers. Both return one message per disagreement, so an
 * empty list means that none was found.
 */
#include "BuildLinks.h"

#include "ProductLayers.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Takes the text between each pair of backticks and drops the rest, so "`a`, `b` and c" yields a
// and b.
QStringList namesIn(const QString& text)
{
    static const QRegularExpression quoted(u"`([^`]+)`"_s);
    QStringList names;
    for (const QRegularExpressionMatch& match : quoted.globalMatch(text))
        names.append(match.captured(1));
    return names;
}

struct MapRow
{
    int line = 0;
    QString folder;
    QStringList targets;
    QString links;
};

// The rows of the table below the "## Map" heading.
QList<MapRow> mapRows(const QString& mapText)
{
    QList<MapRow> rows;
    const QStringList lines = mapText.split(u'\n');
    bool inMap = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(u"## "_s)) {
            inMap = line.trimmed() == u"## Map"_s;
            continue;
        }
        if (!inMap || !line.startsWith(u"| `"_s))
            continue;
        // The leading bar makes cells[0] empty: "| `ui/kit/` | `kit` | `base` |" splits into five
        // cells, with the folder in 1, the targets in 2 and the links in 3.
        const QStringList cells = line.split(u'|');
        if (cells.size() < 5)
            continue;
        const QStringList folder = namesIn(cells[1]);
        if (folder.isEmpty())
            continue;
        QString name = folder.first();
        // A trailing slash is cut so that `ui/kit/` equals a record's `ui/kit`.
        if (name.endsWith(u'/'))
            name.chop(1);
        rows.append({int(i + 1), name, namesIn(cells[2]), cells[3]});
    }
    return rows;
}

QString listed(QStringList names)
{
    names.sort();
    return names.isEmpty() ? u"nothing"_s : names.join(u", "_s);
}

QStringList difference(const QStringList& wanted, const QStringList& given)
{
    QStringList missing;
    for (const QString& name : wanted) {
        if (!given.contains(name))
            missing.append(name);
    }
    return missing;
}

// "<what>: the map says <given>, the build <wanted>" when the two lists differ as sets.
void compare(QStringList& mismatches, const QString& what, const QStringList& given,
             const QStringList& wanted)
{
    if (!difference(wanted, given).isEmpty() || !difference(given, wanted).isEmpty())
        mismatches.append(u"%1: the map says %2, the build %3"_s.arg(what, listed(given), listed(wanted)));
}

} // namespace

QList<TargetLinks> parseTargetLinks(const QString& text)
{
    QList<TargetLinks> links;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Empty fields are kept here, so a target without links, "ui/kit|kit|STATIC_LIBRARY||",
        // still has five; a line with another number of fields is dropped.
        const QStringList fields = line.split(u'|');
        if (fields.size() != 5)
            continue;
        links.append({fields[0], fields[1], fields[2] == u"EXECUTABLE"_s,
                      fields[3].split(u';', Qt::SkipEmptyParts), fields[4].split(u';', Qt::SkipEmptyParts)});
    }
    return links;
}

QStringList mapMismatches(const QString& mapText, const QList<TargetLinks>& links)
{
    QStringList mismatches;
    QSet<QString> described;
    for (const MapRow& row : mapRows(mapText)) {
        const TargetLinks* target = nullptr;
        // The row's own order of names decides, not that of the links: the first name that the
        // row's folder builds wins, and later ones are ignored.
        for (const QString& name : row.targets) {
            for (const TargetLinks& candidate : links) {
                if (!target && candidate.folder == row.folder && candidate.target == name)
                    target = &candidate;
            }
        }
        if (!target)
            continue;
        described.insert(target->target);
        const QString where =
            u"docs/architecture.md:%1 (%2)"_s.arg(QString::number(row.line), target->target);
        // Without the mark indexOf gives -1, and left(-1) returns the whole text, so all names
        // count as public; the private side needs its own test because mid(-1) would return
        // everything again.
        const qsizetype privateMark = row.links.indexOf(u"private:"_s);
        const QStringList publicNames = namesIn(row.links.left(privateMark));
        const QStringList privateNames =
            privateMark < 0 ? QStringList() : namesIn(row.links.mid(privateMark));
        if (target->program) {
            compare(mismatches, where + u" links"_s, publicNames + privateNames,
                    target->publicLinks + target->privateLinks);
        } else {
            compare(mismatches, where + u" links"_s, publicNames, target->publicLinks);
            compare(mismatches, where + u" links privately"_s, privateNames, target->privateLinks);
        }
    }
    QSet<QString> foldersWithLibrary;
    for (const TargetLinks& target : links) {
        if (!target.program)
            foldersWithLibrary.insert(target.folder);
    }
    for (const TargetLinks& target : links) {
        const bool needsRow = !target.program || !foldersWithLibrary.contains(target.folder);
        // described holds targets, not folders, so a row that covers one library of a folder
        // leaves a second one there still reported.
        if (needsRow && !described.contains(target.target))
            mismatches.append(
                u"docs/architecture.md has no row for %1 of %2"_s.arg(target.target, target.folder));
    }
    return mismatches;
}

QStringList layerMismatches(const QList<TargetLinks>& links)
{
    QHash<QString, QString> folderOfTarget;
    for (const TargetLinks& target : links)
        folderOfTarget.insert(target.target, libraryFolder(target.folder));
    // The folders each folder's targets link, directly or through other targets.
    QHash<QString, QStringList> linkedTargets;
    for (const TargetLinks& target : links)
        linkedTargets[target.target] = target.publicLinks + target.privateLinks;
    const QHash<QString, QSet<QString>> beneath = reachableFolders();
    QStringList mismatches;
    QHash<QString, QSet<QString>> linkedFolders;
    for (const TargetLinks& target : links) {
        const QString own = folderOfTarget.value(target.target);
        if (!beneath.contains(own)) {
            mismatches.append(u"%1 of %2: the folder has no place in the layers"_s.arg(target.target, own));
            continue;
        }
        // A walk over the links with an explicit stack. seen ends it on diamonds and cycles, and
        // names that the build's list lacks, such as outside libraries, are passed over. With a
        // linking b and b linking c, the folders of both b and c are added to a's.
        QSet<QString> seen;
        QStringList pending = linkedTargets.value(target.target);
        while (!pending.isEmpty()) {
            const QString next = pending.takeLast();
            if (seen.contains(next) || !folderOfTarget.contains(next))
                continue;
            seen.insert(next);
            linkedFolders[own].insert(folderOfTarget.value(next));
            pending += linkedTargets.value(next);
        }
        // Only direct links are judged here, as an indirect one is judged with the target that
        // makes it. An empty folder means a name outside the list.
        for (const QString& linked : linkedTargets.value(target.target)) {
            const QString folder = folderOfTarget.value(linked);
            if (!folder.isEmpty() && folder != own && !beneath.value(own).contains(folder))
                mismatches.append(
                    u"%1 links %2 of %3, which is not beneath %4"_s.arg(target.target, linked, folder, own));
        }
    }
    const QStringList built = folderOfTarget.values();
    for (const Layer& layer : productLayers()) {
        if (!built.contains(layer.folder))
            continue; // a folder of sources only, or one this list does not cover
        // linkedFolders gathers the links of all targets in a folder, so one target that reaches
        // the used folder is enough.
        for (const QString& use : layer.uses) {
            if (!linkedFolders.value(layer.folder).contains(use))
                mismatches.append(
                    u"the layers put %1 on %2, which no target of %1 links"_s.arg(layer.folder, use));
        }
    }
    return mismatches;
}
