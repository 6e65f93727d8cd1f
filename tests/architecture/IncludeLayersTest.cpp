// Dependencies point one way: every folder of the product includes only its own headers and
// those of the folders beneath it. The table is the map of docs/architecture.md; a folder that
// is not in it fails the test until it is given its place.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Layer
{
    QString folder;
    QStringList uses; // the folders right beneath it; what those use is reachable too
};

const QList<Layer>& layers()
{
    static const QList<Layer> table{
        {u"platform/base"_s, {}},
        {u"platform/core"_s, {u"platform/base"_s}},
        {u"platform/gui"_s, {u"platform/core"_s}},
        {u"platform/widgets"_s, {u"platform/gui"_s}},
        {u"engine"_s, {u"platform/gui"_s}},
        {u"companions/channel"_s, {u"platform/core"_s}},
        {u"companions/host"_s, {u"companions/channel"_s}},
        {u"companions/helper"_s, {u"companions/channel"_s}},
        {u"companions/inner"_s, {u"platform/core"_s}},
        {u"companions/launcher"_s, {u"platform/base"_s}},
        {u"ui/analytics"_s, {u"platform/core"_s}},
        {u"ui/model"_s, {u"engine"_s}},
        {u"ui/kit"_s, {u"platform/widgets"_s, u"ui/analytics"_s}},
        {u"shell"_s, {u"engine"_s, u"ui/analytics"_s, u"platform/widgets"_s}},
        {u"ui/wizard/store"_s, {u"ui/model"_s, u"ui/analytics"_s}},
        {u"ui/home/store"_s, {u"ui/model"_s, u"ui/analytics"_s}},
        {u"ui/settings/store"_s, {u"ui/model"_s, u"ui/analytics"_s}},
        {u"ui/onboarding/store"_s, {u"ui/model"_s, u"ui/analytics"_s}},
        {u"ui/export/store"_s, {u"engine"_s}},
        {u"ui/classic/store"_s, {u"engine"_s}},
        {u"ui/settings"_s, {u"ui/settings/store"_s, u"ui/kit"_s}},
        {u"ui/wizard/views"_s, {u"ui/wizard/store"_s, u"ui/settings"_s, u"ui/kit"_s}},
        {u"ui/quickform"_s, {u"ui/wizard/views"_s}},
        {u"ui/suggestions"_s, {u"ui/wizard/views"_s, u"shell"_s}},
        {u"ui/home"_s,
         {u"ui/home/store"_s, u"ui/wizard/views"_s, u"ui/suggestions"_s, u"ui/settings"_s, u"shell"_s}},
        {u"ui/onboarding"_s, {u"ui/onboarding/store"_s, u"ui/home"_s, u"ui/wizard/views"_s, u"shell"_s}},
        {u"ui/export"_s, {u"ui/export/store"_s, u"ui/kit"_s}},
        {u"ui/classic"_s, {u"ui/classic/store"_s, u"ui/model"_s, u"ui/kit"_s, u"shell"_s}},
        {u"app"_s,
         {u"ui/home"_s, u"ui/onboarding"_s, u"ui/settings"_s, u"ui/wizard/views"_s, u"ui/quickform"_s,
          u"ui/suggestions"_s, u"ui/export"_s, u"ui/classic"_s, u"shell"_s}},
    };
    return table;
}

// Folders that are one library with another: the wizard's sheets are sources of its views.
QString libraryFolder(const QString& folder)
{
    return folder == u"ui/wizard/sheets"_s ? u"ui/wizard/views"_s : folder;
}

QHash<QString, QSet<QString>> reachableFolders()
{
    QHash<QString, QStringList> direct;
    for (const Layer& layer : layers())
        direct.insert(layer.folder, layer.uses);
    QHash<QString, QSet<QString>> reachable;
    for (const Layer& layer : layers()) {
        QSet<QString>& seen = reachable[layer.folder];
        QStringList pending = layer.uses;
        while (!pending.isEmpty()) {
            const QString next = pending.takeLast();
            if (seen.contains(next))
                continue;
            seen.insert(next);
            pending += direct.value(next);
        }
    }
    return reachable;
}

struct Include
{
    QString file;
    int line = 0;
    QString target;
};

// Every quoted include of a product file that names a path from the project root.
QList<Include> includesOf(const QString& root, const QString& file)
{
    static const QRegularExpression quoted(u"^\\s*#\\s*include\\s+\"([^\"]+)\""_s);
    QList<Include> found;
    QFile source(root + u'/' + file);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    int number = 0;
    while (!source.atEnd()) {
        ++number;
        const QRegularExpressionMatch match = quoted.match(QString::fromUtf8(source.readLine()));
        if (match.hasMatch() && match.captured(1).contains(u'/'))
            found.append({file, number, match.captured(1)});
    }
    return found;
}

QStringList productFiles(const QString& root)
{
    QStringList files;
    for (const QString& top : {u"platform"_s, u"engine"_s, u"companions"_s, u"shell"_s, u"ui"_s, u"app"_s}) {
        QDirIterator it(root + u'/' + top, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(root).relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}

QString folderOf(const QString& path)
{
    return libraryFolder(path.section(u'/', 0, -2));
}

TEST(IncludeLayers, TheTableHasNoCycle)
{
    const QHash<QString, QSet<QString>> reachable = reachableFolders();
    for (const Layer& layer : layers())
        EXPECT_FALSE(reachable.value(layer.folder).contains(layer.folder))
            << qPrintable(layer.folder) << " reaches itself through the folders beneath it";
}

TEST(IncludeLayers, NoFolderIncludesOneAboveIt)
{
    const QString root = QStringLiteral(TESSAVINE_SOURCE_DIR);
    const QHash<QString, QSet<QString>> reachable = reachableFolders();
    const QStringList files = productFiles(root);
    ASSERT_FALSE(files.isEmpty()) << "no source found under " << qPrintable(root);

    for (const QString& file : files) {
        const QString own = folderOf(file);
        if (!reachable.contains(own)) {
            ADD_FAILURE() << qPrintable(file) << ": the folder " << qPrintable(own)
                          << " has no place in the layers; add it to the table";
            continue;
        }
        for (const Include& include : includesOf(root, file)) {
            const QString target = folderOf(include.target);
            if (target == own || !QFileInfo::exists(root + u'/' + include.target))
                continue; // its own folder, or a generated or outside header
            EXPECT_TRUE(reachable.value(own).contains(target))
                << qPrintable(include.file) << ':' << include.line << " includes \""
                << qPrintable(include.target) << "\": " << qPrintable(own) << " must not reach "
                << qPrintable(target);
        }
    }
}

// The check sees a climbing include: a row of the table that does not reach a folder above it.
TEST(IncludeLayers, AClimbingIncludeIsSeen)
{
    const QHash<QString, QSet<QString>> reachable = reachableFolders();
    const struct
    {
        QString from;
        QString to;
        bool allowed;
    } cases[]{
        {u"ui/wizard/views"_s, u"ui/quickform"_s, false},
        {u"ui/quickform"_s, u"ui/wizard/views"_s, true},
        {u"ui/kit"_s, u"ui/model"_s, false},
        {u"engine"_s, u"shell"_s, false},
        {u"shell"_s, u"ui/home"_s, false},
        {u"app"_s, u"platform/base"_s, true},
        {u"companions/launcher"_s, u"platform/core"_s, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(reachable.value(row.from).contains(row.to), row.allowed)
            << qPrintable(row.from) << " -> " << qPrintable(row.to);
}

} // namespace
