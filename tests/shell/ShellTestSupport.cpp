#include "ShellTestSupport.h"

#include "platform/core/UserDefaults.h"

using namespace Qt::StringLiterals;

EntryPointRecorder::EntryPointRecorder(QStringList& steps, std::function<void()> onHome)
    : m_previous(ShellEntryPoints::shared())
{
    ShellEntryPoints& entryPoints = ShellEntryPoints::shared();
    entryPoints.showHomescreenWindow = [&steps, onHome] {
        steps << u"home"_s;
        if (onHome)
            onHome();
    };
    entryPoints.presentOnboarding = [&steps] {
        steps << u"onboarding"_s;
    };
    entryPoints.showWizard = [&steps] {
        steps << u"wizard"_s;
    };
    entryPoints.showAboutWindow = [&steps] {
        steps << u"about"_s;
    };
    entryPoints.shouldShowOnboarding = [] {
        const UserDefaults& defaults = UserDefaults::standard();
        return !(defaults.boolForKey(u"AlreadySeenWelcome"_s) && defaults.boolForKey(u"setupComplete"_s));
    };
}

EntryPointRecorder::~EntryPointRecorder()
{
    ShellEntryPoints::shared() = m_previous;
}

void storeSetupComplete(bool complete)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setBool(VKAppDelegate::HasLaunchedKey, true);
    defaults.setBool(u"AlreadySeenWelcome"_s, complete);
    defaults.setBool(u"setupComplete"_s, complete);
}
