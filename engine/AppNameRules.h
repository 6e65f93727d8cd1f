#pragma once

#include <QString>

/// Which app names can become a bundle name "<name>.app" inside a folder.
class AppNameRules final
{
public:
    /// True when the name is usable. Otherwise message (when given) says why, in words
    /// fit for an alert: a name must not be empty, "." or "..", hold "/" or a control
    /// character, be longer than 255 bytes, or name (in any case) a bundle the app keeps
    /// in its own Resources folder ("TessavineHelper", "Nestlet", "Launcher",
    /// "Tessavine checkIn").
    static bool isValidAppName(const QString& name, QString* message = nullptr);

    AppNameRules() = delete;
};
