/*
 * Wraps the updater view in a top-level window that frees itself on closing. The view's dismiss
 * callback holds a guarded pointer to the window, so a late call after the window is gone does
 * nothing.
 */
#include "AppUpdaterHostingController.h"

#include "ui/export/AppUpdaterView.h"

#include "ui/kit/WindowFrame.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString AppUpdaterHostingController::WindowObjectName = u"AppUpdaterWindow"_s;

AppUpdaterHostingController::AppUpdaterHostingController()
    : QWidget(nullptr, Qt::Window), m_rootView(new AppUpdaterView([window = QPointer<QWidget>(this)] {
          if (window)
              window->close();
      }))
{
    setObjectName(WindowObjectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("App Updater"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rootView);
}

AppUpdaterHostingController* AppUpdaterHostingController::showAppUpdater()
{
    auto* window = new AppUpdaterHostingController;
    // The size is set before centring, because the centred position depends on it.
    window->resize(InitialSize);
    WindowFrame::center(window);
    WindowFrame::bringForward(window);
    return window;
}
