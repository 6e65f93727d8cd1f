#pragma once

#include <QStringList>
#include <QVariant>

/// The stand-in for plutil: "-replace <key path> -string <text> <file>" and
/// "-extract <key path> xml1 -o <output or -> <file>". Key paths name nested dictionary
/// keys separated by dots.
namespace PlutilTool {

int run(const QStringList& arguments);

/// Sets the text at the key path; every dictionary on the way must exist. False, with the
/// dictionary unchanged, when one does not.
bool replaceValue(QVariantMap& root, const QStringList& keyPath, const QVariant& value);

/// The value at the key path; invalid when there is none.
QVariant valueAt(const QVariant& root, const QStringList& keyPath);

} // namespace PlutilTool
