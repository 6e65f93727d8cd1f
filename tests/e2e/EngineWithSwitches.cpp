// The browser of the end-to-end tests as the platform presents an installed one: a program
// that starts the real browser with the switches this machine needs, keeping the path it was
// started by as argv[0] (the launcher and the helper know an app's engine by that path; a
// script would lose it). What to start it reads from "<its own file>.command": the browser's
// path on the first line, one switch on each further line.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    char self[PATH_MAX];
    if (!::realpath("/proc/self/exe", self)) {
        std::perror("realpath");
        return 1;
    }
    std::ifstream command(std::string(self) + ".command");
    std::string browser;
    if (!std::getline(command, browser) || browser.empty()) {
        std::fprintf(stderr, "%s.command names no browser\n", self);
        return 1;
    }
    std::vector<std::string> arguments{argc > 0 ? argv[0] : browser};
    // Asked for its version, the browser needs nothing else.
    const bool versionOnly = argc == 2 && std::string(argv[1]) == "--version";
    for (std::string line; !versionOnly && std::getline(command, line);)
        if (!line.empty())
            arguments.push_back(line);
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    ::execv(browser.c_str(), pointers.data());
    std::perror(browser.c_str());
    return 1;
}
