#pragma once

#include <QStringList>

/// The stand-in for defaults: "read <domain or plist path> <key>" prints the value.
namespace DefaultsTool {

int run(const QStringList& arguments);

} // namespace DefaultsTool
