/*
 * Reads property-list files into trees and rewrites dictionary files through SharedFile. For a
 * rewrite, SharedFile::update gets a callback that parses the bytes, lets change edit the
 * dictionary and puts the tree's XML back into the same buffer. The callback returns true only
 * once that new text is in place.
 */
#include "PlistFile.h"

namespace PlistFile {

std::optional<PlistValue> read(const std::string& path, std::size_t maxBytes, std::string* error)
{
    const std::optional<std::string> bytes = SharedFile::readCapped(path, maxBytes, error);
    if (!bytes)
        return std::nullopt;
    std::optional<PlistValue> value = PlistValue::fromXml(*bytes);
    if (!value && error)
        *error = "not a property list";
    return value;
}

std::string notADictionaryMessage(const std::string& path)
{
    return "\"" + path + "\" is not a property-list dictionary.";
}

bool updateDictionaryFile(const std::string& path, const std::function<bool(PlistValue::Dictionary&)>& change,
                          Missing missing, std::string* error, const OtherFormAsXml& otherFormAsXml)
{
    return SharedFile::update(
        path,
        [&](SharedFile::Found found, std::string& bytes) {
            PlistValue root;
            if (found == SharedFile::Found::Missing) {
                if (missing == Missing::Skip)
                    return false;
            } else {
                std::optional<PlistValue> value;
                if (found == SharedFile::Found::Contents)
                    value = PlistValue::fromXml(bytes);
                // The converter is tried only after the XML parse has failed, and its output must
                // itself parse, or the file counts as no dictionary.
                if (!value && found == SharedFile::Found::Contents && otherFormAsXml) {
                    if (const std::optional<std::string> xml = otherFormAsXml(bytes))
                        value = PlistValue::fromXml(*xml);
                }
                // A found state other than Missing or Contents also ends here, because value was
                // never filled.
                if (!value || !value->isDictionary()) {
                    if (error)
                        *error = notADictionaryMessage(path);
                    return false;
                }
                root = std::move(*value);
            }
            // When change refuses, bytes has not been altered yet.
            if (!change(*root.dictionary()))
                return false;
            // The tree owns its text now, so the read buffer takes the new text: it has the
            // room already, unless the file grows.
            bytes.clear();
            root.appendXml(bytes);
            return true;
        },
        error);
}

} // namespace PlistFile
