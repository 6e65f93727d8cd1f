/*
 * Looks up one top-level string in a property-list file; nothing is kept between calls.
 */
#include "BundleSettings.h"

#include "PlistFile.h"

namespace BundleSettings {

std::optional<std::string> textValue(const std::string& file, const std::string& key, size_t maxBytes)
{
    const auto root = PlistFile::read(file, maxBytes);
    const PlistValue::Dictionary* settings = root ? root->dictionary() : nullptr;
    if (!settings)
        return std::nullopt;
    const auto it = settings->find(key);
    if (it == settings->end() || !it->second.string())
        return std::nullopt;
    // Returned as a copy, so the result does not depend on root, which ends here.
    return *it->second.string();
}

std::string textOr(const std::string& file, const std::string& key, const char* fallback, size_t maxBytes)
{
    const auto value = textValue(file, key, maxBytes);
    // fallback must not be null: a std::string is built from it when value is missing or empty.
    return value && !value->empty() ? *value : std::string(fallback);
}

} // namespace BundleSettings
