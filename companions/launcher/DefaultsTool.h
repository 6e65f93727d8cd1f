#pragma once

#include <string>
#include <vector>

/// The stand-in for defaults: "read <domain or plist path> <key>" prints the value. Built on
/// the platform base (no Qt): launches of some apps run it.
namespace DefaultsTool {

int run(const std::vector<std::string>& arguments);

} // namespace DefaultsTool
