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
    /// Room for a few rows beside the header; the view needs at least 500 × 400.
    static constexpr QSize InitialSize{540, 600};

    AppUpdaterHostingController();

    /// Opens a new batch update window, centred and in front.
    static AppUpdaterHostingController* showAppUpdater();

    AppUpdaterView* rootView() const { return m_rootView; }

private:
    AppUpdaterView* m_rootView;
};
