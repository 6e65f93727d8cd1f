#pragma once

#include <cstddef>

/// How large a property list from outside may be once it is a tree in memory. An import
/// file, a message file of the companion channel or a registry is refused as damaged
/// beyond these: a binary file can name one object from many places, so a few bytes can
/// stand for billions of nodes or of bytes, and a builder that recurses per level must not
/// be driven deeper than it can go.
namespace PlistLimits {

/// Values and dictionary keys after shared objects are counted once per place that names
/// them. An app's record in an export holds about thirty, so the largest export the import's
/// size cap lets through (some six hundred apps with their icons) holds some twenty
/// thousand; the registry of a thousand apps seven thousand.
constexpr std::size_t MaxNodes = 200'000;
/// Bytes of text and data (strings, dictionary keys and data values, as the file stores
/// them) after shared objects are counted once per place that names them. No file within
/// the readers' 32 MiB size cap holds more without sharing, so only a file that names one
/// large value from many places is refused; an export of twenty apps with icons that
/// compress as badly as photographs is under two megabytes.
constexpr std::size_t MaxBytes = 32 * 1024 * 1024;
/// The fewest bytes one node takes in the XML form ("<key/>"): a shorter document cannot
/// hold more than MaxNodes nodes.
constexpr std::size_t MinXmlBytesPerNode = 6;
/// Containers inside containers, the outermost included. Our files nest four deep at most.
constexpr std::size_t MaxDepth = 256;

} // namespace PlistLimits
