#include "StandInTools.h"

#include "DefaultsTool.h"
#include "OpenTool.h"
#include "OsascriptTool.h"
#include "PgrepTool.h"
#include "PlutilTool.h"
#include "SedTool.h"

#include "platform/base/ExecArguments.h"
#include "platform/base/PathNames.h"
#include "platform/base/PosixFiles.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace StandInTools {

namespace {

constexpr const char* ToolFolderName = "LauncherTools";

constexpr const char* ToolNames[] = {"plutil", "defaults", "open", "osascript", "sed", "pgrep"};
constexpr Tool ToolRuns[] = {&PlutilTool::run,    &DefaultsTool::run, &OpenTool::run,
                             &OsascriptTool::run, &SedTool::run,      &PgrepTool::run};
static_assert(std::size(ToolNames) == std::size(ToolRuns));

std::string selfExecutable()
{
    return PosixFiles::canonical("/proc/self/exe");
}

// The folders of searchPath in order, as a shell walks them for a bare name: the first
// executable file of that name that accept takes, else "".
template <typename Accept>
std::string findOnPath(std::string_view name, const std::string& searchPath, Accept accept)
{
    for (const std::string_view folder : PathNames::searchFolders(searchPath)) {
        const std::string candidate = std::string(folder) + '/' + std::string(name);
        if (PosixFiles::isExecutableFile(candidate) && accept(candidate))
            return candidate;
    }
    return {};
}

} // namespace

Tool find(std::string_view name)
{
    for (size_t i = 0; i < std::size(ToolNames); ++i)
        if (name == ToolNames[i])
            return ToolRuns[i];
    return nullptr;
}

Tool forInvocation(const std::string& invokedAs, const std::string& searchPath)
{
    const std::string_view name = PathNames::fileName(invokedAs);
    if (!find(name))
        return nullptr;
    // A shell passes a bare name as it was typed; find the file it ran the way it did.
    const std::string path = invokedAs.find('/') != std::string::npos
                                 ? invokedAs
                                 : findOnPath(name, searchPath, [](const std::string&) { return true; });
    if (path.empty() || !isToolFolder(PathNames::folderOf(path)))
        return nullptr;
    return find(name);
}

const char* toolFolderName()
{
    return ToolFolderName;
}

bool isToolFolder(std::string_view folder)
{
    // Cleaned first, so "…/LauncherTools/" counts as well.
    return PathNames::fileName(PathNames::clean(folder)) == ToolFolderName;
}

std::span<const char* const> names()
{
    return ToolNames;
}

bool ensureToolFolder(const std::string& folder, const std::string& target)
{
    if (!PosixFiles::makePath(folder))
        return false;
    bool allInPlace = true;
    for (const char* name : ToolNames) {
        const std::string link = folder + '/' + name;
        if (PosixFiles::readLink(link) == target)
            continue;
        // Two apps starting at once may both get here; the link is replaced in one step, so
        // neither ever sees a half-made folder.
        if (PosixFiles::replaceSymbolicLink(link, target) != PosixFiles::LinkFailure::None)
            allInPlace = false;
    }
    return allInPlace;
}

std::string findRealTool(const std::string& name, const std::vector<std::string>& fallbacks)
{
    const std::string self = selfExecutable();
    // Another app's tool folder may be on PATH too (an app opened from an app's engine): its
    // links are stand-ins as well, and two stand-ins must never call each other.
    const auto isReal = [&self](const std::string& candidate) {
        return PosixFiles::canonical(candidate) != self &&
               !isToolFolder(PathNames::folderOf(PathNames::absolute(candidate)));
    };
    const std::string onPath = findOnPath(name, environment("PATH"), isReal);
    if (!onPath.empty())
        return PathNames::absolute(onPath);
    for (const std::string& fallback : fallbacks)
        if (PosixFiles::isExecutableFile(fallback) && isReal(fallback))
            return PathNames::absolute(fallback);
    return {};
}

void execute(const std::string& program, const Arguments& arguments)
{
    const ExecArguments argv(program, arguments);
    ::execv(argv.program(), argv.argv());
}

void writeOut(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void writeError(std::string_view line)
{
    std::string bytes(line);
    bytes += '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace StandInTools
