#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Path text without touching the disk, as the Qt classes spell it, for programs that link
/// no Qt. Paths are bytes (the file system's encoding).
namespace PathNames {

/// Repeated and trailing "/" removed, "." dropped and ".." taken back lexically; "" stays "".
std::string clean(std::string_view path);

/// The last component ("" for a path that ends with "/").
std::string_view fileName(std::string_view path);

/// Everything before the last "/" ("." when there is none, "/" for a file at the root).
std::string folderOf(std::string_view path);

/// The file name up to its last ".", as a bundle's name without ".app".
std::string_view completeBaseName(std::string_view path);

/// The path made absolute against the working folder, then cleaned.
std::string absolute(std::string_view path);

/// The folders of a search list such as PATH: the texts between ":", empty ones left out.
std::vector<std::string_view> searchFolders(std::string_view list);

} // namespace PathNames
