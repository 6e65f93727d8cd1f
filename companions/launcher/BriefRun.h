#pragma once

#include <string>
#include <vector>

/// Runs a desktop tool that the launcher only asks something of, for a moment at most:
/// raising a window is never worth holding up a launch.
namespace BriefRun {

/// How long a tool may take before it is killed, in milliseconds.
inline constexpr int LimitMs = 2000;
/// The most of a tool's output that is kept; window lists are far shorter.
inline constexpr size_t MaxOutputBytes = 64 * 1024;

struct Outcome
{
    /// The exit status; -1 when the tool could not start, died of a signal or was killed
    /// at the limit.
    int status = -1;
    /// What it wrote on its standard output, up to MaxOutputBytes.
    std::string output;
};

/// Runs tool (an absolute path) with the arguments, its standard input and errors on
/// /dev/null, and returns its status and output; one still running after LimitMs is killed.
Outcome run(const std::string& tool, const std::vector<std::string>& arguments);

} // namespace BriefRun
