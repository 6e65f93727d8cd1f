// A stand-in for a browser binary, for tests that start generated apps: it answers
// "--version" as a browser does; otherwise it records how it was started in the file that
// ENGINE_LOG names (see FakeEngineRecord.h) and stays until its standard input closes, as a
// running engine stays. A compiled program, not a script: a script loses the argv[0] it
// was started with, by which the launcher and the helper know an app's engine.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool writeRecord(const char* logPath, int argc, char** argv)
{
    std::string record = std::to_string(::getpid());
    record += '\0';
    char folder[4096];
    record += ::getcwd(folder, sizeof folder) ? folder : "";
    record += '\0';
    for (int i = 0; i < argc; ++i) {
        record += argv[i];
        record += '\0';
    }
    // Whole or not at all: the test reads the file as soon as it appears.
    const std::string temporary = std::string(logPath) + ".tmp." + std::to_string(::getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    return std::fclose(file) == 0 && written && std::rename(temporary.c_str(), logPath) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::puts("Google Chrome 120.0.6099.109");
        return 0;
    }
    if (const char* logPath = std::getenv("ENGINE_LOG"); logPath && !writeRecord(logPath, argc, argv))
        return 1;
    // Bounded, so that a test that fails half-way leaves nothing running for long.
    ::alarm(600);
    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
