#pragma once

struct ShellEntryPoints;

namespace ClassicEntryPoints {

/// Fills the shell's slots for the classic windows: what the executable installs at start,
/// and what tests install to reach those windows as the menu does.
void install(ShellEntryPoints& entryPoints);

} // namespace ClassicEntryPoints
