#pragma once

#include <string>

/// The few file questions and changes of the launcher program, on POSIX calls only (the
/// platform core's FileUtils answers them with Qt). Paths are bytes; failures leave errno set.
namespace PosixFiles {

/// A regular file, links followed.
bool isFile(const std::string& path);
/// A folder, links followed.
bool isDirectory(const std::string& path);
/// A regular file this user may run.
bool isExecutableFile(const std::string& path);

/// The path with every link resolved; "" when something on the way is missing.
std::string canonical(const std::string& path);

/// What the symbolic link points to, unchanged; "" for anything else, and for a target too
/// long to be a path.
std::string readLink(const std::string& path);

/// The first bytes of the file, at most maxBytes; "" when it cannot be opened. For files of
/// /proc, whose size no status tells, and which may be far longer than what is wanted.
std::string readCapped(const std::string& path, size_t maxBytes);

/// Makes the folder and every missing folder above it (as "mkdir -p"). True when it is a
/// folder afterwards, made by us or not.
bool makePath(const std::string& path);

/// Which step of replaceSymbolicLink failed.
enum class LinkFailure
{
    None,
    Create,
    Replace
};

/// Makes the new link beside the old one (".new-<pid>") and renames it over, so readers
/// always find a link; two processes doing so at once never trip over each other.
LinkFailure replaceSymbolicLink(const std::string& linkPath, const std::string& target);

} // namespace PosixFiles
