#pragma once

// Reads the includes of the product's sources and finds those that reach a folder above
// their own, whichever way the include names the file.

#include <QList>
#include <QString>
#include <QStringList>

struct Include
{
    QString file; // the including file, from the project root
    int line = 0;
    QString written; // as the include line has it
    QString target;  // the included file, from the project root
};

/// The includes of a file (named from root) that name a file of the tree: a quoted one
/// relative to the including file's folder or to the root, an angle-bracket one relative to
/// the root, as the compiler finds them with the root on the include path. Includes of
/// generated or outside headers are not in the list.
QList<Include> includesOf(const QString& root, const QString& file);

/// Every C++ source and header of the product below root: every top folder except the tests,
/// the benchmarks, the documents, the scripts, the build's own CMake files and build trees.
QStringList productFiles(const QString& root);

/// One line per product file whose folder has no layer, and per include that climbs.
QStringList includeViolations(const QString& root);
