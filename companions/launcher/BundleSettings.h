#pragma once

#include <optional>
#include <string>

/// The launcher's reads of a bundle's property lists (AppSettings.plist, Info.plist).
namespace BundleSettings {

/// The text at key of the dictionary in the property-list file, read up to maxBytes;
/// nothing when the file is unreadable, larger, not a dictionary, or the value is no text.
std::optional<std::string> textValue(const std::string& file, const std::string& key, size_t maxBytes);

} // namespace BundleSettings
