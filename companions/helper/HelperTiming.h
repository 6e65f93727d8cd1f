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
    /// Once the engine has ended, how long to look for another engine of the app before the
    /// clean-up: a link that comes as the engine quits starts the slot's program, which finds
    /// no instance to hand the link to and goes on as the app's engine.
    std::chrono::milliseconds successorWindow{500};
};
