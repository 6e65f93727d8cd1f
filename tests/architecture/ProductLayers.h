#pragma once

// The layers of the product as docs/architecture.md draws them: which folder sits right above
// which. Dependencies point one way, so every folder reaches only the folders beneath it.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>

struct Layer
{
    QString folder;
    QStringList uses; // the folders right beneath it; what those use is reachable too
};

/// Every folder of the product that holds C++ sources or a target, with the folders beneath it.
const QList<Layer>& productLayers();

/// The folder whose library a folder's sources belong to (the wizard's sheets are sources of
/// its views).
QString libraryFolder(const QString& folder);

/// The library folder of a file named from the project root.
QString folderOfFile(const QString& path);

/// For every folder of the table, the folders beneath it, directly or through others.
QHash<QString, QSet<QString>> reachableFolders();

/// The lines one after another, as a failure message shows them.
std::string lines(const QStringList& lines);
