#pragma once

#include <QString>

#include <functional>
#include <optional>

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
    /// Why an editor refuses the name for an app's bundle, or nothing when it takes it. A name
    /// that is empty or holds "/" gets the editors' own "Invalid Application Name. Please
    /// correct the name."; any other name the engine cannot make a bundle of (too long, a
    /// control character, a reserved name) gets the engine's words.
    static std::optional<QString> appNameRefusal(const QString& name);

    Functions() = delete;
};
