#include "OpenPanel.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace {

OpenPanel::Responder& currentResponder()
{
    static OpenPanel::Responder responder;
    return responder;
}

} // namespace

std::optional<QString> OpenPanel::runModal() const
{
    if (const Responder& respond = currentResponder())
        return respond(*this);
    QFileDialog dialog(nullptr, title, directory);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!allowedFileTypes.isEmpty()) {
        QStringList patterns;
        for (const QString& type : allowedFileTypes)
            patterns << u"*."_s + type;
        dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    if (!message.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, message);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void OpenPanel::setResponder(Responder responder)
{
    currentResponder() = std::move(responder);
}
