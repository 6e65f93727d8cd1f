#pragma once

#include <QByteArray>
#include <QVariant>

/// The former QVariant XML property-list reader and writer, kept as a test oracle.
namespace LegacyPlistXml {

QVariant parse(const QByteArray& bytes);
QByteArray serialise(const QVariant& value);

} // namespace LegacyPlistXml
