/*
 * Prints one value from a property list. The domain argument becomes a file path, the key is
 * looked up in that file's top-level dictionary, and describe turns the value into text. An
 * unreadable file, a root that is no dictionary and an absent key all give the same message and
 * status 1.
 */
#include "DefaultsTool.h"

#include "StandInTools.h"

#include "platform/base/PlistFile.h"

#include <charconv>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DefaultsTool {

namespace {

// An empty HOME counts as unset; the password database comes next, and the root folder is the last
// resort.
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// The user's preferences folder, as the application's Paths::preferences() finds it.
std::string preferencesFolder()
{
    // The XDG rules ignore relative values.
    if (const char* configured = std::getenv("XDG_CONFIG_HOME"); configured && configured[0] == '/')
        return configured;
    return homeFolder() + "/.config";
}

bool exists(const std::string& path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0;
}

// A path names a property-list file (".plist" may be left off); anything else names a
// domain in the user's preferences.
std::string fileOfDomain(const std::string& domain)
{
    // "org.example.mail" becomes org.example.mail.plist in the preferences folder. "/a/Info"
    // becomes "/a/Info.plist" only when nothing exists at "/a/Info" itself.
    if (domain.find('/') == std::string::npos)
        return preferencesFolder() + "/" + domain + ".plist";
    if (!exists(domain) && !domain.ends_with(".plist"))
        return domain + ".plist";
    return domain;
}

std::string describe(const PlistValue& value)
{
    if (const std::string* text = value.string())
        return *text;
    if (const bool* boolean = value.boolean())
        return *boolean ? "1" : "0";
    if (const std::int64_t* integer = value.integer())
        return std::to_string(*integer);
    if (const double* real = value.real()) {
        // The shortest text that reads back as the same number.
        char buffer[32];
        // to_chars writes no terminating zero, so the string is built up to result.ptr. The
        // shortest form of a double takes at most 24 characters, which fits the buffer.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *real);
        return std::string(buffer, result.ptr);
    }
    // The remaining kinds are printed as XML, trimmed because run adds the line end itself.
    std::string xml = value.toXml();
    const std::string_view trimmed = PlistText::trimmed(xml);
    return std::string(trimmed);
}

} // namespace

int run(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 3 || arguments[0] != "read") {
        StandInTools::writeError(std::string_view("usage: defaults read <domain|plist path> <key>"));
        return 1;
    }
    const std::string& domain = arguments[1];
    const std::string& key = arguments[2];
    const std::optional<PlistValue> values = PlistFile::read(fileOfDomain(domain));
    // The dictionary pointer and the iterator point into values, which must outlive both.
    const PlistValue::Dictionary* dictionary = values ? values->dictionary() : nullptr;
    const auto it =
        dictionary ? dictionary->find(PlistText::toValidUtf8(key)) : PlistValue::Dictionary::const_iterator();
    // The null test has to come first: without a dictionary, the iterator is a default one that
    // must not be compared with end().
    if (!dictionary || it == dictionary->end()) {
        StandInTools::writeError(
            std::string_view("The domain/default pair of (" + domain + ", " + key + ") does not exist"));
        return 1;
    }
    StandInTools::writeOut(std::string_view(describe(it->second) + '\n'));
    return 0;
}

} // namespace DefaultsTool
