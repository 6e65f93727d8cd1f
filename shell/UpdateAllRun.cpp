/*
 * Rebuilds flagged apps one at a time while a progress sheet is up. Control goes round a loop on
 * the main thread: updateNext() takes an entry and hands its path to the background pool,
 * rebuilt() receives the outcome, and a timer leads back to updateNext() until finish() reports.
 * The index and the success count change only on the main thread, so they need no lock. start()
 * has to come first, since the loop writes to the sheet it makes.
 */
#include "shell/UpdateAllRun.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/gui/Alert.h"
#include "platform/gui/AlertSheet.h"

#include <QProgressBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// An entry counts only when its flag is a real bool: the text "true" or the number 1 would pass
// toBool() but is left out here.
QList<QVariantMap> entriesNeedingUpdate(const QVariantList& apps)
{
    QList<QVariantMap> entries;
    for (const QVariant& app : apps) {
        const QVariantMap entry = app.toMap();
        const QVariant needsUpdate = entry.value(u"needsUpdate"_s);
        if (needsUpdate.metaType().id() == QMetaType::Bool && needsUpdate.toBool())
            entries << entry;
    }
    return entries;
}

QString textValue(const QVariantMap& entry, const QString& key)
{
    const QVariant value = entry.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

UpdateAllRun::UpdateAllRun(const QVariantList& apps, Rebuilder rebuild, std::chrono::milliseconds pause,
                           QWidget* window, QObject* parent)
    : QObject(parent), m_entries(entriesNeedingUpdate(apps)), m_rebuild(std::move(rebuild)), m_pause(pause),
      m_window(window)
{}

UpdateAllRun::~UpdateAllRun()
{
    // The sheet hands the bar back before it goes; the bar is the run's.
    if (m_sheet)
        m_sheet->close();
    delete m_indicator.data();
}

void UpdateAllRun::start()
{
    const int total = int(m_entries.size());
    m_indicator = new QProgressBar;
    m_indicator->setObjectName(u"updateProgressIndicator"_s);
    m_indicator->setFixedSize(200, 20);
    m_indicator->setRange(0, total);
    m_indicator->setValue(0);
    m_indicator->setTextVisible(false);

    Alert alert;
    alert.messageText = tr("Updating Apps");
    alert.informativeText = tr("Updating app 1 of %1...").arg(total);
    alert.style = Alert::Style::Informational;
    alert.accessoryView = m_indicator;
    alert.addButtonWithTitle(tr("Cancel"));
    // Dismissing the sheet stops nothing: the rebuilds go on and the result is still shown.
    m_sheet = AlertSheet::begin(alert, m_window, {});
    updateNext();
}

void UpdateAllRun::bringForward()
{
    if (m_sheet)
        m_sheet->bringForward();
}

void UpdateAllRun::updateNext()
{
    // An empty list ends here on the first call and reports 0 of 0.
    if (m_next >= m_entries.size()) {
        finish();
        return;
    }
    const QVariantMap& entry = m_entries.at(m_next);
    // After the increment this is both the 1-based position shown and the index of the next entry.
    // With three entries the bar reads 1, 2, 3, and is full while the last rebuild still runs.
    const int position = ++m_next;
    const int total = int(m_entries.size());
    if (m_indicator)
        m_indicator->setValue(position);
    m_sheet->setInformativeText(
        tr("Updating %1 (%2 of %3)...").arg(textValue(entry, u"name"_s)).arg(position).arg(total));

    const QString path = textValue(entry, u"path"_s);
    if (path.isEmpty()) {
        // Nothing to rebuild: counted as a failure, and the pause still follows.
        rebuilt(false);
        return;
    }
    // The pool thread only carries the QPointer; it is tested back on the main thread, so the
    // result of a run deleted meanwhile is dropped.
    Dispatch::global([rebuild = m_rebuild, path, self = QPointer<UpdateAllRun>(this)] {
        const bool succeeded = rebuild(path);
        Dispatch::main([self, succeeded] {
            if (self)
                self->rebuilt(succeeded);
        });
    });
}

void UpdateAllRun::rebuilt(bool succeeded)
{
    if (succeeded)
        ++m_successes;
    // The timer dies with the run, and going through the event loop keeps a row of entries without
    // a path from nesting calls.
    QTimer::singleShot(m_pause, this, &UpdateAllRun::updateNext);
}

void UpdateAllRun::finish()
{
    // Set before the notice because Qt holds back a deleteLater() asked for here until control has
    // left the notice's own loop; until then only this flag tells others that the run is over.
    m_finished = true;
    m_sheet->close();
    Log::nslog(u"Update Apps: %1 of %2 app(s) updated"_s.arg(m_successes).arg(m_entries.size()));
    Alert done;
    done.messageText = tr("Update Complete");
    done.informativeText =
        tr("Successfully updated %1 out of %2 app(s).").arg(m_successes).arg(m_entries.size());
    done.style = Alert::Style::Informational;
    done.addButtonWithTitle(tr("OK"));
    // The run has ended before the notice waits for its answer.
    deleteLater();
    done.runModal();
}
