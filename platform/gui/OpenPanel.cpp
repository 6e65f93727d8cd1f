#include "OpenPanel.h"

#include "platform/core/Log.h"

#include <QImageReader>

using namespace Qt::StringLiterals;

namespace {

OpenPanel::Responder& currentResponder()
{
    static OpenPanel::Responder responder;
    return responder;
}

OpenPanel::Presenter& currentPresenter()
{
    static OpenPanel::Presenter presenter;
    return presenter;
}

OpenPanel::SheetPresenter& currentSheetPresenter()
{
    static OpenPanel::SheetPresenter presenter;
    return presenter;
}

} // namespace

QStringList OpenPanel::imageFileTypes()
{
    QStringList types;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        types << QString::fromLatin1(format).toLower();
    types.removeDuplicates();
    return types;
}

std::optional<QString> OpenPanel::runModal() const
{
    if (const Responder& respond = currentResponder())
        return respond(*this);
    if (const Presenter& present = currentPresenter())
        return present(*this);
    Log::nslog(u"No panel presenter installed; cancelled panel: %1"_s.arg(title));
    return std::nullopt;
}

void OpenPanel::beginSheet(QWidget* window, std::function<void(std::optional<QString>)> done) const
{
    if (window && !currentResponder()) {
        if (const SheetPresenter& present = currentSheetPresenter()) {
            present(*this, window, std::move(done));
            return;
        }
    }
    std::optional<QString> chosen = runModal();
    if (done)
        done(std::move(chosen));
}

void OpenPanel::setPresenter(Presenter presenter)
{
    currentPresenter() = std::move(presenter);
}

void OpenPanel::setResponder(Responder responder)
{
    currentResponder() = std::move(responder);
}

void OpenPanel::setSheetPresenter(SheetPresenter presenter)
{
    currentSheetPresenter() = std::move(presenter);
}
