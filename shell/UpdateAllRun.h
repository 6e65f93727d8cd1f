#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

class AlertSheet;
class QProgressBar;
class QWidget;

/// One run of "Update Apps…": a progress sheet over the rebuilds of the apps that need an
/// update, one after another. Each rebuild runs on the background pool; the sheet's text and
/// bar are set before it starts, and a pause follows it (the last one too). "Cancel" only
/// dismisses the sheet. At the end the sheet is closed and "Update Complete" reports the
/// successes against the apps that needed an update; then the run deletes itself.
class UpdateAllRun final : public QObject
{
    Q_OBJECT

public:
    using Rebuilder = std::function<bool(const QString& bundlePath)>;

    /// apps are version-information entries ("path", "name", "needsUpdate"); those that need
    /// no update are left out. The sheet goes on window (application-modal without one).
    UpdateAllRun(const QVariantList& apps, Rebuilder rebuild, std::chrono::milliseconds pause,
                 QWidget* window, QObject* parent = nullptr);
    ~UpdateAllRun() override;
    Q_DISABLE_COPY_MOVE(UpdateAllRun)

    /// Shows the sheet and starts the first rebuild.
    void start();
    /// Brings the sheet forward again, also after it was dismissed.
    void bringForward();

    /// False once the last rebuild has ended.
    bool isRunning() const { return !m_finished; }
    AlertSheet* sheet() const { return m_sheet.get(); }
    QProgressBar* progressIndicator() const { return m_indicator; }

private:
    void updateNext();
    void rebuilt(bool succeeded);
    void finish();

    QList<QVariantMap> m_entries;
    Rebuilder m_rebuild;
    std::chrono::milliseconds m_pause;
    QPointer<QWidget> m_window;
    std::shared_ptr<AlertSheet> m_sheet;
    QPointer<QProgressBar> m_indicator;
    int m_next = 0;
    int m_successes = 0;
    bool m_finished = false;
};
