#pragma once

#include <QString>

/// The three options of a generated app that the home screen shows, read from its per-app
/// configuration. A configuration carries the app's icon (about 1.4 MB) and one change sets
/// off several loads of the whole list, so each file's flags are kept by its path, size,
/// modification time and file identity, and a file is read again only when one of them
/// changed. Thread-safe.
class AppConfigFlags final
{
public:
    struct Flags
    {
        bool registerAsBrowser = false;
        bool useIncognito = false;
        bool whitelistingEnabled = false;

        bool operator==(const Flags&) const = default;
    };

    /// The flags of the app's configuration: an entry counts when it is a Boolean or a
    /// number and then means true when it is not zero; anything else, a missing entry, a
    /// missing or unreadable file and an appID that names no configuration give false.
    static Flags forApp(const QString& appID);
    /// How many files were read since the program started; for tests and benchmarks.
    static int fileReads();

    AppConfigFlags() = delete;
};
