#pragma once

#include <QString>

#include <type_traits>
#include <utility>

/// The host's diagnostics. Standard output carries native-messaging frames only, so every
/// diagnostic line goes to "log.txt" in the user's Documents folder, and only while a file
/// or folder named "EnableLog" exists there. The switch is looked up for every line, so it
/// takes effect at once in hosts that are already running.
class HostLog final
{
public:
    /// Appends the text and a line feed to the log when logging is on. Failures lose the
    /// line silently.
    static void write(const QString& text);

    /// Builds the line only when logging is on, for lines that cost something to render.
    template <typename MakeText> static void writeLazily(MakeText&& makeText)
    {
        // A string builder returned from the lambda would point at the lambda's temporaries.
        static_assert(std::is_same_v<std::invoke_result_t<MakeText>, QString>, "return a QString");
        if (isLoggingEnabled())
            append(std::forward<MakeText>(makeText)());
    }

    /// True while "EnableLog" exists in the Documents folder.
    static bool isLoggingEnabled();
    /// "<Documents>/log.txt".
    static QString logFilePath();

    HostLog() = delete;

private:
    static void append(const QString& text);
};
