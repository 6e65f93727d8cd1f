/*
 * Keeps the allowed dependencies between the product's folders in one static table and answers
 * questions about it. A row names just the folders right beneath its own; reachableFolders()
 * follows the rows downwards to collect the indirect ones too. folderOfFile() turns a path into a
 * folder name the table knows, going through libraryFolder() because the sheets folder has no row
 * of its own and counts as the views folder.
 */
#include "ProductLayers.h"

using namespace Qt::StringLiterals;

const QList<Layer>& productLayers()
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
        {u"shell"_s, {u"engine"_s, u"ui/analytics"_s}},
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
        // Build tools use nothing of the product.
        {u"tools"_s, {}},
    };
    return table;
}

QString libraryFolder(const QString& folder)
{
    return folder == u"ui/wizard/sheets"_s ? u"ui/wizard/views"_s : folder;
}

QString folderOfFile(const QString& path)
{
    // Drops the last path section: ui/wizard/sheets/A.cpp gives ui/wizard/sheets, then
    // ui/wizard/views. A bare file name gives an empty string.
    return libraryFolder(path.section(u'/', 0, -2));
}

QHash<QString, QSet<QString>> reachableFolders()
{
    // Filled completely before the walk starts, so a row may use a folder that stands further down
    // the table.
    QHash<QString, QStringList> direct;
    for (const Layer& layer : productLayers())
        direct.insert(layer.folder, layer.uses);
    QHash<QString, QSet<QString>> reachable;
    for (const Layer& layer : productLayers()) {
        // The reference stays valid through the inner loop because nothing is inserted into
        // reachable there.
        QSet<QString>& seen = reachable[layer.folder];
        QStringList pending = layer.uses;
        while (!pending.isEmpty()) {
            const QString next = pending.takeLast();
            // A folder can be reached twice: from ui/wizard/store, ui/analytics leads to
            // platform/core, and ui/model leads there again through engine and platform/gui.
            // Skipping the second visit also ends the walk should rows ever form a loop.
            if (seen.contains(next))
                continue;
            seen.insert(next);
            // A folder without a row yields an empty list, which ends that branch.
            pending += direct.value(next);
        }
    }
    return reachable;
}

std::string lines(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}
