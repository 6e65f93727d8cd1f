#pragma once

#include <cstddef>

/// How large a property list from outside may be, as a file and once it is a tree in memory.
/// An import file, a message file of the companion channel or a registry is refused as damaged
/// beyond these: a binary file can name one object from many places, so a few bytes can
/// stand for billions of nodes or of bytes, and a builder that recurses per level must not
/// be driven deeper than it can go. Each reader of outside lists has its own caps here, fit
/// for what it reads; a reader that names none has the caps of the files (Files).
namespace PlistLimits {

/// Values and dictionary keys after shared objects are counted once per place that names
/// them. An app's record in an export holds about thirty, so the largest export the import's
/// size cap lets through (some six hundred apps with their icons) holds some twenty
/// thousand; the registry of a thousand apps seven thousand.
constexpr std::size_t MaxNodes = 200'000;
/// Bytes of text and data (strings, dictionary keys and data values, as the file stores
/// them) after shared objects are counted once per place that names them. No file within
/// the files' 32 MiB size cap holds more without sharing, so only a file that names one
/// large value from many places is refused; an export of twenty apps with icons that
/// compress as badly as photographs is under two megabytes.
constexpr std::size_t MaxBytes = 32 * 1024 * 1024;
/// The fewest bytes one node takes in the XML form ("<key/>"): a shorter document cannot
/// hold more than a reader's node cap of nodes.
constexpr std::size_t MinXmlBytesPerNode = 6;
/// Containers inside containers, the outermost included. Our files nest four deep at most.
constexpr std::size_t MaxDepth = 256;

/// What one reader lets a tree hold.
struct Tree
{
    std::size_t nodes = MaxNodes;
    std::size_t bytes = MaxBytes;
    std::size_t depth = MaxDepth;
};

/// The registry, configurations, bundles' Info.plist and every reader without caps of its own.
constexpr Tree Files{};

/// Import files ("*.tessavine"): an export of many apps with their icons stays far below.
constexpr std::size_t ImportFileBytes = 32 * 1024 * 1024;
/// Whatever an import file within its size cap holds without sharing.
constexpr Tree ImportTree{MaxNodes, ImportFileBytes, MaxDepth};

/// Message files of the companion channel: the keyed archive of one short text (the helper's
/// quit message names one path), some two hundred bytes.
constexpr std::size_t ChannelMessageBytes = 64 * 1024;
/// Every host reads the message of every app's helper, so a message file may stand for no
/// more than a message holds: text and data no longer than the file's cap, and nodes far above
/// the thirty of an archive of one text. With the files' caps an 18 KB file cost a host some
/// hundred megabytes before it was refused.
constexpr Tree ChannelMessageTree{1024, ChannelMessageBytes, MaxDepth};

} // namespace PlistLimits
