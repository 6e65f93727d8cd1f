/*
 * Gives each plain top-level window a menu bar when it is shown, by filtering the events of the
 * whole application; a window that already has one, or has no layout to hold one, is left alone.
 */
#include "shell/WindowMenuBars.h"

#include "shell/MainMenu.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

WindowMenuBars::WindowMenuBars(const MainMenu& menu, QObject* parent) : QObject(parent), m_menu(menu)
{
    qApp->installEventFilter(this);
}

WindowMenuBars::~WindowMenuBars()
{
    qApp->removeEventFilter(this);
}

bool WindowMenuBars::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || window->windowType() != Qt::Window)
        return false;
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
        // menuWidget() is asked because menuBar() would itself create an empty bar.
        if (!mainWindow->menuWidget())
            mainWindow->setMenuBar(m_menu.makeMenuBar(mainWindow));
    } else if (QLayout* layout = window->layout(); layout && !layout->menuBar()) {
        layout->setMenuBar(m_menu.makeMenuBar(window));
    }
    return false;
}
