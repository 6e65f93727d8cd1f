#pragma once

#include "PlistValue.h"
#include "SharedFile.h"

#include <functional>
#include <optional>
#include <string>

/// Property-list files as PlistValue trees: what the launcher's stand-in tools read and
/// change. XML only (every writer of ours writes XML); a binary property list reads as
/// no property list here.
namespace PlistFile {

/// The file's value; nothing when it is missing, larger than maxBytes or no XML property
/// list. error says which.
std::optional<PlistValue> read(const std::string& path, std::size_t maxBytes = SharedFile::DefaultMaxBytes,
                               std::string* error = nullptr);

enum class Missing
{
    Create,
    Skip
};

/// Read-modify-write of a dictionary file under SharedFile::update's lock, exactly as the
/// application's Plist::updateDictionaryFile does it. change returns false to leave the file
/// untouched. A file that exists but is not a dictionary is left untouched and the call
/// returns false (with an error). A missing file starts as an empty dictionary, or is
/// skipped (false, no error) with Missing::Skip. otherFormAsXml, when given, turns contents
/// that are not XML into XML before they count as no dictionary: the application reads the
/// binary form too (through libplist, which the base does not link) and rewrites it as XML.
using OtherFormAsXml = std::function<std::optional<std::string>(std::string_view bytes)>;
bool updateDictionaryFile(const std::string& path, const std::function<bool(PlistValue::Dictionary&)>& change,
                          Missing missing = Missing::Create, std::string* error = nullptr,
                          const OtherFormAsXml& otherFormAsXml = {});

/// The message of a file that exists but holds no dictionary (shared with the application).
std::string notADictionaryMessage(const std::string& path);

} // namespace PlistFile
