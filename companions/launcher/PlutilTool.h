#pragma once

#include "platform/base/PlistValue.h"

#include <string>
#include <string_view>
#include <vector>

/// The stand-in for plutil: "-replace <key path> -string <text> <file>" and
/// "-extract <key path> xml1 -o <output or -> <file>". Key paths name nested dictionary
/// keys separated by dots. Built on the platform base (no Qt): every app launch runs it.
namespace PlutilTool {

int run(const std::vector<std::string>& arguments);

/// The dot-separated parts of a key path, empty ones included.
std::vector<std::string> keyPathOf(std::string_view text);

/// Sets the value at the key path; every dictionary on the way must exist. False, with the
/// dictionary unchanged, when one does not.
bool replaceValue(PlistValue::Dictionary& root, const std::vector<std::string>& keyPath,
                  const PlistValue& value);

/// The value at the key path; nullptr when there is none.
const PlistValue* valueAt(const PlistValue& root, const std::vector<std::string>& keyPath);

} // namespace PlutilTool
