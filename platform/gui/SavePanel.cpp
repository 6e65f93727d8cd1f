/*
 * Passes the save panel to the responder or presenter that PanelAnswers holds for this panel type,
 * separately from open panels.
 */
#include "SavePanel.h"

#include "PanelAnswers.h"

using Answers = PanelAnswers<SavePanel>;

std::optional<QString> SavePanel::runModal() const
{
    return Answers::run(*this);
}

void SavePanel::setPresenter(Presenter presenter)
{
    Answers::presenter() = std::move(presenter);
}

void SavePanel::setResponder(Responder responder)
{
    Answers::responder() = std::move(responder);
}
