#include "AboutWindowController.h"

#include "ui/kit/WindowFrame.h"
#include "ui/onboarding/AboutView.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

AboutWindowController::AboutWindowController() : m_window(buildAboutWindow())
{
    // The window owns its controller, so both go when the window is closed.
    setParent(m_window);
}

QWidget* AboutWindowController::buildAboutWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                            Qt::CustomizeWindowHint);
    window->setObjectName(u"AboutWindow"_s);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(u"About Tessavine"_s);
    window->setFixedSize(WindowSize);
    WindowFrame::closeOnCtrlW(window);
    window->setAutoFillBackground(true);
    window->setBackgroundRole(QPalette::Window);

    // The view keeps the height its texts need and sits centred in the window: when it is
    // taller than the window, its outer padding gives way, never a line of text.
    auto* view = new AboutView(AboutView::applicationImage(), window);
    const int height = view->heightForWidth(AboutView::ViewWidth);
    view->setGeometry((WindowSize.width() - AboutView::ViewWidth) / 2, (WindowSize.height() - height) / 2,
                      AboutView::ViewWidth, height);

    // Every window opens centred; no frame is saved or restored.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect content(QPoint(0, 0), WindowSize);
        content.moveCenter(screen->availableGeometry().center());
        window->setGeometry(content);
    }
    return window;
}

void AboutWindowController::showWindow(QObject*)
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
