#include "SavePanel.h"

#include "platform/core/Log.h"

using namespace Qt::StringLiterals;

namespace {

SavePanel::Responder& currentResponder()
{
    static SavePanel::Responder responder;
    return responder;
}

SavePanel::Presenter& currentPresenter()
{
    static SavePanel::Presenter presenter;
    return presenter;
}

} // namespace

std::optional<QString> SavePanel::runModal() const
{
    if (const Responder& respond = currentResponder())
        return respond(*this);
    if (const Presenter& present = currentPresenter())
        return present(*this);
    Log::nslog(u"No panel presenter installed; cancelled panel: %1"_s.arg(title));
    return std::nullopt;
}

void SavePanel::setPresenter(Presenter presenter)
{
    currentPresenter() = std::move(presenter);
}

void SavePanel::setResponder(Responder responder)
{
    currentResponder() = std::move(responder);
}
