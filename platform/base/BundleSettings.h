#pragma once

#include <optional>
#include <string>

/// Reads of a bundle's property lists (AppSettings.plist, Info.plist) for programs that link
/// no Qt.
namespace BundleSettings {

/// The text at key of the dictionary in the property-list file, read up to maxBytes;
/// nothing when the file is unreadable, larger, not a dictionary, or the value is no text.
std::optional<std::string> textValue(const std::string& file, const std::string& key, size_t maxBytes);

/// The text at key as textValue reads it, or fallback when there is none or it is empty.
std::string textOr(const std::string& file, const std::string& key, const char* fallback, size_t maxBytes);

} // namespace BundleSettings
