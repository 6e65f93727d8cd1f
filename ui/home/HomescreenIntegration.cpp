/*
 * Brings up the home window, making one when WindowManager knows of none. A new window is filled,
 * limited and centred before it is shown, and registered afterwards with the manager, which is
 * where the next call looks for it. A moment later a timer sets its size and position once more.
 * The work is done on the main thread, since a call from elsewhere passes itself on and returns.
 */
#include "ui/home/HomescreenIntegration.h"

#include "ui/home/HomescreenHostingController.h"
#include "ui/home/HomescreenView.h"
#include "ui/home/WindowManager.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"
#include "ui/kit/WindowFrame.h"

#include <QCoreApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// One decimal is written even for whole numbers, so a size of 750 x 500 reads "(750.0, 500.0)" in
// the log.
QString number(qreal value)
{
    return QString::number(value, 'f', 1);
}

QString describe(const QSize& size)
{
    return u"(%1, %2)"_s.arg(number(size.width()), number(size.height()));
}

// The window's content is set to its size once more a moment after it was shown; the step
// goes with the window when it closes first.
void scheduleForcedSize(QWidget* window)
{
    OneShotTimer::singleShot(HomescreenIntegration::ForcedSizeDelay, window, [window] {
        // This is unconditional, so a size the user chose within the first 100 ms is replaced as
        // well.
        window->resize(HomescreenIntegration::WindowSize);
        WindowFrame::center(window);
        Log::print(u"🔧 Forced window size to: "_s + describe(HomescreenIntegration::WindowSize));
        // Qualified because the plain name finds only the helper above, which takes a QSize.
        Log::print(u"🔍 Final window frame: "_s + HomescreenIntegration::describe(window->frameGeometry()));
    });
}

} // namespace

QString HomescreenIntegration::describe(const QRect& rect)
{
    return u"(%1, %2, %3, %4)"_s.arg(number(rect.x()), number(rect.y()), number(rect.width()),
                                     number(rect.height()));
}

void HomescreenIntegration::showHomescreenWindow()
{
    Log::print(u"🏠 HomescreenIntegration.showHomescreenWindow() called"_s);
    if (!Dispatch::isMainThread()) {
        Log::print(u"⚠️ showHomescreenWindow called on background thread, dispatching to main"_s);
        // Widgets may only be made and touched on the main thread, so nothing below runs on the
        // calling one; a caller there cannot count on the window when this returns.
        Dispatch::main(&HomescreenIntegration::showHomescreenWindow);
        return;
    }
    WindowManager& manager = WindowManager::shared();
    const QList<QWidget*> existing = manager.homescreenWindows();
    Log::print(u"🔍 Checking for existing homescreen windows: found %1"_s.arg(existing.size()));
    if (!existing.isEmpty()) {
        Log::print(u"⚠️ Found existing homescreen windows: %1"_s.arg(existing.size()));
        // An open window keeps the size the user gave it: this path neither resizes it nor starts
        // the timer.
        WindowFrame::bringForward(existing.first());
        return;
    }

    Log::print(u"✅ Creating HomescreenHostingController..."_s);
    auto* controller = new HomescreenHostingController;
    Log::print(u"✅ Creating NSWindow..."_s);
    auto* window = new QWidget;
    window->setObjectName(u"homescreenWindow"_s);
    window->resize(WindowSize);
    Log::print(u"✅ Setting up window..."_s);
    HomescreenHostingController::setContent(window, controller);
    window->setWindowTitle(QCoreApplication::translate("HomescreenIntegration", "Tessavine X"));
    window->setMinimumSize(MinimumSize);
    window->setMaximumSize(MaximumSize);
    WindowFrame::center(window);
    // A closed home window is not reused: it goes, with its view and store.
    window->setAttribute(Qt::WA_DeleteOnClose);
    WindowFrame::closeOnCtrlW(window);

    Log::print(u"✅ Showing window..."_s);
    WindowFrame::bringForward(window);
    Log::print(u"🔍 Window frame: "_s + describe(window->frameGeometry()));
    Log::print(u"🔍 Window content size: "_s + describe(controller->geometry()));
    scheduleForcedSize(window);
    Log::print(u"✅ Adding window to WindowManager..."_s);
    manager.addWindow(window);
    Log::print(u"✅ Homescreen window should now be visible!"_s);
}

QWidget* HomescreenIntegration::homescreenWindow()
{
    const QList<QWidget*> windows = WindowManager::shared().homescreenWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}
