#pragma once

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

/// The host's diagnostics. Standard output carries native-messaging frames only, so every
/// diagnostic line goes to "log.txt" in the user's Documents folder, and only while a file
/// or folder named "EnableLog" exists there. A user creates or removes the switch by hand,
/// so it is looked up at most once a second (and again whenever the Documents folder
/// changes): hosts that are already running follow it within that second, and a burst of
/// messages does not cost a failed lookup per line.
class HostLog final
{
public:
    /// How long one look at the switch stands, in milliseconds.
    static constexpr qint64 SwitchCheckIntervalMs = 1000;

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

    /// True while "EnableLog" exists in the Documents folder (as last looked up).
    static bool isLoggingEnabled();
    /// "<Documents>/log.txt".
    static QString logFilePath();

    /// A monotonic clock in milliseconds; an empty one restores the steady clock. Tests set
    /// their own so that the interval passes without sleeping; setting it forgets the last look.
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);

    HostLog() = delete;

private:
    static void append(const QString& text);
};
