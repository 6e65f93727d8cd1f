#pragma once

#include <QSize>

class QWidget;

/// The home window, opened by the application shell and by the onboarding.
class HomescreenIntegration final
{
public:
    static constexpr QSize WindowSize{750, 500};
    static constexpr QSize MinimumSize{750, 500};
    static constexpr QSize MaximumSize{1000, 700};

    /// Brings the open home window forward, or makes one when none is open (a closed one is
    /// gone). Callable from any thread: elsewhere it hands itself to the main thread.
    static void showHomescreenWindow();
    /// The open home window; null when there is none.
    static QWidget* homescreenWindow();

    HomescreenIntegration() = delete;
};
