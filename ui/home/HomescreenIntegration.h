#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>

class QWidget;

/// The entry to the home window, for the application shell and the onboarding.
class HomescreenIntegration final
{
public:
    static constexpr QSize WindowSize{750, 500};
    static constexpr QSize MinimumSize{750, 500};
    static constexpr QSize MaximumSize{1000, 700};
    /// After this the window's content is taken to WindowSize once more, whatever happened.
    static constexpr std::chrono::milliseconds ForcedSizeDelay{100};

    /// Brings the registered home window forward, or makes one when there is none (a closed
    /// one is gone). Callable from any thread: elsewhere it hands itself to the main thread.
    static void showHomescreenWindow();
    /// The first registered home window; null when there is none.
    static QWidget* homescreenWindow();

    /// A rectangle as the log lines write it: "(x, y, width, height)".
    static QString describe(const QRect& rect);

    HomescreenIntegration() = delete;
};
