#pragma once

#include <QString>

#include <optional>

/// Whether a generated app is in use, for the changes that must wait until it has quit. Its
/// engine keeps working from the bundle's old place after a rename or a deletion: when it
/// quits, its helper rebuilds the slot it knew (a renamed app's slot keeps the engine copy),
/// and the browser writes its profile again where the bundle was.
class RunningApp final
{
public:
    enum class Change
    {
        Rename,
        Delete,
        Replace,
    };

    /// Whether the app's engine runs (as started, or under the command line its browser gave
    /// itself) or its helper does, which watches the engine and then rebuilds its slot.
    static bool isRunning(const QString& bundlePath);

    /// The message that asks the user to quit the app first, when it runs; nullopt when the
    /// change may go ahead.
    static std::optional<QString> refusal(const QString& bundlePath, Change change);

    RunningApp() = delete;
};
