/*
 * Changes or extracts one value of a property list, named by a dotted key path. run picks the form
 * by the first word, and replace and extract then check the count and fixed words of their own
 * form. Both split the path with keyPathOf; replace lets replaceValue edit the dictionary inside
 * PlistFile's update, while extract reads the file, finds the value with valueAt and writes it as
 * XML.
 */
#include "PlutilTool.h"

#include "StandInTools.h"

#include "platform/base/PlistFile.h"
#include "platform/base/SharedFile.h"

#include <sys/stat.h>

namespace PlutilTool {

namespace {

int usage()
{
    StandInTools::writeError(std::string_view("usage: plutil -replace <keypath> -string <value> <file>\n"
                                              "       plutil -extract <keypath> xml1 -o <output|-> <file>"));
    return 1;
}

// Returns the failure status, so a caller can report and leave in one statement.
int fail(const std::string& message)
{
    StandInTools::writeError(std::string_view(message));
    return 1;
}

bool isRegularFile(const std::string& path)
{
    struct stat status
    {
    };
    // stat follows symbolic links, so a link to a regular file counts as one; a path that cannot
    // be examined does not.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

int replace(const std::vector<std::string>& arguments)
{
    // -replace <keypath> -string <value> <file>
    if (arguments.size() != 5 || arguments[2] != "-string")
        return usage();
    const std::string& keyPathText = arguments[1];
    const std::string& file = arguments[4];
    if (!isRegularFile(file))
        return fail(file + ": file does not exist or is not readable or is not a regular file");
    const std::vector<std::string> keyPath = keyPathOf(keyPathText);
    const PlistValue value(PlistText::toValidUtf8(arguments[3]));

    // Starts as true because the update may fail before it calls the function below; the failure
    // is then reported with the update's own error, not as a bad key path.
    bool found = true;
    std::string error;
    // Every writer of a shared file goes through the one locked read-modify-write, so the
    // launchers of several apps starting at once never drop each other's records.
    const bool written = PlistFile::updateDictionaryFile(
        file,
        [&](PlistValue::Dictionary& root) {
            found = replaceValue(root, keyPath, value);
            return found;
        },
        PlistFile::Missing::Skip, &error);
    // Tested before written, so a key path that replaceValue turned down gets its own message
    // whatever the update returned.
    if (!found)
        return fail(
            file +
            ": Could not modify plist, error: No value at that key path or invalid key path: " + keyPathText);
    if (!written)
        return fail(file + ": Could not modify plist, error: " + error);
    return 0;
}

int extract(const std::vector<std::string>& arguments)
{
    // -extract <keypath> xml1 -o <output|-> <file>
    if (arguments.size() != 6 || arguments[2] != "xml1" || arguments[3] != "-o")
        return usage();
    const std::string& keyPathText = arguments[1];
    const std::string& output = arguments[4];
    const std::string& file = arguments[5];
    const std::optional<PlistValue> root = PlistFile::read(file);
    if (!root)
        return fail(file + ": Property List error: not a property list");
    // The pointer leads into root, which must stay alive until the XML is made.
    const PlistValue* value = valueAt(*root, keyPathOf(keyPathText));
    if (!value)
        return fail(file +
                    ": Could not extract value, error: No value at that key path or invalid key path: " +
                    keyPathText);
    const std::string xml = value->toXml();
    if (output == "-") {
        StandInTools::writeOut(std::string_view(xml));
        return 0;
    }
    std::string error;
    if (!SharedFile::writeAtomically(output, xml, SharedFile::Sync::ToDisk, std::nullopt, &error))
        return fail(output + ": " + error);
    return 0;
}

} // namespace

// The result has at least one part: "a.b" gives "a" and "b", "a..b" has an empty part in the
// middle, and empty text gives one empty part. A dot always separates, so a key that contains one
// cannot be named.
std::vector<std::string> keyPathOf(std::string_view text)
{
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t dot = text.find('.');
        parts.push_back(PlistText::toValidUtf8(text.substr(0, dot)));
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

// Each key before the last must already name a dictionary, but the last may be new: with an empty
// root, "b" is added while "a.b" is refused. Empty keys are refused too. Nothing is changed before
// the final insert, so false means root is as it was.
bool replaceValue(PlistValue::Dictionary& root, const std::vector<std::string>& keyPath,
                  const PlistValue& value)
{
    if (keyPath.empty())
        return false;
    PlistValue::Dictionary* dictionary = &root;
    for (std::size_t i = 0; i + 1 < keyPath.size(); ++i) {
        if (keyPath[i].empty())
            return false;
        const auto it = dictionary->find(keyPath[i]);
        if (it == dictionary->end() || !it->second.isDictionary())
            return false;
        // Steps into the nested dictionary itself, not a copy, so the insert at the end lands in
        // root.
        dictionary = it->second.dictionary();
    }
    if (keyPath.back().empty())
        return false;
    dictionary->insert_or_assign(keyPath.back(), value);
    return true;
}

// Only dictionaries can be stepped through; a key that is absent, or that follows a value of
// another kind, gives null. An empty path gives root itself.
const PlistValue* valueAt(const PlistValue& root, const std::vector<std::string>& keyPath)
{
    const PlistValue* current = &root;
    for (const std::string& key : keyPath) {
        const PlistValue::Dictionary* dictionary = current->dictionary();
        if (!dictionary)
            return nullptr;
        const auto it = dictionary->find(key);
        if (it == dictionary->end())
            return nullptr;
        current = &it->second;
    }
    return current;
}

int run(const std::vector<std::string>& arguments)
{
    if (!arguments.empty() && arguments[0] == "-replace")
        return replace(arguments);
    if (!arguments.empty() && arguments[0] == "-extract")
        return extract(arguments);
    return usage();
}

} // namespace PlutilTool
