#include "ui/home/HomescreenIntegration.h"

#include "ui/home/HomescreenPlaceholderView.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "ui/kit/WindowFrame.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QPointer<QWidget> s_homeWindow;

} // namespace

void HomescreenIntegration::showHomescreenWindow()
{
    Log::print(u"🏠 HomescreenIntegration.showHomescreenWindow() called"_s);
    if (!Dispatch::isMainThread()) {
        Log::print(u"⚠️ showHomescreenWindow called on background thread, dispatching to main"_s);
        Dispatch::main(&HomescreenIntegration::showHomescreenWindow);
        return;
    }
    const int found = s_homeWindow ? 1 : 0;
    Log::print(u"🔍 Checking for existing homescreen windows: found %1"_s.arg(found));
    if (found > 0) {
        Log::print(u"⚠️ Found existing homescreen windows: %1"_s.arg(found));
        WindowFrame::bringForward(s_homeWindow);
        return;
    }

    Log::print(u"✅ Creating HomescreenHostingController..."_s);
    auto* window = new HomescreenPlaceholderView;
    // A closed home window is gone; the next call makes a new one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QCoreApplication::translate("HomescreenIntegration", "Tessavine X"));
    window->resize(WindowSize);
    window->setMinimumSize(MinimumSize);
    window->setMaximumSize(MaximumSize);
    WindowFrame::center(window);
    s_homeWindow = window;
    Log::print(u"✅ Showing window..."_s);
    WindowFrame::bringForward(window);
    Log::print(u"✅ Homescreen window should now be visible!"_s);
}

QWidget* HomescreenIntegration::homescreenWindow()
{
    return s_homeWindow;
}
