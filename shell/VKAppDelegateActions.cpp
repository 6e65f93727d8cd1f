// The menu actions, the update-all flow, the migration pass, the update offer, the background
// updater's reports and the compatibility window. Those that only open a window go through
// the shell's entry points.

#include "shell/VKAppDelegate.h"

#include "shell/GeneratedAppCount.h"
#include "shell/RetiredExtensionPass.h"
#include "shell/ShellEntryPoints.h"
#include "shell/SwiftUITestIntegration.h"
#include "shell/TessavineSettingsIntegration.h"
#include "shell/UpdateAllRun.h"

#include "engine/VKAutoUpdateManager.h"
#include "engine/VKImporter.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/gui/Alert.h"
#include "platform/gui/AlertSheet.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Keys of stored settings. Changing a text cuts the code off from the value already stored: with a
// new HasSeenPromptKey, an offer already answered would come again.
const QString LastCheckKey = u"lastAutoUpdateCheck"_s;
const QString HasAskedEmailKey = u"HAS_ASKED_EMAIL"_s;
const QString SetupCompleteKey = u"setupComplete"_s;
const QString HideDockPinningHelpKey = u"HideDockPinningHelp"_s;
const QString HasSeenPromptKey = u"hasSeenAutomaticUpdatesPrompt"_s;
const QString AutomaticUpdatesKey = u"automaticAppUpdates"_s;

// The shell's notices: informational, with the buttons given ("OK" when none).
int notify(const QString& message, const QString& text, const QStringList& buttons = {})
{
    // Returns only when the notice is answered. The result follows the order of the buttons, so
    // callers compare it with FirstButtonReturn, SecondButtonReturn and so on.
    Alert alert;
    alert.messageText = message;
    alert.informativeText = text;
    alert.style = Alert::Style::Informational;
    // A free function has no tr(), so the delegate's translation context is named here.
    alert.buttons =
        buttons.isEmpty() ? QStringList{QCoreApplication::translate("VKAppDelegate", "OK")} : buttons;
    return alert.runModal();
}

} // namespace

// Windows of other libraries

void VKAppDelegate::about()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().showAboutWindow, u"The About window"_s);
}

void VKAppDelegate::testSwiftUIWizard()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().showWizard, u"The creation wizard"_s);
}

void VKAppDelegate::showSwiftUIHomescreen()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().showHomescreenWindow, u"The home window"_s);
}

void VKAppDelegate::preferences()
{
    TessavineSettingsIntegration::showSettings();
}

void VKAppDelegate::importAction()
{
    VKImporter::importConfig();
}

void VKAppDelegate::exportAction()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().showExportWindow, u"The export window"_s);
}

void VKAppDelegate::testSwiftUIAppCreation()
{
    SwiftUITestIntegration::testSwiftUIAppCreation();
}

// Update commands

bool VKAppDelegate::isUpdating() const
{
    // The flag covers a background run from queueing to completion, including the time before its
    // sheet is up. The sheet counts by itself too, for a run whose start was reported without the
    // flag.
    return (m_updateAllRun && m_updateAllRun->isRunning()) || m_backgroundRunQueued ||
           m_autoUpdateProgressAlert;
}

QWidget* VKAppDelegate::sheetWindow()
{
    return QApplication::activeWindow();
}

void VKAppDelegate::updater()
{
    // A second run would rebuild the same apps again; the running one is shown instead.
    if (m_updateAllRun && m_updateAllRun->isRunning()) {
        Log::nslog(u"Update Apps: an update is already running"_s);
        m_updateAllRun->bringForward();
        return;
    }
    if (m_autoUpdateProgressAlert) {
        Log::nslog(u"Update Apps: an automatic update is already running"_s);
        m_autoUpdateProgressAlert->bringForward();
        return;
    }
    showModernAppUpdater();
}

void VKAppDelegate::showModernAppUpdater()
{
    Log::nslog(u"SwiftUI not available, using fallback"_s);
    showEnhancedUpdater();
}

void VKAppDelegate::showEnhancedUpdater()
{
    const QVariantList apps =
        VKAutoUpdateManager::sharedManager().getAppVersionInfo().value(u"apps"_s).toList();
    // Counted only for the question below. The whole list is passed on, and UpdateAllRun picks out
    // the entries itself.
    qsizetype outdated = 0;
    for (const QVariant& app : apps) {
        if (app.toMap().value(u"needsUpdate"_s).toBool())
            ++outdated;
    }
    if (outdated == 0) {
        notify(tr("All Apps Up to Date"), tr("All your Tessavine apps are running the latest version."));
        return;
    }
    const int answer =
        notify(tr("Update Apps"),
               tr("Found %1 app(s) that need updating. Would you like to update them now?").arg(outdated),
               {tr("Update All"), tr("Cancel")});
    // Only "Update All" starts the run; another answer leaves everything as it is.
    if (answer == Alert::FirstButtonReturn)
        performAppUpdates(apps);
}

void VKAppDelegate::performAppUpdates(const QVariantList& apps)
{
    // The run gets its own copy of the rebuilder and the pause, so replacing either later does not
    // affect it. The delegate is its parent and deletes it if it is still there at the end;
    // m_updateAllRun turns null when the run deletes itself.
    auto* run = new UpdateAllRun(apps, m_rebuildApp, m_updatePause, sheetWindow(), this);
    m_updateAllRun = run;
    run->start();
}

void VKAppDelegate::checkAutomaticUpdates()
{
    if (isUpdating()) {
        Log::nslog(u"Auto-update: an update is already running"_s);
        // A background run started at launch is silent when nothing could be updated; asked
        // for now, it ends with what happened, as a run chosen here does.
        if (m_backgroundRunQueued)
            m_backgroundRunChosen = true;
        if (m_updateAllRun && m_updateAllRun->isRunning())
            m_updateAllRun->bringForward();
        else if (m_autoUpdateProgressAlert)
            m_autoUpdateProgressAlert->bringForward();
        return;
    }
    // The user asked for a check: it runs now, whatever the switch and the time of the last
    // one, and ends with what it found. A run reports through the progress sheet and always
    // closes with a notice.
    VKAutoUpdateManager& manager = VKAutoUpdateManager::sharedManager();
    // Asked before anything is queued, so that the usual case is answered at once without a
    // progress sheet.
    if (!manager.hasOutdatedApps()) {
        notify(tr("Automatic Update Check"), tr("All your apps are up to date!"));
        return;
    }
    Log::nslog(u"Auto-update: update check chosen from the menu, starting an update"_s);
    // Both flags are set before the work is queued, so that choosing the command again at once
    // finds isUpdating() true and does not queue a second run. autoUpdateCompleted() clears them.
    m_backgroundRunQueued = true;
    m_backgroundRunChosen = true;
    // The rebuilds run on the manager's queue, which leaves the main thread free to show their
    // reports.
    manager.updateQueue().async([&manager] { manager.performBackgroundUpdates(); });
}

void VKAppDelegate::checkOutdatedApps()
{
    // Only reports and rebuilds nothing. The list shows the last part of each path:
    // "/Applications/Demo.app" appears as "Demo.app".
    const QStringList outdated = VKAutoUpdateManager::sharedManager().getOutdatedApps();
    if (outdated.isEmpty()) {
        notify(tr("Outdated Apps Check"), tr("All your apps are up to date!"));
        return;
    }
    QStringList names;
    for (const QString& path : outdated)
        names << QFileInfo(path).fileName();
    notify(tr("Outdated Apps Check"),
           tr("Found %1 app(s) that need updating:").arg(outdated.size()) + u"\n\n"_s + names.join(u'\n'));
}

void VKAppDelegate::resetAutoUpdateTimer()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.removeObject(LastCheckKey);
    // The next launch checks only while automatic updates are on.
    notify(tr("Auto-Update Timer Reset"),
           defaults.boolForKey(AutomaticUpdatesKey)
               ? tr("The automatic update timer has been reset. Apps will be checked for updates on the "
                    "next launch.")
               : tr("The automatic update timer has been reset. Automatic updates are off: turn on "
                    "“Automatic App Updates” in Settings to have your apps checked at each "
                    "launch."));
}

// Maintenance and debug commands

void VKAppDelegate::cleanEmailFlag()
{
    UserDefaults::standard().setBool(HasAskedEmailKey, false);
}

void VKAppDelegate::cleanSetupCompleteFlag()
{
    // Removed, where cleanEmailFlag() stores false: afterwards no value of its own is left under
    // this key.
    UserDefaults::standard().removeObject(SetupCompleteKey);
}

void VKAppDelegate::clickedFeedback()
{
    if (m_feedbackAddress.isEmpty()) {
        Log::nslog(u"Feedback: no feedback address in this build"_s);
        return;
    }
    // The subject is already percent-encoded, with %20 for the space. Strict mode does not repair
    // a malformed address, so such a link is invalid and is caught below.
    const QUrl link(u"mailto:"_s + m_feedbackAddress + u"?subject=Tessavine%20Feedback"_s, QUrl::StrictMode);
    Error error;
    // The validity test comes first, so an invalid link is not handed to the system; the log line
    // then shows the description of an Error that nothing has filled in.
    if (!link.isValid() || !Workspace::openURL(link, &error))
        Log::nslog(u"Feedback: the mail link could not be opened: %1"_s.arg(error.localizedDescription));
}

void VKAppDelegate::debugDockPinningHelpText()
{
    UserDefaults& defaults = UserDefaults::standard();
    const bool hidden = defaults.boolForKey(HideDockPinningHelpKey);
    const QString text = tr("Help Text: %1").arg(tr("❓ How to pin your Tessavine apps to dock")) + u'\n' +
                         tr("Is Hidden: %1").arg(hidden ? u"YES"_s : u"NO"_s) + u'\n' +
                         tr("UserDefaults Key: HideDockPinningHelp");
    // The answers follow the button order: the first changes nothing, the second removes the key
    // so that the help shows again, and the third stores true to hide it.
    const int answer = notify(tr("Dock Pinning Help Text Debug"), text,
                              {tr("OK"), tr("Reset (Show Again)"), tr("Hide Permanently")});
    if (answer == Alert::SecondButtonReturn) {
        defaults.removeObject(HideDockPinningHelpKey);
        Log::nslog(u"Debug: Reset dock pinning help text - will show again"_s);
    } else if (answer == Alert::ThirdButtonReturn) {
        defaults.setBool(HideDockPinningHelpKey, true);
        Log::nslog(u"Debug: Hide dock pinning help text permanently"_s);
    }
}

// Start-up migration

void VKAppDelegate::updateTessavineExtensionPath()
{
    // Uses the same rebuilder as "Update Apps…". Since launch calls this, a replacement has to be
    // set before applicationDidFinishLaunching() to count here.
    RetiredExtensionPass::run(m_rebuildApp);
}

// The offer of automatic updates

int VKAppDelegate::countUserCreatedApps() const
{
    return GeneratedAppCount::inFolder(Paths::defaultApplicationsFolder());
}

void VKAppDelegate::showAutomaticUpdatesPromptIfNeeded()
{
    UserDefaults& defaults = UserDefaults::standard();
    // Tested first, so that the folder is not searched for apps once the offer has been answered.
    if (defaults.boolForKey(HasSeenPromptKey))
        return;
    if (countUserCreatedApps() == 0) {
        // Not answered: the offer comes again once there is an app to update.
        Log::nslog(u"Skipping automatic updates prompt: no Tessavine apps found"_s);
        return;
    }
    const int answer = notify(tr("Automatic App Updates"),
                              tr("Tessavine can automatically update your apps in the background when you "
                                 "launch Tessavine after an "
                                 "update. This helps keep your apps current without manual intervention.") +
                                  u"\n\n"_s +
                                  tr("Would you like to enable automatic updates? You can change this "
                                     "setting later in Settings."),
                              {tr("Enable"), tr("Not Now")});
    // Whatever is not "Enable" counts as a no, and the stored setting is overwritten either way.
    const bool enable = answer == Alert::FirstButtonReturn;
    defaults.setBool(AutomaticUpdatesKey, enable);
    // Stored only after the answer, so an application that ends while the notice is open makes the
    // offer again at a later start.
    defaults.setBool(HasSeenPromptKey, true);
    Log::nslog(
        u"✅ Showed automatic updates prompt (user choice: %1)"_s.arg(enable ? u"Enable"_s : u"Not Now"_s));
}

// The background updater's reports: logged at once, shown on a later turn of the main thread.

void VKAppDelegate::autoUpdateStarted(int count)
{
    // A run with nothing to update gets no sheet. Its completion is still handled, because
    // autoUpdateCompleted() does not depend on one.
    if (count < 1)
        return;
    // Widgets may be touched only on the main thread, while the updater works on its own queue.
    // Calls posted from one thread run in the order they were made, so the sheet is up before the
    // progress that follows. Calls still waiting when the delegate is destroyed are dropped,
    // because it is their context.
    QMetaObject::invokeMethod(
        this,
        [this, count] {
            // What an earlier run left goes first: the sheet, so that it hands its bar back, and
            // then the bar. Without this the old bar would be lost when the pointer is set anew.
            if (m_autoUpdateProgressAlert)
                m_autoUpdateProgressAlert->close();
            delete m_autoUpdateProgressIndicator.data();
            auto* indicator = new QProgressBar;
            indicator->setObjectName(u"autoUpdateProgressIndicator"_s);
            indicator->setFixedSize(200, 20);
            indicator->setRange(0, count);
            indicator->setValue(0);
            indicator->setTextVisible(false);
            m_autoUpdateProgressIndicator = indicator;

            Alert alert;
            alert.messageText = tr("Updating Apps");
            alert.informativeText = tr("Updating app 1 of %1...").arg(count);
            alert.style = Alert::Style::Informational;
            alert.accessoryView = indicator;
            alert.addButtonWithTitle(tr("Hide"));
            // Hiding stops nothing: the sheet keeps its texts until the run completes.
            m_autoUpdateProgressAlert = AlertSheet::begin(alert, sheetWindow(), [](int) {
                Log::nslog(u"Auto-update progress dialog hidden by user"_s);
            });
        },
        Qt::QueuedConnection);
}

void VKAppDelegate::autoUpdateProgress(int position, int total, const QString& appName)
{
    Log::nslog(u"Auto-update progress: %1/%2 - %3"_s.arg(position).arg(total).arg(appName));
    QMetaObject::invokeMethod(
        this,
        [this, position, total, appName] {
            // Without a sheet there is nothing to update, for instance when no start was reported;
            // the log line above has been written all the same.
            if (!m_autoUpdateProgressAlert || !m_autoUpdateProgressIndicator)
                return;
            // For position 2 of 3 the bar stands at 2 in its range of 0 to 3, and the text ends in
            // "(2 of 3)...".
            m_autoUpdateProgressIndicator->setValue(position);
            m_autoUpdateProgressAlert->setInformativeText(
                tr("Updating %1 (%2 of %3)...").arg(appName).arg(position).arg(total));
        },
        Qt::QueuedConnection);
}

void VKAppDelegate::autoUpdateFailed(const QString& appName, const QString& error)
{
    Log::nslog(u"Auto-update failed for %1: %2"_s.arg(appName, error));
    QMetaObject::invokeMethod(
        this,
        [this, appName, error] {
            // Collected even without a sheet, because the closing notice of a chosen run lists
            // them. The list is changed only on the main thread. Passing both values to one arg()
            // call fills the markers in a single pass, so a "%2" inside an app's name stays as it
            // is.
            m_backgroundRunFailures << tr("%1: %2").arg(appName, error);
            if (m_autoUpdateProgressAlert)
                m_autoUpdateProgressAlert->setInformativeText(
                    tr("Failed to update %1: %2").arg(appName, error));
        },
        Qt::QueuedConnection);
}

void VKAppDelegate::autoUpdateCompleted(int updated, int total)
{
    Log::nslog(u"Auto-update completed: %1/%2 apps updated"_s.arg(updated).arg(total));
    QMetaObject::invokeMethod(
        this,
        [this, updated, total] {
            // The sheet is closed before the bar is deleted. Resetting the pointer matters too,
            // since isUpdating() takes a sheet that is still held for a running update.
            if (m_autoUpdateProgressAlert) {
                m_autoUpdateProgressAlert->close();
                m_autoUpdateProgressAlert.reset();
                delete m_autoUpdateProgressIndicator.data();
            }
            // The run is over before a notice holds the main thread in its own loop.
            const bool chosen = std::exchange(m_backgroundRunChosen, false);
            // Taken out and emptied before a notice opens, so the failures of this run do not turn
            // up in the report of the next.
            const QStringList failures = std::exchange(m_backgroundRunFailures, {});
            m_backgroundRunQueued = false;
            // A chosen run ends with a notice whatever came of it; one started at launch speaks up
            // only when something was updated. With 0 of 2 updated, the first shows "Update
            // Failed" with the reasons, and the second stays silent.
            if (chosen)
                reportChosenRun(updated, total, failures);
            else if (updated > 0)
                notify(tr("Update Complete"),
                       tr("Successfully updated %1 out of %2 app(s).").arg(updated).arg(total));
        },
        Qt::QueuedConnection);
}

void VKAppDelegate::reportChosenRun(int updated, int total, const QStringList& failures)
{
    // Another run may have updated them between the check and this run.
    if (total == 0) {
        notify(tr("Automatic Update Check"), tr("All your apps are up to date!"));
        return;
    }
    // With 1 of 3 updated and two failures, the title is "Update Complete" and the two failures
    // are listed under the count. Only a run that updated nothing is titled "Update Failed".
    QString text = tr("Successfully updated %1 out of %2 app(s).").arg(updated).arg(total);
    if (!failures.isEmpty())
        text += u"\n\n"_s + tr("These apps could not be updated:") + u'\n' + failures.join(u'\n');
    notify(updated > 0 ? tr("Update Complete") : tr("Update Failed"), text);
}

void VKAppDelegate::appsUpdatedNotification(const Notification& notification)
{
    const QVariant count = notification.userInfo.value(u"updatedCount"_s);
    bool isNumber = false;
    // A missing count gives an invalid QVariant, which leaves isNumber false, as does text that is
    // no number. Zero and negative counts are dropped as well, so a notice is shown only for real
    // updates.
    const qint64 updated = count.toLongLong(&isNumber);
    if (!isNumber || updated <= 0)
        return;
    // Queued, so that the notification's delivery has ended before the notice waits for its
    // answer.
    QMetaObject::invokeMethod(
        this,
        [updated] {
            notify(tr("Apps Updated"),
                   tr("%1 app(s) have been automatically updated to the latest version.").arg(updated));
        },
        Qt::QueuedConnection);
}

// Check-in and compatibility windows

void VKAppDelegate::showCheckInPrompt()
{
    // After the first window, and never inside the caller's own handling.
    QMetaObject::invokeMethod(
        this,
        [] {
            // The table is read when this runs, not when the prompt was asked for, so an entry
            // point set in between is used.
            ShellEntryPoints::open(ShellEntryPoints::shared().showCheckInPrompt, u"The check-in prompt"_s);
        },
        Qt::QueuedConnection);
}

void VKAppDelegate::showGoogleCompatibilityInfo()
{
    const auto& create = ShellEntryPoints::shared().createGoogleCompatibilityInfo;
    if (!create) {
        // Passes an empty function on purpose, so that open() deals with this missing window as it
        // does with the others.
        ShellEntryPoints::open({}, u"Google Chrome Compatibility…"_s);
        return;
    }
    // The view of the last showing was kept until now; deleting it here means that one view at
    // most is held.
    delete m_googleCompatibilityInfo.data();
    QWidget* view = create();
    m_googleCompatibilityInfo = view;

    auto* window = new QDialog;
    window->setObjectName(u"googleCompatibilityWindow"_s);
    window->setWindowTitle(view->windowTitle());
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes the dialog its parent, so from here on deleting the
    // dialog would delete the view too.
    layout->addWidget(view);
    // Set before exec(), which returns only when the dialog is closed, so that cw() gives the
    // window while it is open.
    m_cw = window;
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
    // The window is let go on the next turn, after whoever ended the loop has returned.
    QMetaObject::invokeMethod(
        this, [this, window = QPointer<QWidget>(window)] { releaseCompatibilityWindow(window); },
        Qt::QueuedConnection);
}

void VKAppDelegate::releaseCompatibilityWindow(QWidget* window)
{
    // The caller passes a QPointer, which is null when the dialog was deleted before this turn
    // came.
    if (!window)
        return;
    window->hide();
    // The last view is kept, as the controller was; its window goes.
    if (m_googleCompatibilityInfo && m_googleCompatibilityInfo->window() == window) {
        m_googleCompatibilityInfo->hide();
        // Has to come before the dialog is deleted, as a dialog deletes its children. The view
        // then has no parent, and the delegate deletes it at the next showing or in its own
        // destructor.
        m_googleCompatibilityInfo->setParent(nullptr);
    }
    // If m_cw already refers to the dialog of a later showing, it is left alone.
    if (m_cw == window)
        m_cw = nullptr;
    delete window;
}
