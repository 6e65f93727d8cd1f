#include "TessavineSettingsHostingController.h"

#include "ui/kit/WindowFrame.h"
#include "ui/settings/TessavineSettingsView.h"

#include "platform/core/Log.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TessavineSettingsHostingController* TessavineSettingsHostingController::shared()
{
    // Lives as long as the process; the window it holds is only ever hidden.
    static TessavineSettingsHostingController* const controller = new TessavineSettingsHostingController;
    return controller;
}

TessavineSettingsHostingController::TessavineSettingsHostingController()
{
    setObjectName(u"TessavineSettingsHostingController"_s);
    setupWindow();
}

TessavineSettingsHostingController::~TessavineSettingsHostingController()
{
    delete m_window;
}

void TessavineSettingsHostingController::setupWindow()
{
    m_hostingController = new TessavineSettingsView(SettingsTab::appDefaults);
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(u"TessavineSettingsWindow"_s);
    window->setWindowTitle(TessavineSettingsView::tr("Tessavine Settings"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hostingController);
    window->resize(WindowWidth, WindowHeight);
    WindowFrame::center(window);
    WindowFrame::setFrameAutosaveName(window, QString::fromLatin1(FrameAutosaveName));
    window->setMinimumSize(MinimumWidth, MinimumHeight);
    m_window = window;
}

void TessavineSettingsHostingController::showSettings()
{
    if (!m_window)
        return;
    Log::print(u"🔧 Showing settings window"_s);
    // A window brought back after closing comes back in the middle of the screen; one on
    // screen stays where the user put it.
    if (!m_window->isVisible())
        WindowFrame::center(m_window);
    WindowFrame::bringForward(m_window);
}

void TessavineSettingsHostingController::showWindow(QObject*)
{
    showSettings();
}
