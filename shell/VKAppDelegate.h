#pragma once

#include "shell/CatalogueDownload.h"

#include "engine/VKAutoUpdateManager.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include <QAction>
#include <QLabel>
#include <QMutex>
#include <QProgressBar>
#include <QWidget>

class AlertSheet;
class CatalogueDownload;
class MainMenu;
class QThreadPool;
class SerialQueue;
struct Notification;
class SoftwareUpdater;
class UpdateAllRun;
class WindowMenuBars;

/// The application delegate: launch (defaults, first window, menus, background update,
/// observers), reopen, window closing, the menu actions and the downloaded catalogue.
/// Made once by main; sharedDelegate() finds it.
class VKAppDelegate : public QObject, public VKAutoUpdateManagerDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool checkForUpdatesEnabled READ checkForUpdatesEnabled WRITE setCheckForUpdatesEnabled NOTIFY
                   checkForUpdatesEnabledChanged)

public:
    static const QString HasLaunchedKey;          ///< "HAS_LAUNCHED_4"
    static const QString OnboardingCompleted;     ///< "OnboardingCompleted"
    static const QString AppCreationCompleted;    ///< "AppCreationCompleted"
    static const QString SerialQueueUpdaterLabel; ///< "serialQueueUpdater"
    /// The pause after each rebuild of "Update Apps…", the last one included.
    static constexpr std::chrono::milliseconds UpdatePause{500};

    VKAppDelegate();
    ~VKAppDelegate() override;
    Q_DISABLE_COPY_MOVE(VKAppDelegate)

    /// The application's delegate: the one made first that still lives, kept after the first
    /// call.
    static VKAppDelegate* sharedDelegate();

    // Launch, in the application's order.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    /// A later start of the application (or a click on its launcher): shows the home window.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    /// False: closing the last window does not quit.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    /// For the windows this delegate looks after: hides the sender and closes colour panels;
    /// false, so the sender itself is not closed.
    bool windowShouldClose(QWidget* sender);

    void initWindow();
    void showSetupInstructions();
    bool isSetupComplete() const;
    bool isFirstLaunch() const;
    QString getDateString(const QDate& date) const;
    void hideDebugMenuItems();

    /// The rebuild of apps that still carry the retired extension.
    virtual void updateTessavineExtensionPath();
    /// The one-time offer of automatic app updates.
    virtual void showAutomaticUpdatesPromptIfNeeded();
    /// The generated apps in the user's own applications folder.
    int countUserCreatedApps() const;
    /// Opens the check-in prompt on a later turn (after the first window), application-modal.
    void showCheckInPrompt();

    // The background updater's reports.
    void autoUpdateStarted(int count) override;
    void autoUpdateProgress(int position, int total, const QString& appName) override;
    void autoUpdateCompleted(int updated, int total) override;
    void autoUpdateFailed(const QString& appName, const QString& error) override;

    // Downloaded catalogue.
    /// Starts the download; returns at once.
    void configureCatalogueApps();
    /// Null until the first download starts; then the records of the latest one.
    VKEditorItemListPtr catalogueAppItems() const { return m_catalogueAppItems; }
    void setCatalogueAppItems(VKEditorItemListPtr items) { m_catalogueAppItems = std::move(items); }
    CatalogueDownload& catalogueDownload() const { return *m_catalogueDownload; }

    // Menu actions.
    void about();
    void preferences();
    void importAction();
    void exportAction();
    void updater();
    void checkAutomaticUpdates();
    void checkOutdatedApps();
    void resetAutoUpdateTimer();
    void cleanEmailFlag();
    void cleanSetupCompleteFlag();
    void clickedFeedback();
    void testSwiftUIAppCreation();
    void testSwiftUIWizard();
    void showSwiftUIHomescreen();
    void debugDockPinningHelpText();

    // The update-all flow of "Update Apps…".
    void showModernAppUpdater();
    void showEnhancedUpdater();
    /// Rebuilds the entries whose "needsUpdate" is true, one after another, under a progress
    /// sheet; "Cancel" only dismisses the sheet.
    void performAppUpdates(const QVariantList& apps);
    /// True while "Update Apps…" runs or a background update is queued or runs.
    bool isUpdating() const;

    /// Shows the compatibility information in a modal window and returns when it was closed;
    /// the window is let go on the next turn.
    void showGoogleCompatibilityInfo();

    /// The rebuild of one app by its bundle path, for "Update Apps…" and the start-up pass.
    /// Tests replace it.
    using AppRebuilder = std::function<bool(const QString& bundlePath)>;
    void setAppRebuilder(AppRebuilder rebuild) { m_rebuildApp = std::move(rebuild); }
    /// Replaces UpdatePause. For tests.
    void setUpdatePause(std::chrono::milliseconds pause) { m_updatePause = pause; }
    /// The feedback address; the build setting TESSAVINE_FEEDBACK_ADDRESS unless replaced.
    QString feedbackAddress() const { return m_feedbackAddress; }
    void setFeedbackAddress(const QString& address) { m_feedbackAddress = address; }

    // Properties.
    bool windowDidInitialized() const { return m_windowDidInitialized; }
    bool checkForUpdatesEnabled() const { return m_checkForUpdatesEnabled; }
    void setCheckForUpdatesEnabled(bool enabled);
    /// The main interface's window, never shown by the system itself.
    QWidget* window() const { return m_window.get(); }
    QWidget* contentContainerView() const { return m_contentContainerView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    SoftwareUpdater* updaterObject() const { return m_updaterObject.get(); }
    AlertSheet* autoUpdateProgressAlert() const { return m_autoUpdateProgressAlert.get(); }
    QProgressBar* autoUpdateProgressIndicator() const { return m_autoUpdateProgressIndicator; }
    MainMenu& mainMenu() const { return *m_mainMenu; }
    QAction* userShareEmail() const { return m_userShareEmail; }
    QAction* itemFeedback() const { return m_itemFeedback; }
    QAction* cleanItem() const { return m_cleanItem; }
    QAction* cleanCheckIn() const { return m_cleanCheckIn; }
    QAction* cleanSetup() const { return m_cleanSetup; }
    QWidget* cw() const { return m_cw; }
    QWidget* googleCompatibilityInfo() const { return m_googleCompatibilityInfo; }
    QWidget* createAppVC() const { return m_createAppVC; }
    QVariant notificationObject() const;
    void setNotificationObject(const QVariant& object);
    QThreadPool* operations() const { return m_operations.get(); }
    SerialQueue* serialQueueUpdater() const { return m_serialQueueUpdater.get(); }

Q_SIGNALS:
    void checkForUpdatesEnabledChanged(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerDefaults();
    void buildMainInterface();
    void wireMenuActions();
    void wireClassicWindowItems();
    void registerObservers();
    void appsUpdatedNotification(const Notification& notification);
    /// The closing notice of a background run the user chose from the menu.
    static void reportChosenRun(int updated, int total, const QStringList& failures);
    /// The active top-level window for a sheet; null: the sheet is application-modal.
    static QWidget* sheetWindow();
    void releaseCompatibilityWindow(QWidget* window);
    void onboardingCompletedNotification();
    void appCreationCompletedNotification();

    bool m_windowDidInitialized = false;
    std::atomic<bool> m_checkForUpdatesEnabled{false};
    std::unique_ptr<QWidget> m_window;
    QPointer<QWidget> m_contentContainerView;
    QPointer<QLabel> m_titleLabel;
    VKEditorItemListPtr m_catalogueAppItems;
    std::unique_ptr<CatalogueDownload> m_catalogueDownload;
    std::unique_ptr<SoftwareUpdater> m_updaterObject;
    std::shared_ptr<AlertSheet> m_autoUpdateProgressAlert;
    QPointer<QProgressBar> m_autoUpdateProgressIndicator;
    // The background run queued or running, if any, whether the user chose it from the menu
    // (then it always ends with a notice), and the failures it reported so far ("name: why").
    bool m_backgroundRunQueued = false;
    bool m_backgroundRunChosen = false;
    QStringList m_backgroundRunFailures;
    std::unique_ptr<MainMenu> m_mainMenu;
    std::unique_ptr<WindowMenuBars> m_windowMenuBars;
    QAction* m_userShareEmail = nullptr;
    QAction* m_itemFeedback = nullptr;
    QPointer<QAction> m_cleanItem;
    QPointer<QAction> m_cleanCheckIn;
    QPointer<QAction> m_cleanSetup;
    QPointer<QWidget> m_cw;
    QPointer<QWidget> m_googleCompatibilityInfo;
    QPointer<UpdateAllRun> m_updateAllRun;
    AppRebuilder m_rebuildApp;
    std::chrono::milliseconds m_updatePause = UpdatePause;
    QString m_feedbackAddress;
    QPointer<QWidget> m_createAppVC;
    mutable QMutex m_notificationObjectMutex;
    QVariant m_notificationObject;
    std::unique_ptr<QThreadPool> m_operations;
    std::unique_ptr<SerialQueue> m_serialQueueUpdater;
};
