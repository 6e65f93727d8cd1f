#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class QWidget;

/// Opens the creation wizard for a new app in a window of its own. Every call makes a new
/// window with its own wizard and store; the window keeps them until it is closed.
class AppCreationWizardHostingController final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize ContentSize{920, 650};
    static constexpr QSize MinimumSize{800, 600};
    static constexpr QSize MaximumSize{1200, 800};
    /// The name the window's frame is remembered under.
    static const QString FrameAutosaveName;

    AppCreationWizardHostingController() = default;

    /// Makes a controller, lets it make its window, and lets the controller go.
    static void showWizard();

    /// Builds the window around a new wizard, places and shows it, and keeps it in window().
    void makeWizardWindow();

    QWidget* window() const { return m_window; }
    void setWindow(QWidget* window) { m_window = window; }

private:
    // The window owns itself (it is deleted when closed); the controller only points at it.
    QPointer<QWidget> m_window;
};
