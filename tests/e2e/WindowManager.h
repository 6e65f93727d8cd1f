#pragma once

#include "BrowserRun.h"

#include <QProcessEnvironment>
#include <QString>

/// A window manager on a virtual display, as every desktop has one: it decides which window
/// is active and answers the requests to activate one (_NET_ACTIVE_WINDOW), which a bare X
/// server ignores.
class WindowManager final
{
public:
    /// Starts it on the display that environment names and waits until it manages the
    /// display.
    explicit WindowManager(const QProcessEnvironment& environment);

    /// The program, from Debian's openbox.
    static QString program();
    /// Whether it manages the display.
    bool isRunning() const { return m_managing; }
    QByteArray outputTail() { return m_run.outputTail(); }

private:
    BrowserRun m_run;
    bool m_managing = false;
};
