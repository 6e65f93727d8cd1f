#pragma once

#include "Error.h"

#include <QString>

/// The user's freedesktop Trash.
class Trash final
{
public:
    /// Moves a file or folder to the Trash. On success, trashedPath (when given) names
    /// where it went. A move that does not end in an absolute path inside a Trash is a failure.
    static bool moveToTrash(const QString& path, QString* trashedPath = nullptr, Error* error = nullptr);

    Trash() = delete;
};
