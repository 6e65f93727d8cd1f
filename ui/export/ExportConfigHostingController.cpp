#include "ExportConfigHostingController.h"

#include "ui/export/ExportConfigView.h"

#include "ui/kit/WindowFrame.h"

#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

const QString ExportConfigHostingController::FrameAutosaveName = u"TessavineExportWindow"_s;
const QString ExportConfigHostingController::WindowObjectName = u"ExportWindow"_s;

void ExportConfigHostingController::showExportWindow()
{
    // Nobody keeps the controller: its window owns it.
    auto* controller = new ExportConfigHostingController;
    controller->buildExportWindow();
}

ExportConfigHostingController::ExportConfigHostingController() = default;

void ExportConfigHostingController::buildExportWindow()
{
    if (m_window)
        m_window->close();
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                            Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    window->setObjectName(WindowObjectName);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(tr("Export App Configurations"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view has its fixed size; the window holds it and the menu bar the program adds
    // above it, and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QPointer<QWidget> closing(window);
    layout->addWidget(new ExportConfigView([closing] {
        if (closing)
            closing->close();
    }));
    // The window owns its controller, so both go when it is closed.
    setParent(window);
    m_window = window;

    WindowFrame::center(window);
    // After centring, so that a frame saved earlier under the name wins.
    WindowFrame::setFrameAutosaveName(window, FrameAutosaveName);
    WindowFrame::bringForward(window);
}
