#pragma once

#include <optional>
#include <string>
#include <vector>

/// The stand-in for BSD sed. The forms launchers write ("s" commands, on standard input or
/// in place with BSD's "-i ''") are carried out here, without starting a program; every
/// other form runs the system's sed, with "-i ''" given as the system's "-i".
namespace SedTool {

int run(const std::vector<std::string>& arguments);

/// Whether these arguments are a form carried out here (what the input holds may still send
/// it to the system's sed: "." on text that is not UTF-8, a file that is not a plain file).
bool runsInProcess(const std::vector<std::string>& arguments);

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

inline bool runsInProcess(const QStringList& arguments)
{
    return runsInProcess(StandInTools::argumentsOf(arguments));
}

} // namespace SedTool
#endif
