#pragma once

#include <QStringList>

/// The stand-in for BSD sed: the system's sed, with BSD's "-i <suffix>" (launchers write
/// "-i ''") turned into the "-i<suffix>" that the system's sed reads.
namespace SedTool {

int run(const QStringList& arguments);

/// The arguments for the system's sed.
QStringList translatedArguments(const QStringList& arguments);

} // namespace SedTool
