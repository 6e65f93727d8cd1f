/*
 * Works on path text by searching for separators; only absolute asks the system for anything,
 * namely the working folder. It passes its result through clean, which does the lexical reduction,
 * and completeBaseName builds on fileName. The views returned here point into the caller's text,
 * so that text must outlive them.
 */
#include "PathNames.h"

#include <cerrno>
#include <unistd.h>

#include <vector>

namespace PathNames {

std::string clean(std::string_view path)
{
    if (path.empty())
        return {};
    const bool rooted = path.front() == '/';
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." takes back the name before it: "/a/b/../c" becomes "/a/c". With no name left
            // to take back, a relative path keeps it ("../../x" stays as it is), while a rooted
            // one drops it ("/../x" becomes "/x").
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!rooted)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = rooted ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += '/';
        result.append(parts[i]);
    }
    // A relative path that cancels itself out, such as "a/..", becomes "." rather than an empty
    // text.
    return result.empty() ? std::string(".") : result;
}

std::string_view fileName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string folderOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string_view completeBaseName(std::string_view path)
{
    const std::string_view name = fileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string absolute(std::string_view path)
{
    if (!path.empty() && path.front() == '/')
        return clean(path);
    std::string folder(4096, '\0');
    while (!::getcwd(folder.data(), folder.size())) {
        // Only ERANGE means the buffer was too small and is worth doubling; after another failure
        // the path comes back cleaned but possibly still relative.
        if (errno != ERANGE)
            return clean(path);
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return clean(folder + '/' + std::string(path));
}

std::vector<std::string_view> searchFolders(std::string_view list)
{
    std::vector<std::string_view> folders;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string_view::npos)
            end = list.size();
        if (end > start)
            folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

} // namespace PathNames
