#pragma once

#include <string>
#include <vector>

/// The stand-in for BSD sed: the system's sed, accepting BSD's "-i ''" (in place without a
/// backup), which launchers write, as the system's "-i".
namespace SedTool {

int run(const std::vector<std::string>& arguments);

/// The arguments for the system's sed.
std::vector<std::string> translatedArguments(const std::vector<std::string>& arguments);

} // namespace SedTool

#ifdef QT_CORE_LIB
#include "StandInTools.h"

namespace SedTool {

inline QStringList translatedArguments(const QStringList& arguments)
{
    return StandInTools::stringListOf(translatedArguments(StandInTools::argumentsOf(arguments)));
}

} // namespace SedTool
#endif
