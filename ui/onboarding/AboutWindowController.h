#pragma once

#include <QObject>
#include <QWidget>

/// Owns one About window. The controller lives as long as its window: closing the window
/// frees both, so nobody has to keep a reference.
class AboutWindowController final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize WindowSize{400, 500};

    /// Builds a new About window, not yet shown.
    AboutWindowController();

    QWidget* window() const { return m_window; }

    /// Shows the window, makes it key, brings it to the front and activates the application.
    void showWindow(QObject* sender = nullptr);

private:
    static QWidget* buildAboutWindow();

    QWidget* m_window;
};
