/*
 * Stands in for the on-screen presenter of AlertSheet and logs what each sheet would show. The
 * recorder installs a factory that makes a View per sheet; the views write to a Shared block that
 * the recorder owns and reads. Views hold it weakly, so one that outlives the recorder simply
 * stops recording.
 */
#include "AlertSheetRecorder.h"

#include <QMutex>
#include <QWidget>

namespace {

QVariant accessoryValue(const Alert& alert)
{
    return alert.accessoryView ? alert.accessoryView->property("value") : QVariant();
}

} // namespace

struct AlertSheetRecorder::Shared
{
    class View;

    // Guards states alone; the list of open views and the two counters are used without it and
    // belong to the main thread.
    mutable QMutex mutex; // states may be read from another thread
    QList<State> states;
    QList<View*> open; // in the order shown
    int shown = 0;
    int raises = 0;
};

class AlertSheetRecorder::Shared::View final : public AlertSheet::View
{
public:
    View(std::weak_ptr<Shared> shared, const Alert& alert, std::function<void(int)> pressed)
        : m_shared(std::move(shared)), m_alert(alert), m_pressed(std::move(pressed))
    {
        if (auto shared = m_shared.lock()) {
            ++shared->shown;
            shared->open << this;
        }
        record(true);
    }
    ~View() override { forget(); }

    void setInformativeText(const QString& text) override
    {
        m_alert.informativeText = text;
        record(true);
    }
    void raise() override
    {
        if (auto shared = m_shared.lock())
            ++shared->raises;
    }
    void close() override
    {
        forget();
        record(false);
    }

    const QStringList& buttons() const { return m_alert.buttons; }

    // The sheet deletes this view from within the call.
    void press(int answer)
    {
        // The view leaves the open list and logs its closed state before the callback, because
        // afterwards its members may be gone.
        forget();
        record(false);
        // A local copy keeps the function alive while it runs, even when the call destroys this
        // view and m_pressed with it.
        auto pressed = m_pressed;
        pressed(answer);
    }

private:
    void record(bool open)
    {
        if (auto shared = m_shared.lock()) {
            // The accessory's value is read at this moment, so progress shows up only when
            // something else triggers a record.
            const State state{m_alert.messageText, m_alert.informativeText, accessoryValue(m_alert), open};
            QMutexLocker lock(&shared->mutex);
            shared->states << state;
        }
    }
    void forget()
    {
        // Harmless when repeated: after close() or press() the destructor calls it again and finds
        // nothing to remove.
        if (auto shared = m_shared.lock())
            shared->open.removeAll(this);
    }

    std::weak_ptr<Shared> m_shared;
    Alert m_alert;
    std::function<void(int)> m_pressed;
};

AlertSheetRecorder::AlertSheetRecorder() : m_shared(std::make_shared<Shared>())
{
    std::weak_ptr<Shared> weak = m_shared;
    AlertSheet::setTestPresenter([weak](const Alert& alert, QObject*, std::function<void(int)> pressed) {
        return std::make_unique<Shared::View>(weak, alert, std::move(pressed));
    });
}

AlertSheetRecorder::~AlertSheetRecorder()
{
    AlertSheet::setTestPresenter({});
}

QList<AlertSheetRecorder::State> AlertSheetRecorder::states() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->states;
}

QStringList AlertSheetRecorder::texts() const
{
    QStringList texts;
    for (const State& state : states())
        texts << state.informativeText;
    return texts;
}

int AlertSheetRecorder::sheetsShown() const
{
    return m_shared->shown;
}

int AlertSheetRecorder::openSheets() const
{
    return int(m_shared->open.size());
}

int AlertSheetRecorder::raises() const
{
    return m_shared->raises;
}

bool AlertSheetRecorder::press(const QString& buttonTitle)
{
    // Searches from the newest sheet back. With buttons "OK" and "Cancel", pressing "Cancel" finds
    // index 1 and answers FirstButtonReturn + 1. The loop must end after the press, which changes
    // the list being walked.
    for (auto it = m_shared->open.crbegin(); it != m_shared->open.crend(); ++it) {
        const int index = int((*it)->buttons().indexOf(buttonTitle));
        if (index >= 0) {
            (*it)->press(Alert::FirstButtonReturn + index);
            return true;
        }
    }
    return false;
}
