/*
 * Starts the application: refuses to run without a display, installs the presenters, names the
 * application and shows one main window with its name and version until the event loop ends.
 */
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/widgets/WidgetPresenters.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Any non-empty QT_QPA_PLATFORM counts, so offscreen runs without DISPLAY or WAYLAND_DISPLAY.
    if (!platform.isEmpty())
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[])
{
    // Checked before QApplication exists, because its constructor aborts the process when no
    // platform plugin can start, and the user would get neither this message nor exit code 1.
    if (!hasDisplay()) {
        std::fprintf(stderr, "Tessavine X needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, "
                             "or start it under xvfb-run.\n");
        return 1;
    }

    QApplication app(argc, argv);
    // The core shows alerts and panels through presenters; these are the real windows.
    WidgetPresenters::install();
    QApplication::setApplicationName(u"Tessavine X"_s);
    QApplication::setApplicationVersion(MainBundle::shortVersionString());
    Log::print(u"Tessavine X %1"_s.arg(QApplication::applicationVersion()));

    QMainWindow window;
    window.setWindowTitle(u"Tessavine X"_s);
    auto* label = new QLabel(u"Tessavine X %1"_s.arg(QApplication::applicationVersion()), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(750, 500);
    window.show();
    return app.exec();
}
