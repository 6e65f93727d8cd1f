#pragma once

#include "platform/core/BuiltBeside.h"
#include "platform/core/PathComponent.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

/// Which app names can become a bundle name "<name>.app" inside a folder.
class AppNameRules final
{
    Q_DECLARE_TR_FUNCTIONS(AppNameRules)

public:
    /// The longest name in UTF-8 bytes. The bundle "<name>.app" is built, and taken away to be
    /// removed, under a hidden name beside its place that adds BuiltBeside::MaxAddedBytes; that
    /// name too must fit the file system's 255 bytes, or the app could be neither created nor
    /// deleted. Every other name derived from the app's (the launcher program
    /// "Contents/MacOS/<name>" and its atomic writes, the engine copy "<name>.app" and its
    /// "<name>-temp.app" in Resources, "<name>.app.trashinfo" in the Trash) adds less.
    static constexpr qsizetype MaxNameBytes =
        PathComponent::MaxBytes - BuiltBeside::MaxAddedBytes - qsizetype(sizeof(".app") - 1);

    /// What keeps a name from being an app's bundle name; checked in this order.
    enum class Fault
    {
        Empty,
        DotName,          ///< "." or ".."
        Separator,        ///< holds "/"
        ControlCharacter, ///< NUL, a line break, a tab, ...
        TooLong,          ///< more than MaxNameBytes in UTF-8
        Reserved,         ///< names (in any case) a bundle the app keeps in its Resources folder
    };
    /// Why a name is refused: the fault, so that a window can say it in its own words, and
    /// the words fit for an alert.
    struct Refusal
    {
        Fault fault;
        QString message;
    };

    /// Why the name cannot become an app's bundle name; nullopt when it can. The one rule
    /// for names: every road that makes, renames, rebuilds or imports an app asks it. The
    /// reserved names are "TessavineHelper", "Nestlet", "Launcher" and "Tessavine checkIn".
    static std::optional<Refusal> refusal(const QString& name);
    /// refusal() as a yes or no; message (when given) gets the refusal's words.
    static bool isValidAppName(const QString& name, QString* message = nullptr);
    /// "<name> <number>", a name for another app of that name. A name that leaves no room for the
    /// number loses whole characters at its end (and the blanks that end up there), so that a
    /// copy of an app with the longest name still gets a usable name.
    static QString numberedName(const QString& name, qint64 number);

    AppNameRules() = delete;
};
