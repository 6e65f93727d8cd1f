#include "SavePanel.h"

#include <QDir>
#include <QFileDialog>

namespace {

SavePanel::Responder& currentResponder()
{
    static SavePanel::Responder responder;
    return responder;
}

} // namespace

std::optional<QString> SavePanel::runModal() const
{
    if (const Responder& respond = currentResponder())
        return respond(*this);
    QFileDialog dialog(nullptr, title, directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!canCreateDirectories)
        dialog.setOption(QFileDialog::ReadOnly);
    if (!nameFieldStringValue.isEmpty())
        dialog.selectFile(QDir(directory).filePath(nameFieldStringValue));
    if (!message.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, message);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void SavePanel::setResponder(Responder responder)
{
    currentResponder() = std::move(responder);
}
