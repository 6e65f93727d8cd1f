#include "SedTool.h"

#include "SedScript.h"
#include "StandInTools.h"

#include "platform/base/PathNames.h"
#include "platform/base/SharedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace SedTool {

namespace {

// Larger files are left to the system's sed, which streams them.
constexpr size_t MaxFileBytes = 16 * 1024 * 1024;

struct Command
{
    std::vector<SedScript> scripts;
    bool inPlace = false;
    std::vector<std::string> files;

    bool usesAnyCharacter() const
    {
        return std::any_of(scripts.begin(), scripts.end(),
                           [](const SedScript& script) { return script.usesAnyCharacter(); });
    }
    std::string edited(std::string text) const
    {
        for (const SedScript& script : scripts)
            text = script.edited(text);
        return text;
    }
};

// "s" commands only: the scripts given with "-e" or as the first operand, and "-i ''".
std::optional<Command> commandOf(const std::vector<std::string>& arguments)
{
    Command command;
    std::vector<std::string> operands;
    bool scriptGiven = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-") {
            return std::nullopt; // standard input named among files
        } else if (optionsEnded || argument.empty() || argument[0] != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-i" && i + 1 < arguments.size() && arguments[i + 1].empty()) {
            command.inPlace = true;
            ++i;
        } else if (argument == "-e" && i + 1 < arguments.size()) {
            const std::optional<SedScript> script = SedScript::parse(arguments[++i]);
            if (!script)
                return std::nullopt;
            command.scripts.push_back(*script);
            scriptGiven = true;
        } else {
            return std::nullopt;
        }
    }
    if (!scriptGiven) {
        if (operands.empty())
            return std::nullopt;
        const std::optional<SedScript> script = SedScript::parse(operands.front());
        if (!script)
            return std::nullopt;
        command.scripts.push_back(*script);
        operands.erase(operands.begin());
    }
    // Several files without "-i" are one stream, whose joins have rules of their own.
    if (command.inPlace ? operands.empty() : operands.size() > 1)
        return std::nullopt;
    command.files = operands;
    // Standard input is read whole before it could go on to the system's sed.
    if (command.files.empty() && command.usesAnyCharacter())
        return std::nullopt;
    return command;
}

// A character set in which every ASCII byte is that character, as the bytewise matching
// assumes: UTF-8, or the C locale's bytes.
bool localeKeepsAsciiBytes()
{
    std::string name = StandInTools::environment("LC_ALL");
    if (name.empty())
        name = StandInTools::environment("LC_CTYPE");
    if (name.empty())
        name = StandInTools::environment("LANG");
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name.empty() || name == "c" || name == "posix" || name.find("utf-8") != std::string::npos ||
           name.find("utf8") != std::string::npos;
}

// The files' contents, when each is a plain file (not a link, which "-i" would replace by a
// file) that can be edited here; nothing sends the command to the system's sed, which reports
// what is wrong in its own words.
std::optional<std::vector<std::string>> readFiles(const Command& command)
{
    std::vector<std::string> contents;
    for (const std::string& file : command.files) {
        struct stat status
        {
        };
        if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            size_t(status.st_size) > MaxFileBytes)
            return std::nullopt;
        if (command.inPlace && ::access(PathNames::folderOf(PathNames::absolute(file)).c_str(), W_OK) != 0)
            return std::nullopt;
        std::optional<std::string> text = SharedFile::readCapped(file, MaxFileBytes);
        if (!text || (command.usesAnyCharacter() && !isValidUtf8(*text)))
            return std::nullopt;
        contents.push_back(std::move(*text));
    }
    return contents;
}

std::string standardInput()
{
    std::string text;
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        text.append(buffer, read);
    return text;
}

int runInProcess(const Command& command, const std::vector<std::string>& contents)
{
    if (command.files.empty() || !command.inPlace) {
        const std::string edited = command.edited(command.files.empty() ? standardInput() : contents.front());
        if (!SharedFile::writeAll(STDOUT_FILENO, edited)) {
            StandInTools::writeError("sed: couldn't write to stdout");
            return 4;
        }
        return 0;
    }
    for (size_t i = 0; i < command.files.size(); ++i) {
        std::string error;
        // As the system's sed does it: a new file renamed over the old, its permissions kept.
        if (!SharedFile::writeAtomically(command.files[i], command.edited(contents[i]), SharedFile::Sync::No,
                                         std::nullopt, &error)) {
            StandInTools::writeError("sed: couldn't edit " + command.files[i] + ": " + error);
            return 4;
        }
    }
    return 0;
}

} // namespace

bool runsInProcess(const std::vector<std::string>& arguments)
{
    return localeKeepsAsciiBytes() && commandOf(arguments).has_value();
}

std::vector<std::string> translatedArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            result.insert(result.end(), arguments.begin() + long(i), arguments.end());
            break;
        }
        if (argument == "-i" && i + 1 < arguments.size() && arguments[i + 1].empty()) {
            // BSD's "-i ''" (in place, no backup). Other forms keep the system's meaning, as
            // programs started from the app inherit this tool through PATH.
            ++i;
        }
        result.push_back(argument);
    }
    return result;
}

int run(const std::vector<std::string>& arguments)
{
    // A launch runs sed three times; starting the system's for each cost more than the edit.
    if (localeKeepsAsciiBytes()) {
        if (const std::optional<Command> command = commandOf(arguments)) {
            if (const std::optional<std::vector<std::string>> contents = readFiles(*command))
                return runInProcess(*command, *contents);
        }
    }
    const std::string sed = StandInTools::findRealTool("sed", {"/usr/bin/sed", "/bin/sed"});
    if (sed.empty()) {
        StandInTools::writeError("sed: the system's sed was not found");
        return 1;
    }
    StandInTools::execute(sed, translatedArguments(arguments));
    StandInTools::writeError("sed: could not run " + sed);
    return 1;
}

} // namespace SedTool
