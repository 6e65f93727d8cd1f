#pragma once

#include "PlistLimits.h"

#include <string_view>

/// Checks a binary property list against a reader's PlistLimits before anything converts it: the
/// object table is walked once, without recursion, and every object's expanded size (nodes
/// and bytes of text and data) and depth are remembered, so the check costs one visit per
/// object and per reference whatever the expansion would be.
namespace BinaryPlistBounds {

/// What the reader expects at the top of the tree.
enum class Root
{
    Any,
    Dictionary
};

/// True when the bytes are a binary property list whose structure is sound (trailer,
/// offset table, references and value lengths in range, no object that contains itself),
/// whose root is of the kind asked for and whose tree stays within the limits' nodes, bytes
/// and depth.
bool withinLimits(std::string_view bytes, Root root = Root::Any,
                  const PlistLimits::Tree& limits = PlistLimits::Files);

} // namespace BinaryPlistBounds
