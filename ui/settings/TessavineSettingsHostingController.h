#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class TessavineSettingsView;

/// The one settings window: made once, hidden (not closed for good) when the user closes
/// it, and brought forward on request with its view, store and selected tab as they were.
class TessavineSettingsHostingController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int WindowWidth = 700;
    static constexpr int WindowHeight = 450;
    static constexpr int MinimumWidth = 600;
    static constexpr int MinimumHeight = 400;
    static inline const char* const FrameAutosaveName = "TessavineSettingsWindow";

    /// The one controller, with its window set up; made on first use.
    static TessavineSettingsHostingController* shared();
    /// Shows the shared controller's window; for the shell's entry point.
    static void showSharedSettings() { shared()->showSettings(); }

    /// Centres the window when it is not on screen, then brings it in front and gives it
    /// the keyboard. Nothing without a window.
    void showSettings();
    /// The same as showSettings(), whatever asks.
    void showWindow(QObject* sender = nullptr);

    QWidget* window() const { return m_window; }
    TessavineSettingsView* hostingController() const { return m_hostingController; }

private:
    TessavineSettingsHostingController();
    ~TessavineSettingsHostingController() override;
    void setupWindow();

    QPointer<QWidget> m_window;
    TessavineSettingsView* m_hostingController = nullptr;
};
