#pragma once

#include "platform/core/BuiltBeside.h"
#include "platform/core/PathComponent.h"

#include <QString>

/// Which app names can become a bundle name "<name>.app" inside a folder.
class AppNameRules final
{
public:
    /// The longest name in UTF-8 bytes. The bundle "<name>.app" is built, and taken away to be
    /// removed, under a hidden name beside its place that adds BuiltBeside::MaxAddedBytes; that
    /// name too must fit the file system's 255 bytes, or the app could be neither created nor
    /// deleted. Every other name derived from the app's (the launcher program
    /// "Contents/MacOS/<name>" and its atomic writes, the engine copy "<name>.app" and its
    /// "<name>-temp.app" in Resources, "<name>.app.trashinfo" in the Trash) adds less.
    static constexpr qsizetype MaxNameBytes =
        PathComponent::MaxBytes - BuiltBeside::MaxAddedBytes - qsizetype(sizeof(".app") - 1);

    /// True when the name is usable. Otherwise message (when given) says why, in words
    /// fit for an alert: a name must not be empty, "." or "..", hold "/" or a control
    /// character, be longer than MaxNameBytes, or name (in any case) a bundle the app keeps
    /// in its own Resources folder ("TessavineHelper", "Nestlet", "Launcher",
    /// "Tessavine checkIn").
    static bool isValidAppName(const QString& name, QString* message = nullptr);
    /// "<name> <number>", a name for another app of that name. A name that leaves no room for the
    /// number loses whole characters at its end (and the blanks that end up there), so that a
    /// copy of an app with the longest name still gets a usable name.
    static QString numberedName(const QString& name, qint64 number);

    AppNameRules() = delete;
};
