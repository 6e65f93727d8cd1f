#pragma once

#include <QByteArray>

/// Property lists built to exhaust a reader: small files whose trees are huge or deep.
namespace HostilePlists {

/// The value a binary list names from many places.
enum class Shared
{
    True,
    AsciiString,
    Utf16String,
    Data
};
/// What stands at the top of the list: the array of references itself, or a dictionary that
/// holds it under "apps".
enum class Top
{
    Array,
    Dictionary
};

/// A binary list of arrays in which each array names the next one twice: `levels` objects
/// stand for 2^levels leaves once the shared references are expanded.
QByteArray binarySharedReferences(int levels);
/// A binary list of `levels` arrays, each holding the next one.
QByteArray binaryNesting(int levels);
/// The same with nothing in the innermost array: `levels` containers and no other value.
QByteArray binaryEmptyNesting(int levels);
/// A binary list whose one array names one value `references` times; the value holds
/// `valueBytes` bytes as stored (characters of text are one or two bytes, by kind).
QByteArray binarySharedValue(Shared value, int valueBytes, int references, Top top);
/// An XML list of one array holding `count` values.
QByteArray xmlValues(int count);
/// An XML list of `levels` arrays, each holding the next one.
QByteArray xmlNesting(int levels);
/// The same with nothing in the innermost array: `levels` containers and no other value.
QByteArray xmlEmptyNesting(int levels);

} // namespace HostilePlists
