#pragma once

#include "platform/base/PlistLimits.h"

#include <QByteArray>
#include <QVariant>

#include <string>
#include <string_view>

/// The XML property-list format for QVariant trees. The grammar, the escaping and the text
/// of numbers and dates are the platform base's (PlistXmlReader, PlistXmlWriter,
/// PlistText), shared with the launcher's Qt-free stand-in tools, so that both read and
/// write the very same bytes; this file only builds and walks QVariants. Plist uses it for
/// all XML.
namespace PlistXml {

/// An invalid QVariant when the bytes are not a well-formed XML property list, or when its
/// tree goes beyond the limits.
QVariant parse(const QByteArray& bytes);
QVariant parse(std::string_view bytes, const PlistLimits::Tree& limits = PlistLimits::Files);
QByteArray serialise(const QVariant& value);
/// Appends the XML of a valid value to out (sized for it once); nothing for an invalid one.
void serialise(std::string& out, const QVariant& value);

} // namespace PlistXml
