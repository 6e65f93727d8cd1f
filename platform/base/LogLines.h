#pragma once

#include <string_view>

/// The two output channels as plain lines, for programs that link no Qt: "print" lines on
/// standard output and system-log lines on standard error. Each line is written whole with
/// its line feed and flushed, so lines of several processes sharing a stream do not mix.
namespace LogLines {

void print(std::string_view line);
void nslog(std::string_view line);

} // namespace LogLines
