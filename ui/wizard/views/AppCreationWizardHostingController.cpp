/*
 * Builds a top-level window around a new wizard, places it and leaves it to own itself. The
 * controller in showWizard is gone when that call returns; the window lives on, because the
 * controller holds only a guarded pointer to it.
 */
#include "AppCreationWizardHostingController.h"

#include "AppCreationWizardView.h"

#include "platform/gui/FrameAutosave.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

const QString AppCreationWizardHostingController::FrameAutosaveName = u"TessavineWizardWindow"_s;

void AppCreationWizardHostingController::showWizard()
{
    AppCreationWizardHostingController controller;
    controller.makeWizardWindow();
}

void AppCreationWizardHostingController::makeWizardWindow()
{
    // Titled, closable and resizable; no minimise button.
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                            Qt::WindowMaximizeButtonHint);
    window->setObjectName(u"AppCreationWizardWindow"_s);
    // Closing the window ends its wizard and store, and with them every pending answer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The wizard keeps the callback, and the guarded pointer makes a call after the window's end
    // do nothing.
    const QPointer<QWidget> closable(window);
    auto* wizard = new AppCreationWizardView(std::nullopt, QVariant(), [closable] {
        if (closable)
            closable->close();
    });
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wizard);

    window->setWindowTitle(tr("Create New App - Tessavine"));
    window->resize(ContentSize);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), ContentSize);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // A frame saved earlier wins over the centred one.
    if (const std::optional<QRect> saved = FrameAutosave::savedFrame(FrameAutosaveName))
        window->setGeometry(*saved);
    // Set after the saved frame, so that a remembered size outside the limits is brought back
    // within them.
    window->setMinimumSize(MinimumSize);
    window->setMaximumSize(MaximumSize);
    window->winId(); // makes the native window, whose frame is tracked
    // Without the native window made above, windowHandle() would be null and there would be
    // nothing to track.
    FrameAutosave::track(window->windowHandle(), FrameAutosaveName);
    setWindow(window);

    window->show();
    window->raise();
    window->activateWindow();
}
