#pragma once

#include <functional>

/// Small helpers of the classic windows.
class Functions final
{
public:
    /// Runs the block on the main thread after the delay in seconds (negative counts as 0),
    /// logging "Do some work" first. Never runs it before returning, even for 0; may be
    /// called from any thread.
    static void delay(double seconds, std::function<void()> block);
    /// Logs "test".
    static void printTest();

    Functions() = delete;
};
