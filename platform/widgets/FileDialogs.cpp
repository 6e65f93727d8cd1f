#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Qt takes a starting folder that does not exist for a file to select, and shows its name as
// the one to open (a fresh home has no Documents folder): the panel starts in the nearest
// folder above it that exists instead.
QString startingFolder(const QString& directory)
{
    if (directory.isEmpty())
        return directory;
    QDir folder(QDir::cleanPath(QDir(directory).absolutePath()));
    while (!folder.exists() && !folder.isRoot())
        folder.setPath(QFileInfo(folder.path()).path());
    return folder.path();
}

std::optional<QString> chosenPath(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The dialog of a panel that takes a file or a folder: the accept button takes a selected
// folder instead of entering it (opening the folder in the list still enters it).
class FileOrFolderDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    bool takesFolders = false;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (takesFolders && chosen.size() == 1 && QFileInfo(chosen.constFirst()).isDir()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

// Sets the dialog up as the panel asks.
void configureOpenDialog(FileOrFolderDialog& dialog, const OpenPanel& panel)
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (panel.canChooseFilesAndDirectories) {
        // Only Qt's own dialog lets accept() take a folder.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.takesFolders = true;
    } else if (panel.canChooseDirectories) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if ((panel.canChooseFilesAndDirectories || !panel.canChooseDirectories) &&
        !panel.allowedFileTypes.isEmpty()) {
        QStringList patterns;
        for (const QString& type : panel.allowedFileTypes)
            patterns << u"*."_s + type;
        dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    if (!panel.message.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, panel.message);
    if (!panel.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, panel.prompt);
}

} // namespace

std::optional<QString> FileDialogs::runOpenPanel(const OpenPanel& panel)
{
    FileOrFolderDialog dialog(nullptr, panel.title, startingFolder(panel.directory));
    configureOpenDialog(dialog, panel);
    return chosenPath(dialog);
}

void FileDialogs::beginOpenSheet(const OpenPanel& panel, QWidget* window,
                                 std::function<void(std::optional<QString>)> done)
{
    auto* dialog = new FileOrFolderDialog(window, panel.title, startingFolder(panel.directory));
    configureOpenDialog(*dialog, panel);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        std::optional<QString> chosen;
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().constFirst();
        if (done)
            done(std::move(chosen));
    });
    dialog->open();
}

std::optional<QString> FileDialogs::runSavePanel(const SavePanel& panel)
{
    const QString folder = startingFolder(panel.directory);
    QFileDialog dialog(nullptr, panel.title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!panel.canCreateDirectories)
        dialog.setOption(QFileDialog::ReadOnly);
    // The dialog adds the suffix before it asks whether to replace an existing file.
    dialog.setDefaultSuffix(panel.defaultSuffix);
    if (!panel.nameFieldStringValue.isEmpty())
        dialog.selectFile(QDir(folder).filePath(panel.nameFieldStringValue));
    if (!panel.message.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, panel.message);
    return chosenPath(dialog);
}
