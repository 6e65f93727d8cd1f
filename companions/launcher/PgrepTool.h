#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

/// The stand-in for pgrep as launcher scripts call it: "pgrep -f <pattern>", where the
/// pattern is a program's path with every regular-expression character escaped. The question
/// is whether that program runs, so a process matches when it was started as that path: its
/// first argument is the path taken literally, or it is a script started by the kernel
/// through its "#!" line, with the path as the interpreter's first argument. A process that
/// merely mentions the path among its arguments (an editor, a terminal) does not match. When
/// the path is an engine slot's program, the app's engine also matches by what its browser
/// keeps of its start when it rewrites its command line (EngineProcess::isAppEngineCommandLine). One pass
/// over /proc, reading each process's command line (and an engine candidate's working
/// folder). The ids come earliest-started first. Other forms run the system's pgrep.
namespace PgrepTool {

int run(const std::vector<std::string>& arguments);

/// The pattern with its escapes undone: "\x" stands for "x", and every other character for
/// itself.
std::string literalOf(std::string_view pattern);

/// The processes that were started as program (or, for an engine slot's program, are its
/// app's engine), this one excluded, earliest-started first.
std::vector<pid_t> processesStartedAs(const std::string& program);

} // namespace PgrepTool
