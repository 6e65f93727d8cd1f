/*
 * Routes each alert to whoever can answer it: an installed responder first, then the presenter,
 * and last a fallback that logs the alert and answers with its last button. Both hooks are
 * process-wide, and callers work on a copy read from Guarded. AlertRecorder takes the responder's
 * place to record alerts and give prepared answers, so the presenter is not reached while its
 * responder is installed.
 */
#include "Alert.h"

#include "platform/core/Guarded.h"
#include "platform/core/Log.h"

#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

Guarded<Alert::Responder>& currentResponder()
{
    // Created on first use, so a hook can be set during static initialization as well.
    static Guarded<Alert::Responder> responder;
    return responder;
}

Alert::Responder responder()
{
    return currentResponder().read();
}

Guarded<Alert::Presenter>& currentPresenter()
{
    static Guarded<Alert::Presenter> presenter;
    return presenter;
}

Alert::Presenter presenter()
{
    return currentPresenter().read();
}

// A program without a presenter cannot ask anyone; it must not act as if the user agreed.
int answerUnshown(const Alert& alert)
{
    Log::nslog(u"No alert presenter installed; cancelled alert: %1"_s.arg(alert.messageText));
    // The last button is the answer: with three buttons it is FirstButtonReturn + 2. Without
    // buttons it is FirstButtonReturn, not one below it.
    return alert.buttons.isEmpty() ? Alert::FirstButtonReturn
                                   : Alert::FirstButtonReturn + int(alert.buttons.size()) - 1;
}

} // namespace

int Alert::runModal() const
{
    if (auto respond = responder())
        return respond(*this);
    // A presenter may have only one of its two functions set, so each is tested before its call.
    if (auto present = presenter(); present.runModal)
        return present.runModal(*this);
    return answerUnshown(*this);
}

void Alert::tell(Style style, const QString& messageText, const QString& informativeText,
                 const QString& buttonTitle)
{
    Alert alert;
    alert.style = style;
    alert.messageText = messageText;
    alert.informativeText = informativeText;
    alert.addButtonWithTitle(buttonTitle);
    alert.runModal();
}

void Alert::beginSheetModalForWindow(QWidget* window, std::function<void(int)> completionHandler) const
{
    if (auto respond = responder()) {
        // The answer is there at once, so the handler runs before this function returns, and
        // window is not used.
        const int answer = respond(*this);
        if (completionHandler)
            completionHandler(answer);
        return;
    }
    if (auto present = presenter(); present.beginSheetModalForWindow) {
        present.beginSheetModalForWindow(*this, window, std::move(completionHandler));
        return;
    }
    const int answer = answerUnshown(*this);
    if (completionHandler)
        completionHandler(answer);
}

void Alert::setPresenter(Presenter newPresenter)
{
    currentPresenter().write(std::move(newPresenter));
}

void Alert::setResponder(Responder newResponder)
{
    currentResponder().write(std::move(newResponder));
}

struct AlertRecorder::State
{
    mutable QMutex mutex;
    QList<Alert> alerts;
    QStringList answers;
};

AlertRecorder::AlertRecorder(QStringList answers) : m_state(std::make_shared<State>())
{
    m_state->answers = std::move(answers);
    // Weak, because a copy of the responder read by an alert in progress can outlive the recorder;
    // it then answers with the first button.
    std::weak_ptr<State> weak = m_state;
    Alert::setResponder([weak](const Alert& alert) {
        auto state = weak.lock();
        if (!state)
            return Alert::FirstButtonReturn;
        QMutexLocker lock(&state->mutex);
        state->alerts << alert;
        if (state->answers.isEmpty())
            return Alert::FirstButtonReturn;
        // Each alert uses up one answer, even one that matches no button. With buttons "OK" and
        // "Cancel", the answer "Cancel" gives FirstButtonReturn + 1 and an unknown title gives
        // FirstButtonReturn.
        const QString answer = state->answers.takeFirst();
        const int index = alert.buttons.indexOf(answer);
        return Alert::FirstButtonReturn + (index < 0 ? 0 : int(index));
    });
}

AlertRecorder::~AlertRecorder()
{
    // Clears the hook without looking at who set it, so the lifetimes of two recorders must not
    // overlap.
    Alert::setResponder({});
}

QList<Alert> AlertRecorder::alerts() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->alerts;
}

void AlertRecorder::answerWith(QStringList answers)
{
    QMutexLocker lock(&m_state->mutex);
    // Replaces the answers still waiting; the alerts recorded so far stay.
    m_state->answers = std::move(answers);
}
