#pragma once

#include <QString>

/// A main-application bundle made for one test inside the temporary home: its Info.plist
/// carries a fixed version, its Resources folder a stand-in native-messaging host and the
/// build's extension resources. MainBundle looks there until the next resetHome().
namespace TestMainBundle {

inline constexpr const char* Version = "2.5.1";
/// The content of the stand-in host program.
inline constexpr const char* HostContent = "#!/bin/sh\nexit 0\n";

/// Creates the bundle and points MainBundle at it; returns its path.
QString install();

} // namespace TestMainBundle
