// A stand-in for the engines and hosts that tests start from bundle paths: it runs until its
// standard input closes or a signal ends it, and at most a minute, so a test that fails
// half-way leaves nothing running for long.

#include <unistd.h>

int main()
{
    alarm(60);
    char buffer[256];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
