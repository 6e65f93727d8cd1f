#pragma once

#include <string_view>

/// Checks a binary property list against PlistLimits before anything converts it: the
/// object table is walked once, without recursion, and every object's expanded size and
/// depth are remembered, so the check costs one visit per object and per reference
/// whatever the expansion would be.
namespace BinaryPlistBounds {

/// True when the bytes are a binary property list whose structure is sound (trailer,
/// offset table and references in range, no object that contains itself) and whose tree
/// stays within PlistLimits::MaxNodes and PlistLimits::MaxDepth.
bool withinLimits(std::string_view bytes);

} // namespace BinaryPlistBounds
