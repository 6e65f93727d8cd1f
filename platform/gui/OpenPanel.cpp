/*
 * Hands each panel to whoever is installed to answer it: modal calls go through PanelAnswers, and
 * sheets go to a presenter kept here, with the modal path as their fallback.
 */
#include "OpenPanel.h"

#include "PanelAnswers.h"

#include <QImageReader>

using Answers = PanelAnswers<OpenPanel>;

namespace {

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
    // Lower-casing can turn two format names into the same extension.
    types.removeDuplicates();
    return types;
}

std::optional<QString> OpenPanel::runModal() const
{
    return Answers::run(*this);
}

void OpenPanel::beginSheet(QWidget* window, std::function<void(std::optional<QString>)> done) const
{
    // A responder rules out the sheet, so its answer arrives through runModal even when a window
    // is given.
    if (window && !Answers::responder()) {
        if (const SheetPresenter& present = currentSheetPresenter()) {
            present(*this, window, std::move(done));
            return;
        }
    }
    std::optional<QString> chosen = runModal();
    // Calling an empty std::function would throw, so without a callback the answer is dropped.
    if (done)
        done(std::move(chosen));
}

void OpenPanel::setPresenter(Presenter presenter)
{
    Answers::presenter() = std::move(presenter);
}

void OpenPanel::setResponder(Responder responder)
{
    Answers::responder() = std::move(responder);
}

void OpenPanel::setSheetPresenter(SheetPresenter presenter)
{
    currentSheetPresenter() = std::move(presenter);
}
