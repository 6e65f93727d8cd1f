/*
 * Replaces the shell's entry points with recorders, and prepares settings and app bundles for the
 * shell tests. A recorder changes the one shared set of entry points and puts the saved copy back
 * when it ends, so recorders must end in reverse order of creation. The step list is held by
 * reference and must outlive the recorder. Apps come from the real generator and can be altered on
 * disk afterwards.
 */
#include "ShellTestSupport.h"

#include "engine/ApplicationManager.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QImage>

using namespace Qt::StringLiterals;

// The copy is taken before the body changes anything. Entry points not set below keep their value,
// and any that a test sets later are undone as well.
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
    entryPoints.showSettings = [&steps] {
        steps << u"settings"_s;
    };
    entryPoints.showExportWindow = [&steps] {
        steps << u"export"_s;
    };
    entryPoints.testSwiftUIIntegration = [&steps] {
        steps << u"one-page form"_s;
    };
    entryPoints.showAppCreationWindow = [&steps] {
        steps << u"one-page window"_s;
    };
    entryPoints.showAppCreationSheetIn = [&steps](QWidget* window) {
        steps << (window ? u"one-page sheet"_s : u"one-page sheet without a window"_s);
    };
    entryPoints.createAppCreationController = [&steps]() -> QWidget* {
        steps << u"one-page controller"_s;
        return nullptr;
    };
    // Read anew at each call, and not recorded as a step. Both flags must be true to skip the
    // onboarding.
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
    // Set even for an incomplete setup, because a launch without this flag wipes the two settings
    // below.
    defaults.setBool(VKAppDelegate::HasLaunchedKey, true);
    defaults.setBool(u"AlreadySeenWelcome"_s, complete);
    defaults.setBool(u"setupComplete"_s, complete);
}

QString createApp(const QString& folder, const QString& name, bool withExtension)
{
    // The generator takes this choice from the settings, so it is written on every call and stays
    // stored afterwards.
    UserDefaults::standard().setBool(u"AutoIncludeWhitelisting"_s, withExtension);
    auto app = std::make_shared<VKBulkApp>();
    app->setAppName(name);
    app->setAppURL(u"https://mail.example.com/inbox"_s);
    app->setCreationPath(folder);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor(0x20, 0x80, 0xc0));
    app->setAppIcon(Image(picture));
    AlertRecorder alerts;
    ApplicationManager manager;
    manager.bulkApps() = {app};
    manager.create(false, [] {});
    return folder + QLatin1Char('/') + name + u".app"_s;
}

void makeOutdated(const QString& bundlePath)
{
    const QString path = bundlePath + u"/Contents/Info.plist"_s;
    QVariantMap info = Plist::readDictionary(path);
    info.insert(u"CFBundleShortVersionString"_s, u"1.0"_s);
    Plist::writeXml(path, info);
}
