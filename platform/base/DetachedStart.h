#pragma once

#include <string>
#include <vector>

/// Starts a program that outlives its caller: in a session of its own, with no terminal and
/// none of the caller's descriptors (standard input, output and error on /dev/null, every
/// other descriptor closed), as the desktop starts programs, so it never holds a caller's
/// pipe or file open nor dies writing to a pipe that closed. program is its own argv[0],
/// an absolute path (no search along PATH).
namespace DetachedStart {

/// True once program runs; false (errno set) when it could not be started. An empty
/// working directory keeps the caller's.
bool start(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& workingDirectory = {});

} // namespace DetachedStart
