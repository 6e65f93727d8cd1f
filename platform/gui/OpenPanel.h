#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

/// A modal panel that asks for one existing file, for one folder, or for either. Tests install a responder
/// that records the panel and answers with a path (or a cancel), so nothing blocks.
class OpenPanel final
{
public:
    QString title;
    QString message;
    /// Extensions without the dot; empty allows every file.
    QStringList allowedFileTypes;
    /// The folder shown first; empty leaves the choice to the dialog.
    QString directory;
    /// Asks for a folder instead of a file; allowedFileTypes does not apply then.
    bool canChooseDirectories = false;
    /// Asks for a file or a folder: a folder is chosen with the panel's button and entered
    /// by opening it, as a bundle-shaped folder is chosen like one file. Takes precedence
    /// over canChooseDirectories; allowedFileTypes still narrows the files shown.
    bool canChooseFilesAndDirectories = false;
    /// The text of the button that takes the choice; empty leaves the dialog's own.
    QString prompt;

    /// The extensions of every image format this program can read, for allowedFileTypes:
    /// a panel that takes any image file.
    static QStringList imageFileTypes();

    /// Shows the panel; the chosen file's path, or nothing when the user cancels.
    std::optional<QString> runModal() const;

    /// Shows the panel as a sheet on a window and returns at once; `done` gets the chosen
    /// path, or nothing on cancel. Without a window, or without a sheet presenter, the panel
    /// runs modally and `done` is called before this returns.
    void beginSheet(QWidget* window, std::function<void(std::optional<QString>)> done) const;

    /// Shows the panel on screen (platform/widgets); the application installs it once at start.
    /// Without one (a program that installed none) every panel is logged and cancelled.
    using Presenter = std::function<std::optional<QString>(const OpenPanel&)>;
    static void setPresenter(Presenter presenter);
    using SheetPresenter = std::function<void(const OpenPanel&, QWidget* window,
                                              std::function<void(std::optional<QString>)> done)>;
    static void setSheetPresenter(SheetPresenter presenter);

    using Responder = std::function<std::optional<QString>(const OpenPanel&)>;
    /// Answers every open panel, modal or sheet, in place of showing it. For tests; empty
    /// restores real panels.
    static void setResponder(Responder responder);
};
