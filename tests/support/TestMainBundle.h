#pragma once

#include <QString>

/// A main-application bundle made for one test inside the temporary home: its Info.plist
/// carries a fixed version; its Resources folder holds a stand-in native-messaging host,
/// the build's extension resources, launcher program, launcher settings and engine builder,
/// and small stand-ins of the browser-watch helper and the inner app. MainBundle looks there
/// until the next resetHome().
namespace TestMainBundle {

inline constexpr const char* Version = "2.5.1";
/// The content of the stand-in host program.
inline constexpr const char* HostContent = "#!/bin/sh\nexit 0\n";
/// The stand-in helper records its arguments (NUL-separated) in "$HELPER_LOG.<pid>".
inline constexpr const char* HelperContent =
    "#!/bin/sh\n[ -n \"$HELPER_LOG\" ] && printf '%s\\0' \"$@\" > \"$HELPER_LOG.$$.tmp\" && "
    "mv \"$HELPER_LOG.$$.tmp\" \"$HELPER_LOG.$$\"\nexit 0\n";
/// The identifier the stand-in inner app ships with.
inline constexpr const char* NestletIdentifier = "com.Quenzel.Nestlet.shipped";

/// Creates the bundle and points MainBundle at it; returns its path.
QString install();
/// The Resources folder of the installed bundle.
QString resources();
/// Removes the inner app from the bundle, so that every creation fails at its copy; returns
/// what the creation then says (the reason included). Empty when it could not be removed.
QString removeInnerApp();
/// Presents every browser kind as installed: its bundle-shaped folder with a do-nothing
/// executable and its identifier, as the platform layer makes them.
void installBrowsers();

} // namespace TestMainBundle
