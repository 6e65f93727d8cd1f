#pragma once

#include "platform/core/Error.h"

#include <QString>

#include <optional>

/// The classic edit-app page's conversion of a new-style launcher (the text in
/// Contents/Resources/script): the app's name, address and engine are put in, and the text is
/// brought into the current layout line by line (running checks where the old ones were,
/// the link lines after "#main part", the helper's start after the home-page line, the
/// registry refresh just ahead of the engine command, a new engine command). Lines that no
/// rule touches stay where they are.
///
/// Only the line forms that the builder writes are rules' markers: a name, an address or a
/// tab that holds a marker word changes nothing of the layout. Converting a converted text
/// again with the same values gives it back byte for byte.
///
/// convert() touches neither files nor widgets: it takes the launcher's text and the values
/// and gives the new text, or a reason to leave the launcher as it is. A text whose running
/// checks never end, or that has no engine command to replace, is refused rather than cut
/// short, and the registry refresh is never lost.
class ClassicLauncherConversion final
{
public:
    /// What the page's fields give.
    struct Values
    {
        /// N: the name the bundle gets.
        QString appName;
        /// B: the engine's display name; a text that names no browser means "Google Chrome".
        QString browserName;
        /// U: the address as typed.
        QString address;
    };

    struct Result
    {
        /// The converted text; none when the launcher must stay as it is.
        std::optional<QString> text;
        /// Why it stays, in words fit for an alert.
        QString refusal;
    };

    /// The conversion of a text already passed through VKAppScriptHelper::scriptForParsing,
    /// before the Brave step.
    static Result convert(const QString& parsedText, const Values& values);
    /// The whole change of a launcher's text: made parseable, converted, and given the Brave
    /// step for B. Refused unless the result still holds the new launch block and bash can
    /// parse it.
    static Result convertLauncher(const QString& launcherText, const Values& values);
    /// Reads the bundle's Contents/Resources/script (strict UTF-8, capped), converts it and
    /// writes it back atomically with its own permission bits. False, with the file unchanged
    /// and a log line, when it cannot be read, is refused or cannot be written.
    static bool updateNewAppData(const QString& bundlePath, const Values& values, Error* error = nullptr);

    /// B as the launcher writes it: one of the six display names, else "Google Chrome".
    static QString engineDisplayName(const QString& browserName);

    ClassicLauncherConversion() = delete;
};
