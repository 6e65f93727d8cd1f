/*
 * Both channels share one helper that joins the text and its line feed in one buffer, so a single
 * fwrite hands over the complete line.
 */
#include "LogLines.h"

#include <cstdio>
#include <string>

namespace LogLines {

namespace {

void writeLine(std::FILE* stream, std::string_view line)
{
    std::string bytes;
    bytes.reserve(line.size() + 1);
    bytes.append(line);
    bytes += '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

} // namespace

void print(std::string_view line)
{
    writeLine(stdout, line);
}

void nslog(std::string_view line)
{
    writeLine(stderr, line);
}

} // namespace LogLines
