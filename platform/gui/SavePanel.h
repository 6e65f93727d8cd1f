#pragma once

#include <QString>

#include <functional>
#include <optional>

/// A modal panel that asks where to save a file. Tests install a responder that records
/// the panel and answers with a path (or a cancel), so nothing blocks.
class SavePanel final
{
public:
    QString title;
    QString message;
    /// The folder shown first; empty leaves the choice to the dialog.
    QString directory;
    /// The file name proposed.
    QString nameFieldStringValue;
    /// Added (with a dot) to a typed name that has no extension, before the panel checks
    /// whether that file exists; empty adds nothing.
    QString defaultSuffix;
    bool canCreateDirectories = true;

    /// Shows the panel; the chosen path as the user confirmed it, or nothing on cancel.
    std::optional<QString> runModal() const;

    /// Shows the panel on screen (platform/widgets); the application installs it once at start.
    /// Without one (a program that installed none) every panel is logged and cancelled.
    using Presenter = std::function<std::optional<QString>(const SavePanel&)>;
    static void setPresenter(Presenter presenter);

    using Responder = std::function<std::optional<QString>(const SavePanel&)>;
    /// Answers every save panel in place of showing it. For tests; empty restores real panels.
    static void setResponder(Responder responder);
};
