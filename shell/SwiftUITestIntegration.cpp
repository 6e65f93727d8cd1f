/*
 * Passes requests for the one-page creation form to their slots in the shared ShellEntryPoints
 * table and leaves empty slots to open(), so callers need check only createAppCreationController()
 * for null.
 */
#include "shell/SwiftUITestIntegration.h"

#include "shell/ShellEntryPoints.h"

#include "platform/core/Log.h"

using namespace Qt::StringLiterals;

namespace {

const QString FormName = u"The one-page creation form"_s;

} // namespace

void SwiftUITestIntegration::testSwiftUIAppCreation()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().testSwiftUIIntegration, FormName);
}

void SwiftUITestIntegration::showSwiftUIAppCreationWindow()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().showAppCreationWindow, FormName);
}

void SwiftUITestIntegration::showSwiftUIAppCreationSheetInWindow(QWidget* window)
{
    const auto& showSheet = ShellEntryPoints::shared().showAppCreationSheetIn;
    // open() takes a function without arguments, so a lambda binds the window. An empty slot must
    // stay an empty function: wrapped, it would look filled and throw std::bad_function_call.
    ShellEntryPoints::open(showSheet ? std::function<void()>([&showSheet, window] { showSheet(window); })
                                     : std::function<void()>(),
                           FormName);
}

QWidget* SwiftUITestIntegration::createAppCreationController()
{
    const auto& create = ShellEntryPoints::shared().createAppCreationController;
    if (create)
        return create();
    ShellEntryPoints::open({}, FormName);
    return nullptr;
}
