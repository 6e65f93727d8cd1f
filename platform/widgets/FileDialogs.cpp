#include "FileDialogs.h"

#include <QDir>
#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> chosenPath(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

std::optional<QString> FileDialogs::runOpenPanel(const OpenPanel& panel)
{
    QFileDialog dialog(nullptr, panel.title, panel.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (panel.canChooseDirectories) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!panel.canChooseDirectories && !panel.allowedFileTypes.isEmpty()) {
        QStringList patterns;
        for (const QString& type : panel.allowedFileTypes)
            patterns << u"*."_s + type;
        dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    if (!panel.message.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, panel.message);
    return chosenPath(dialog);
}

std::optional<QString> FileDialogs::runSavePanel(const SavePanel& panel)
{
    QFileDialog dialog(nullptr, panel.title, panel.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!panel.canCreateDirectories)
        dialog.setOption(QFileDialog::ReadOnly);
    if (!panel.nameFieldStringValue.isEmpty())
        dialog.selectFile(QDir(panel.directory).filePath(panel.nameFieldStringValue));
    if (!panel.message.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, panel.message);
    return chosenPath(dialog);
}
