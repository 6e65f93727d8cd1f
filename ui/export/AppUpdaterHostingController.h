#pragma once

#include <QWidget>

class AppUpdaterView;

/// The batch update window: an AppUpdaterView with its own store. "Done" closes it; the
/// window is freed when closed (a running batch still ends with its summary).
class AppUpdaterHostingController final : public QWidget
{
    Q_OBJECT

public:
    static const QString WindowObjectName; ///< "AppUpdaterWindow"

    AppUpdaterHostingController();

    /// Opens a new batch update window, centred and in front.
    static AppUpdaterHostingController* showAppUpdater();

    AppUpdaterView* rootView() const { return m_rootView; }

private:
    AppUpdaterView* m_rootView;
};
