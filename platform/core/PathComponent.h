#pragma once

#include <QString>

/// The one rule for names that become a single component of a path (an app's bundle
/// folder, a browser profile's folder, an icon file inside a bundle, a group container).
/// Such names often come from outside (imported files, browser profiles, catalogues): a
/// name that passes can never lead out of the folder it is joined to.
class PathComponent final
{
public:
    /// What keeps a name from being one component; checked in this order.
    enum class Fault
    {
        None,
        Empty,
        DotName,          ///< "." or "..", which name a folder that is already there
        Separator,        ///< holds "/"
        ControlCharacter, ///< NUL, a line break, a tab, ...
        TooLong,          ///< more than the file system's 255 bytes in UTF-8
    };

    /// The longest file name the file systems take, in bytes.
    static constexpr qsizetype MaxBytes = 255;

    static Fault check(const QString& name);
    /// True when the name is exactly one usable path component.
    static bool isSingle(const QString& name) { return check(name) == Fault::None; }

    PathComponent() = delete;
};
