#pragma once

#include "Error.h"

#include <QList>
#include <QString>

/// Items (bundles, folders) that a writer builds beside their final place and moves there in
/// one rename, and items it takes out of their place in one rename before removing them, so
/// that a reader never finds half of one. While it is beside its place an item is hidden:
/// "<folder>/.<final name>.<purpose>-<process id>-<random>". A writer that is killed leaves it
/// there; the process id tells its next writer, or the next reader of the folder, that no one
/// works on it any more.
namespace BuiltBeside {

enum class Purpose
{
    /// Being built; whole only once it is moved to its final place.
    Building,
    /// Taken out of its place to be removed.
    Removing
};

/// The most bytes that a place beside an item adds to the item's own file name: ".", then
/// ".building" or ".removing", the writer's process id (at most 7 digits, the kernel's limit
/// of 4194304) and 64 random bits in base 36 (at most 13 characters), each after a "-". A name
/// that becomes an item built or removed this way must leave room for them within the file
/// system's 255 bytes.
inline constexpr qsizetype MaxAddedBytes = 1 + 1 + 8 + 1 + 7 + 1 + 13;

/// A hidden place beside finalPath, in the same folder (so the move is one rename), that
/// nothing else uses.
QString placeFor(const QString& finalPath, Purpose purpose);

/// The text (a message naming paths) with every place beside an item told as the item's
/// final place: the user is told where things go, never of places that vanish with the work.
QString withFinalPlaces(const QString& text);

/// Moves what was built to its final place in one rename; never replaces an item there.
bool swapIn(const QString& built, const QString& finalPath, Error* error = nullptr);

/// An item beside its place whose writer process is gone.
struct Leftover
{
    QString path;
    /// Where it was to go, or where it came from.
    QString finalPath;
    Purpose purpose = Purpose::Building;
};

/// The leftovers of dead writers in the folder.
QList<Leftover> abandonedIn(const QString& folder);

/// Removes the leftovers of dead builders in the folder (only those meant for finalName when
/// it is given); what was taken out for removal is left to its owner's clean-up.
void removeAbandonedBuilds(const QString& folder, const QString& finalName = QString());

} // namespace BuiltBeside
