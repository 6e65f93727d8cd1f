#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

/// Drives the programs on a virtual display as a person would, through xdotool: finds
/// windows by title, clicks, presses keys, types, and saves the display as a picture.
namespace DesktopDriver {

inline const QString Xdotool = QStringLiteral("/usr/bin/xdotool");

/// Runs xdotool and returns its output, trimmed; a search that an X error ended (a window
/// destroyed while it looked) is made again.
QString xdotool(const QStringList& arguments);
/// The visible window with exactly this title; empty while there is none.
QString windowNamed(const QString& title);
/// Waits until a window of that title shows; true when it did.
bool waitForWindow(const QString& title);
/// The active window (_NET_ACTIVE_WINDOW) as xdotool names it; empty when there is none.
QString activeWindow();
/// The window's class (the second part of its WM_CLASS) and its title.
QString windowClass(const QString& window);
QString windowTitle(const QString& window);
/// The visible windows of the class (matched whole), in the order xdotool finds them.
QStringList windowsOfClass(const QString& windowClass);
/// Activates the window as a person does by clicking it; true when it became active.
bool activate(const QString& window);
/// The window's ICCCM state as xprop names it ("Normal", "Iconic", "Withdrawn"); empty for
/// a window the window manager does not manage.
QString windowState(const QString& window);
/// Minimises the window as its title bar's button does; true once it is iconic.
bool minimise(const QString& window);
/// The workspace the desktop shows, and the one the window is on (counted from 0; -1 when
/// unknown).
int currentDesktop();
int desktopOf(const QString& window);
/// Moves the window to that workspace, as a pager does; true once it is there.
bool moveToDesktop(const QString& window, int desktop);
/// Shows that workspace, as a pager does; true once it shows.
bool switchToDesktop(int desktop);
/// The window's place and size on the display.
QRect geometry(const QString& window);
/// Moves the pointer to the point of the display and clicks the left button (twice for a
/// double-click).
void clickAt(QPoint point, int clicks = 1);
/// Presses keys ("Return", "Tab", "space", "Menu", …) in turn, to the window with focus.
void keys(const QStringList& names);
/// Types the text, to the window with focus.
void type(const QString& text);
/// Saves the display to build/screenshots/<name>.png for people to look at.
void saveScreenshot(const QString& name);

} // namespace DesktopDriver
