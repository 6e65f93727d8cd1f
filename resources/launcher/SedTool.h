#pragma once

#include <QStringList>

/// The stand-in for BSD sed: the system's sed, accepting BSD's "-i ''" (in place without a
/// backup), which launchers write, as the system's "-i".
namespace SedTool {

int run(const QStringList& arguments);

/// The arguments for the system's sed.
QStringList translatedArguments(const QStringList& arguments);

} // namespace SedTool
