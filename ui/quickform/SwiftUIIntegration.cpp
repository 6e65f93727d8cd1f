#include "SwiftUIIntegration.h"

#include "AppCreationHostingController.h"
#include "AppCreationView.h"

#include "ui/kit/SystemStyleButton.h"

#include "platform/core/Log.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString SwiftUIIntegration::CheckLine = u"SwiftUI integration is working!"_s;

namespace {

// The window carries the form's own title.
QString windowTitle()
{
    return SwiftUIIntegration::tr("Create App");
}

} // namespace

SwiftUIIntegration& SwiftUIIntegration::shared()
{
    static SwiftUIIntegration* const bridge = new SwiftUIIntegration;
    return *bridge;
}

AppCreationHostingController* SwiftUIIntegration::createAppCreationController()
{
    return new AppCreationHostingController;
}

QWidget* SwiftUIIntegration::showAppCreationWindow()
{
    // Titled, closable and resizable; no minimise button.
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                            Qt::WindowMaximizeButtonHint);
    window->setObjectName(u"AppCreationWindow"_s);
    // Closing the window ends its form and store.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createAppCreationController());
    window->setWindowTitle(windowTitle());
    window->resize(WindowSize);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), WindowSize);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
    // The limits come after the window is shown. The lower one is the layout's: the form
    // and the menu bar the application puts above it need more than MinimumSize, and a
    // window smaller than they need would cut off "Create App".
    static_assert(MinimumSize.width() <= AppCreationView::MinimumWidth &&
                  MinimumSize.height() <= AppCreationView::MinimumHeight);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->activate();
    window->setMaximumSize(MaximumSize);
    return window;
}

QDialog* SwiftUIIntegration::showAppCreationSheetIn(QWidget* parent)
{
    auto* sheet = new QDialog(parent ? parent->window() : nullptr);
    sheet->setObjectName(u"AppCreationSheet"_s);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(windowTitle());
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form has no control of its own that ends a sheet.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    bar->addStretch(1);
    auto* close =
        new SystemStyleButton(tr("Close"), SystemStyleButton::Style::bordered,
                              SystemStyleButton::ControlSize::regular, [sheet] { sheet->reject(); });
    close->setObjectName(u"closeSheetButton"_s);
    bar->addWidget(close);
    layout->addLayout(bar);
    layout->addWidget(createAppCreationController(), 1);
    sheet->resize(WindowSize);
    sheet->open();
    return sheet;
}

QWidget* SwiftUIIntegration::testSwiftUIIntegration()
{
    Log::print(CheckLine);
    return showAppCreationWindow();
}
