#pragma once

#include <QRegularExpression>
#include <QString>

/// The temporaries that killed writers of atomic writes (SharedFile::writeAtomically) left in a
/// folder: ".<file name>.<random>", locked by their writer until renamed into place.
namespace AbandonedTemporaries {

/// Removes, in folder, the temporaries of the files whose whole name matches fileName that no
/// writer holds any more. For files that may never be written again, whose next writer would
/// otherwise be the one to remove them (named after an appID that was never used again).
void removeIn(const QString& folder, const QRegularExpression& fileName);

} // namespace AbandonedTemporaries
