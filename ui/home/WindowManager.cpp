/*
 * Keeps a list of open windows through guarded pointers and watches them with an event filter.
 * addWindow() starts the watch; a Close event ends it through windowWillClose(), and destruction
 * without a close is handled by a signal. windows() gives out plain pointers to those still alive,
 * and the home window queries pick from such a list by asking HomescreenHostingController.
 */
#include "ui/home/WindowManager.h"

#include "ui/home/HomescreenHostingController.h"
#include "ui/home/HomescreenView.h"

#include "platform/core/Log.h"

#include <QCloseEvent>

using namespace Qt::StringLiterals;

WindowManager& WindowManager::shared()
{
    // Never deleted, so no destructor runs at exit while windows may still refer to it.
    static WindowManager* manager = new WindowManager;
    return *manager;
}

QList<QWidget*> WindowManager::windows() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& window : m_windows)
        if (window)
            result << window;
    return result;
}

void WindowManager::addWindow(QWidget* window)
{
    Log::print(u"🔍 WindowManager: Adding window '"_s + window->windowTitle() + u"' to managed windows"_s);
    if (!windows().contains(window)) {
        m_windows << window;
        // The destroyed handler below needs no window pointer: the guarded pointer already reads
        // null when that signal comes, so removing the null entries is enough.
        window->installEventFilter(this);
        // A window deleted without closing leaves too.
        connect(window, &QObject::destroyed, this,
                [this] { m_windows.removeIf([](const QPointer<QWidget>& held) { return held.isNull(); }); });
    }
    Log::print(u"🔍 WindowManager: Now managing %1 windows"_s.arg(windows().size()));
}

void WindowManager::closeAllHomescreenWindows()
{
    // Closing a window removes it from m_windows through the event filter, so the loop must run
    // over a copy.
    const QList<QWidget*> snapshot = windows();
    for (QWidget* window : snapshot)
        if (HomescreenHostingController::of(window))
            window->close();
}

QList<QWidget*> WindowManager::homescreenWindows(const QList<QWidget*>& windows)
{
    QList<QWidget*> result;
    for (QWidget* window : windows)
        if (HomescreenHostingController::of(window))
            result << window;
    return result;
}

void WindowManager::windowWillClose(QWidget* window)
{
    Log::print(u"🔍 WindowManager: Window '"_s + window->windowTitle() +
               u"' closed, removing from managed windows"_s);
    window->removeEventFilter(this);
    m_windows.removeIf([window](const QPointer<QWidget>& held) { return held == window || held.isNull(); });
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow())
            windowWillClose(window);
    }
    // The event is not consumed, so the window still handles its own close.
    return QObject::eventFilter(watched, event);
}
