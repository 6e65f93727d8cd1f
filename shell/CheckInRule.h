#pragma once

#include <QStringList>

class UserDefaults;

/// The command line's check-in request: "checkInRequired" followed by an application path.
class CheckInRule final
{
public:
    /// The user-defaults key, and the first argument that asks for a check-in.
    static const QString Key;

    /// arguments as the process got them, the program first. When the first argument after
    /// the program is exactly "checkInRequired" and a second one follows, that second one is
    /// stored under "checkInRequired" and true is returned; otherwise the key is removed.
    static bool apply(const QStringList& arguments, UserDefaults& defaults);

    CheckInRule() = delete;
};
