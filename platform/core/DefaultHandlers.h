#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

/// The desktop's default handlers of MIME types, as far as our desktop entries change them.
/// The user's choices are the [Default Applications] groups of the mimeapps.list files in
/// $XDG_CONFIG_HOME and $XDG_DATA_HOME/applications (the latter deprecated, still read), each
/// also as <desktop>-mimeapps.list for the desktops of $XDG_CURRENT_DESKTOP. A default that held
/// only because no one chose one is written down when one of our entries would take it over,
/// and remembered in our own file, so that it comes back when that entry goes.
class DefaultHandlers final
{
public:
    /// The desktop's tool for default handlers, where the user's PATH finds it (xdg-mime, of
    /// xdg-utils); empty when it is not installed.
    static QString tool();
    /// The default handler of the type (a desktop entry's file name, empty when there is none),
    /// as the tool answers; nothing when there is no tool or no answer.
    static std::optional<QString> current(const QString& tool, const QString& type);
    /// Whether a file of the user's that the desktop reads now names a default for the type,
    /// whether or not that entry is installed: the tool then answers with the first handler
    /// it finds instead, and that answer is no choice.
    static bool isChosenByUser(const QString& type);
    /// After entryFileName came to declare the types of before (type -> the tool's answer before
    /// then): every type whose default the entry took over, and that no file of the user's
    /// names, gets its former default written down as the user's (through the tool) and
    /// remembered. A default someone chose is never touched.
    static void keep(const QString& tool, const std::map<QString, QString>& before,
                     const QString& entryFileName);
    /// The entry has gone, or takes no links any more: no default in a file of the user's names
    /// it. A line that named it alone gets the default keep() remembered for its type back,
    /// else it is removed; every other line and group stays as it is. Nothing is asked of the
    /// tool.
    static void release(const QString& entryFileName);

    /// $XDG_DATA_HOME/Tessavine/KeptDefaults.list: the defaults keep() wrote down, in a
    /// [Default Applications] group as mimeapps.list has.
    static QString keptDefaultsPath();

    DefaultHandlers() = delete;
};
