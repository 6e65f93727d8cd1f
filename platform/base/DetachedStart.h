#pragma once

#include <string>
#include <vector>

/// Starts a program that outlives its caller, for programs that link no Qt: in a session of
/// its own, with no terminal and none of the caller's streams (standard input, output and
/// error on /dev/null), as the desktop starts programs, so it never holds a caller's pipe
/// open nor dies writing to one that closed. program is its own argv[0].
namespace DetachedStart {

/// True once program runs; false (errno set) when it could not be started.
bool start(const std::string& program, const std::vector<std::string>& arguments);

} // namespace DetachedStart
