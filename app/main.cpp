#include "shell/CheckInRule.h"
#include "shell/ShellEntryPoints.h"
#include "shell/SingleInstance.h"
#include "shell/VKAppDelegate.h"

#include "engine/BrowserKind.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/WidgetPresenters.h"
#include "ui/classic/ClassicEntryPoints.h"
#include "ui/export/AppUpdaterHostingController.h"
#include "ui/export/ExportConfigHostingController.h"
#include "ui/home/HomescreenIntegration.h"
#include "ui/onboarding/AboutHostingController.h"
#include "ui/onboarding/OnboardingHostingController.h"
#include "ui/quickform/AppCreationHostingController.h"
#include "ui/quickform/SwiftUIIntegration.h"
#include "ui/settings/TessavineSettingsHostingController.h"
#include "ui/suggestions/SuggestionsShellLink.h"
#include "ui/wizard/views/AppCreationWizardHostingController.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The declarative windows the shell opens.
void installEntryPoints()
{
    ShellEntryPoints& entryPoints = ShellEntryPoints::shared();
    entryPoints.showHomescreenWindow = &HomescreenIntegration::showHomescreenWindow;
    entryPoints.presentOnboarding = &OnboardingHostingController::presentOnboarding;
    entryPoints.shouldShowOnboarding = &OnboardingHostingController::shouldShowOnboarding;
    entryPoints.showWizard = &AppCreationWizardHostingController::showWizard;
    entryPoints.showAboutWindow = &AboutHostingController::showAboutWindow;
    entryPoints.showSettings = &TessavineSettingsHostingController::showSharedSettings;
    entryPoints.showFirstAppWindow = &OnboardingHostingController::showFirstAppWindow;
    entryPoints.showExportWindow = &ExportConfigHostingController::showExportWindow;
    entryPoints.showAppUpdater = [] {
        AppUpdaterHostingController::showAppUpdater();
    };
    entryPoints.testSwiftUIIntegration = [] {
        SwiftUIIntegration::shared().testSwiftUIIntegration();
    };
    entryPoints.showAppCreationWindow = [] {
        SwiftUIIntegration::shared().showAppCreationWindow();
    };
    entryPoints.showAppCreationSheetIn = [](QWidget* window) {
        SwiftUIIntegration::shared().showAppCreationSheetIn(window);
    };
    entryPoints.createAppCreationController = []() -> QWidget* {
        return SwiftUIIntegration::shared().createAppCreationController();
    };
    ClassicEntryPoints::install(entryPoints);
    // The suggestions read the delegate's downloaded catalogue.
    SuggestionsShellLink::install();
}

} // namespace

int main(int argc, char* argv[])
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "Tessavine X needs a graphical display: set DISPLAY or WAYLAND_DISPLAY, "
                             "or start it under xvfb-run.\n");
        return 1;
    }

    QApplication app(argc, argv);
    // The core shows alerts and panels through presenters; these are the real windows.
    WidgetPresenters::install();
    // The class of our windows, which the installed desktop entry names in StartupWMClass.
    QApplication::setApplicationName(u"Tessavine X"_s);
    // A Wayland desktop knows our windows by the name of that entry instead.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSAVINE_DESKTOP_ID));
    QApplication::setApplicationVersion(MainBundle::shortVersionString());

    // A later start hands its arguments to the running application, which applies them and
    // reopens; only that one process writes the settings.
    SingleInstance instance;
    switch (instance.start(QApplication::arguments())) {
    case SingleInstance::Role::Forwarded:
        return 0;
    case SingleInstance::Role::Failed:
        return 1;
    case SingleInstance::Role::Primary:
        break;
    }
    const bool checkInRequested = CheckInRule::apply(QApplication::arguments(), UserDefaults::standard());
    Log::print(u"Tessavine X %1"_s.arg(QApplication::applicationVersion()));

    installEntryPoints();
    VKAppDelegate delegate;
    QApplication::setQuitOnLastWindowClosed(delegate.applicationShouldTerminateAfterLastWindowClosed());
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &delegate,
                     [&delegate](const QStringList& arguments) {
                         const bool requested = CheckInRule::apply(arguments, UserDefaults::standard());
                         delegate.applicationShouldHandleReopen(true);
                         if (requested)
                             delegate.showCheckInPrompt();
                     });

    delegate.applicationWillFinishLaunching();
    // The first launch of a version forgets every stored setting, this start's request too;
    // the request of this very command line is stored again.
    if (checkInRequested)
        CheckInRule::apply(QApplication::arguments(), UserDefaults::standard());
    delegate.applicationDidFinishLaunching();
    if (checkInRequested)
        delegate.showCheckInPrompt();
    // Presents the installed browsers as the engine expects them; asks each for its version.
    Dispatch::global([] { BrowserKinds::presentInstalledBrowsers(); });
    return app.exec();
}
