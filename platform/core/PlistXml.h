#pragma once

#include <QByteArray>
#include <QVariant>

/// The XML property-list format, read by a small pull parser of its own and written directly.
/// Several times faster than going through libplist's tree for the registry-sized files
/// that every launcher start rewrites; Plist uses it for all XML.
namespace PlistXml {

/// An invalid QVariant when the bytes are not a well-formed XML property list.
QVariant parse(const QByteArray& bytes);
QByteArray serialise(const QVariant& value);

} // namespace PlistXml
