#pragma once

#include <chrono>

/// The helper's waits. Constants in the program; tests pass shorter ones.
struct HelperTiming
{
    /// Before the first look for the engine; the launcher starts it right after the helper.
    std::chrono::milliseconds firstWait{100};
    /// How long to look for the engine, counted from the end of the first wait.
    std::chrono::milliseconds searchWindow{5000};
    std::chrono::milliseconds pollPause{10};
    /// Between deleting the engine copy and telling the host to quit.
    std::chrono::milliseconds hostQuitDelay{1000};
};
