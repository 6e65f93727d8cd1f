#pragma once

#include <QByteArray>

/// Property lists built to exhaust a reader: small files whose trees are huge or deep.
namespace HostilePlists {

/// A binary list of arrays in which each array names the next one twice: `levels` objects
/// stand for 2^levels leaves once the shared references are expanded.
QByteArray binarySharedReferences(int levels);
/// A binary list of `levels` arrays, each holding the next one.
QByteArray binaryNesting(int levels);
/// An XML list of one array holding `count` values.
QByteArray xmlValues(int count);
/// An XML list of `levels` arrays, each holding the next one.
QByteArray xmlNesting(int levels);

} // namespace HostilePlists
