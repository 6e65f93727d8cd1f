#include "ui/kit/WindowFrame.h"

#include "platform/gui/FrameAutosave.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace {

bool liesOnAScreen(const QRect& frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&frame](const QScreen* screen) {
        return screen->availableGeometry().intersects(frame);
    });
}

} // namespace

void WindowFrame::center(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->geometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void WindowFrame::closeOnCtrlW(QWidget* window)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

void WindowFrame::bringForward(QWidget* window)
{
    // show() leaves a minimised window where it is, out of sight; taken out of that state it
    // comes back, maximised or full screen again if it was.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void WindowFrame::setFrameAutosaveName(QWidget* window, const QString& name)
{
    if (const std::optional<QRect> frame = FrameAutosave::savedFrame(name); frame && liesOnAScreen(*frame))
        window->setGeometry(*frame);
    window->winId(); // makes the native window, whose frame is tracked
    FrameAutosave::track(window->windowHandle(), name);
}
