/*
 * Sets up the application's window and menu, takes it through launch and answers reopening,
 * closing and notifications. The constructor connects the menu items;
 * applicationWillFinishLaunching() then settles the stored defaults, and
 * applicationDidFinishLaunching() reads them, opens the home window or the onboarding and starts
 * the background work. Windows built elsewhere are reached through the functions in the
 * ShellEntryPoints table. The offer of automatic updates comes at the end of launch when setup is
 * complete, and otherwise follows a notification.
 */
#include "shell/VKAppDelegate.h"

#include "shell/CheckInRule.h"
#include "shell/CrashReportClient.h"
#include "shell/MainMenu.h"
#include "shell/ShellEntryPoints.h"
#include "shell/SoftwareUpdater.h"
#include "shell/WindowMenuBars.h"

#include "engine/AppListRepair.h"
#include "engine/VKUpdaterHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/AlertSheet.h"
#include "ui/analytics/TessavineAnalytics.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QProgressBar>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The delegate that the application made first and that still lives.
QPointer<VKAppDelegate> s_applicationDelegate;

} // namespace

// These texts are stored keys and notification names. A changed HasLaunchedKey makes
// registerDefaults() clear the stored settings once more.
const QString VKAppDelegate::HasLaunchedKey = u"HAS_LAUNCHED_4"_s;
const QString VKAppDelegate::OnboardingCompleted = u"OnboardingCompleted"_s;
const QString VKAppDelegate::AppCreationCompleted = u"AppCreationCompleted"_s;
const QString VKAppDelegate::SerialQueueUpdaterLabel = u"serialQueueUpdater"_s;

VKAppDelegate::VKAppDelegate()
    : m_catalogueDownload(std::make_unique<CatalogueDownload>()), m_mainMenu(std::make_unique<MainMenu>()),
      m_rebuildApp([](const QString& bundlePath) { return VKUpdaterHelper::updateApp(bundlePath); }),
      m_feedbackAddress(QStringLiteral(TESSAVINE_FEEDBACK_ADDRESS))
{
    // A second delegate made while the first lives does not take its place. When the first is
    // destroyed the QPointer turns null, and the next one made is taken.
    if (!s_applicationDelegate)
        s_applicationDelegate = this;
    buildMainInterface();
    wireMenuActions();
    // Comes last because it is given the menu that the calls above have wired.
    m_windowMenuBars = std::make_unique<WindowMenuBars>(*m_mainMenu);
}

VKAppDelegate::~VKAppDelegate()
{
    // Closed before its bar is deleted, so that the sheet can hand the bar back first, as in
    // UpdateAllRun.
    if (m_autoUpdateProgressAlert)
        m_autoUpdateProgressAlert->close();
    delete m_autoUpdateProgressIndicator.data();
    // If the compatibility view still sits in this window it is deleted with it; the QPointer on
    // the next line is then null, and deleting null does nothing.
    delete m_cw.data();
    delete m_googleCompatibilityInfo.data();
    // Another delegate may have been set since; only this one's own registration is taken back.
    if (VKAutoUpdateManager::sharedManager().delegate() == this)
        VKAutoUpdateManager::sharedManager().setDelegate(nullptr);
}

VKAppDelegate* VKAppDelegate::sharedDelegate()
{
    // Holds on to the first delegate found. s_applicationDelegate is looked at again only when
    // that one is gone, and the result is null when neither lives.
    static QPointer<VKAppDelegate> shared;
    if (!shared)
        shared = s_applicationDelegate;
    return shared;
}

// The window owns the label and the container as their parent, which is why the members that refer
// to them are QPointers. The stretch of 1 gives the container the spare height.
void VKAppDelegate::buildMainInterface()
{
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(u"window"_s);
    m_window->setWindowTitle(tr("Tessavine X"));
    auto* layout = new QVBoxLayout(m_window.get());
    m_titleLabel = new QLabel(tr("Tessavine X"), m_window.get());
    m_titleLabel->setObjectName(u"titleLabel"_s);
    m_contentContainerView = new QWidget(m_window.get());
    m_contentContainerView->setObjectName(u"contentContainerView"_s);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_contentContainerView, 1);
    m_window->installEventFilter(this);
}

// Keeps the window's Close events from QWidget's own handler by returning true. Since
// windowShouldClose() gives false, the event is ignored as well, which tells whoever asked that
// the window did not close; it is only hidden and can be shown again.
bool VKAppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close) {
        if (!windowShouldClose(m_window.get()))
            event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void VKAppDelegate::wireMenuActions()
{
    using Action = void (VKAppDelegate::*)();
    // Pairs an action's name in the menu with the method it calls. The result of the lookup goes
    // straight into connect(), so a name here has to match one in MainMenu.
    const std::pair<QString, Action> actions[] = {
        {u"about"_s, &VKAppDelegate::about},
        {u"preferences"_s, &VKAppDelegate::preferences},
        {u"importAction"_s, &VKAppDelegate::importAction},
        {u"exportAction"_s, &VKAppDelegate::exportAction},
        {u"updater"_s, &VKAppDelegate::updater},
        {u"checkAutomaticUpdates"_s, &VKAppDelegate::checkAutomaticUpdates},
        {u"checkOutdatedApps"_s, &VKAppDelegate::checkOutdatedApps},
        {u"resetAutoUpdateTimer"_s, &VKAppDelegate::resetAutoUpdateTimer},
        {u"cleanItem"_s, &VKAppDelegate::cleanEmailFlag},
        {u"cleanSetup"_s, &VKAppDelegate::cleanSetupCompleteFlag},
        {u"itemFeedback"_s, &VKAppDelegate::clickedFeedback},
        {u"testSwiftUIAppCreation"_s, &VKAppDelegate::testSwiftUIAppCreation},
        {u"testSwiftUIWizard"_s, &VKAppDelegate::testSwiftUIWizard},
        {u"showSwiftUIHomescreen"_s, &VKAppDelegate::showSwiftUIHomescreen},
        {u"debugDockPinningHelpText"_s, &VKAppDelegate::debugDockPinningHelpText},
    };
    for (const auto& [name, action] : actions)
        connect(m_mainMenu->action(name), &QAction::triggered, this, action);
    // Queued, so that the menu has finished handling the click before the application begins to
    // quit.
    connect(m_mainMenu->action(u"quit"_s), &QAction::triggered, qApp, &QCoreApplication::quit,
            Qt::QueuedConnection);

    // The item takes the property's present value first and follows the signal from then on; the
    // signal alone would leave it wrong until the first change. The updater is tested at the click
    // because it is made at launch, after this wiring.
    QAction* check = m_mainMenu->action(u"checkForUpdates"_s);
    check->setEnabled(m_checkForUpdatesEnabled);
    connect(this, &VKAppDelegate::checkForUpdatesEnabledChanged, check, &QAction::setEnabled);
    connect(check, &QAction::triggered, this, [this] {
        if (m_updaterObject)
            m_updaterObject->checkForUpdates();
    });

    wireClassicWindowItems();

    m_userShareEmail = m_mainMenu->action(u"userShareEmail"_s);
    m_itemFeedback = m_mainMenu->action(u"itemFeedback"_s);
    m_cleanItem = m_mainMenu->action(u"cleanItem"_s);
    m_cleanCheckIn = m_mainMenu->action(u"cleanCheckIn"_s);
    m_cleanSetup = m_mainMenu->action(u"cleanSetup"_s);
}

// The click handler keeps a pointer to a member of the table, not the function itself. The table
// is therefore read at the click, and an entry point filled in after this wiring still works. The
// title, in contrast, is copied now from the item's text.
void VKAppDelegate::wireClassicWindowItems()
{
    using Slot = std::function<void()> ShellEntryPoints::*;
    const std::pair<QString, Slot> slots[] = {
        {u"showClassicAboutWindow"_s, &ShellEntryPoints::showClassicAboutWindow},
        {u"showFirstAppWindow"_s, &ShellEntryPoints::showFirstAppWindow},
        {u"showAppUpdater"_s, &ShellEntryPoints::showAppUpdater},
        {u"showClassicNewApp"_s, &ShellEntryPoints::showClassicNewApp},
        {u"showClassicEditApp"_s, &ShellEntryPoints::showClassicEditApp},
        {u"showClassicEditAppController"_s, &ShellEntryPoints::showClassicEditAppController},
        {u"showBulkCreator"_s, &ShellEntryPoints::showBulkCreator},
        {u"showClassicExportList"_s, &ShellEntryPoints::showClassicExportList},
        {u"showExtensionChooser"_s, &ShellEntryPoints::showExtensionChooser},
        {u"showCatalogueTiles"_s, &ShellEntryPoints::showCatalogueTiles},
        {u"showOnePageForm"_s, &ShellEntryPoints::testSwiftUIIntegration},
    };
    for (const auto& [name, slot] : slots) {
        QAction* item = m_mainMenu->action(name);
        connect(item, &QAction::triggered, this, [slot, title = item->text()] {
            ShellEntryPoints::open(ShellEntryPoints::shared().*slot, title);
        });
    }
    // The delegate presents this one itself; the entry point only makes its view.
    connect(m_mainMenu->action(u"showGoogleCompatibilityInfo"_s), &QAction::triggered, this,
            &VKAppDelegate::showGoogleCompatibilityInfo);
}

void VKAppDelegate::setCheckForUpdatesEnabled(bool enabled)
{
    // Stores the new value and fetches the old one in a single step, so two threads that both set
    // true cause one signal. Setting the present value again causes none.
    if (m_checkForUpdatesEnabled.exchange(enabled) != enabled)
        Q_EMIT checkForUpdatesEnabledChanged(enabled);
}

QVariant VKAppDelegate::notificationObject() const
{
    // The value is copied while the lock is held, so the caller's copy stays as it is when another
    // thread sets a new object.
    QMutexLocker lock(&m_notificationObjectMutex);
    return m_notificationObject;
}

void VKAppDelegate::setNotificationObject(const QVariant& object)
{
    QMutexLocker lock(&m_notificationObjectMutex);
    m_notificationObject = object;
}

// Launch

void VKAppDelegate::applicationWillFinishLaunching()
{
    registerDefaults();
}

void VKAppDelegate::registerDefaults()
{
    // Has to run before other code reads settings, since on the first start under this key it
    // clears what is stored.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.registerDefaults({
        {u"chromePath"_s, u"/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"_s},
        {u"applicationsPath"_s, u"/Applications"_s},
        {HasLaunchedKey, u"NO"_s},
    });
    // Once per major version every stored setting goes; the registered ones stay in force.
    if (!defaults.boolForKey(HasLaunchedKey)) {
        defaults.removePersistentDomainForName(UserDefaults::DomainName);
        // Stored after the removal; the other way round the flag would go with the rest, and the
        // settings would be cleared at each start.
        defaults.setBool(HasLaunchedKey, true);
    }
}

void VKAppDelegate::applicationDidFinishLaunching()
{
    CrashReportClient::start(CrashReportClient::buildSecret(),
                             CrashReportClient::Service::Analytics | CrashReportClient::Service::Crashes);
    // Made before initWindow() enables the update item, so a click finds an object to pass the
    // request to.
    m_updaterObject = std::make_unique<SoftwareUpdater>();

    if (isSetupComplete())
        initWindow();
    else
        showSetupInstructions();

    TessavineAnalytics::shared().initialize();

    for (QAction* item : {m_userShareEmail, m_cleanItem.data(), m_cleanCheckIn.data(), m_cleanSetup.data()}) {
        if (item)
            item->setVisible(false);
    }
    hideDebugMenuItems();
    m_itemFeedback->setVisible(false);

    m_serialQueueUpdater = std::make_unique<SerialQueue>(SerialQueueUpdaterLabel);

    updateTessavineExtensionPath();

    // Desktop entries of apps whose bundle went away behind our back (moved to the Trash by
    // hand) go once per start, away from the window that is opening; those of apps still there
    // under a new name stay for the list load to put right.
    Dispatch::global([] { AppListRepair::removeStaleDesktopEntries(); });

    // The delegate is set before the check, so that the reports of a run started by it arrive
    // here.
    VKAutoUpdateManager& autoUpdate = VKAutoUpdateManager::sharedManager();
    autoUpdate.setDelegate(this);
    // Counts as updating from now on, before the first report. autoUpdateCompleted() clears the
    // flag on a later turn of the main thread, so even a run that ends at once cannot clear it
    // before it is set here.
    m_backgroundRunQueued = autoUpdate.checkAndUpdateAppsInBackground();

    registerObservers();

    // Comes last because the offer waits for an answer and would hold up the steps above. When
    // setup is not complete, the offer is left to the notifications about onboarding and app
    // creation.
    if (isSetupComplete())
        showAutomaticUpdatesPromptIfNeeded();
}

void VKAppDelegate::initWindow()
{
    m_windowDidInitialized = true;
    // Only starts the download, so the home window does not wait for the catalogue.
    configureCatalogueApps();
    // The menu's update item starts disabled and is enabled here; showSetupInstructions() does not
    // do so.
    setCheckForUpdatesEnabled(true);
    ShellEntryPoints::open(ShellEntryPoints::shared().showHomescreenWindow, u"The home window"_s);
    if (m_titleLabel) {
        m_titleLabel->raise();
        m_titleLabel->setText(QString());
    }
}

void VKAppDelegate::showSetupInstructions()
{
    ShellEntryPoints::open(ShellEntryPoints::shared().presentOnboarding, u"The onboarding"_s);
}

// Asks the onboarding anew at each call. Launch asks twice, so a setup completed between the two
// calls counts for the second.
bool VKAppDelegate::isSetupComplete() const
{
    const auto& shouldShowOnboarding = ShellEntryPoints::shared().shouldShowOnboarding;
    // Without the onboarding's own answer, nothing says that setup was completed.
    return shouldShowOnboarding && !shouldShowOnboarding();
}

bool VKAppDelegate::isFirstLaunch() const
{
    return !UserDefaults::standard().boolForKey(u"AlreadySeenWelcome"_s);
}

// 7 March 2024 gives "2024-03-07"; an invalid date gives an empty string.
QString VKAppDelegate::getDateString(const QDate& date) const
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// The classic windows need the variable to be exactly "1"; unset, empty or "true" leaves them
// hidden.
void VKAppDelegate::hideDebugMenuItems()
{
    m_mainMenu->hideDebugMenuItems();
    // The classic windows are for those who develop the application, asked for at start.
    m_mainMenu->setClassicWindowsShown(qEnvironmentVariable("TESSAVINE_DEBUG_MENU") == u"1"_s);
}

// The handlers lead to notices and touch the delegate's state, so all three ask for delivery on
// the main thread.
void VKAppDelegate::registerObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(
        VKAutoUpdateManager::AppsUpdatedNotification, this,
        [this](const Notification& notification) { appsUpdatedNotification(notification); },
        NotificationCenter::Delivery::Main);
    center.addObserver(
        OnboardingCompleted, this, [this](const Notification&) { onboardingCompletedNotification(); },
        NotificationCenter::Delivery::Main);
    center.addObserver(
        AppCreationCompleted, this, [this](const Notification&) { appCreationCompletedNotification(); },
        NotificationCenter::Delivery::Main);
}

void VKAppDelegate::onboardingCompletedNotification()
{
    Log::nslog(u"📬 VKAppDelegate received onboarding completion notification"_s);
    // After the poster's own handling: the offer comes on the next turn.
    QMetaObject::invokeMethod(this, &VKAppDelegate::showAutomaticUpdatesPromptIfNeeded, Qt::QueuedConnection);
}

void VKAppDelegate::appCreationCompletedNotification()
{
    Log::nslog(u"📱 VKAppDelegate received app creation completion notification"_s);
    // Queued as after the onboarding, because the offer waits for its answer and would otherwise
    // keep the poster waiting too. Once it has been answered, the call returns without a notice.
    QMetaObject::invokeMethod(this, &VKAppDelegate::showAutomaticUpdatesPromptIfNeeded, Qt::QueuedConnection);
}

// Reopen and closing

bool VKAppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    // Visible windows make no difference: the home window is asked for either way.
    Q_UNUSED(hasVisibleWindows)
    ShellEntryPoints::open(ShellEntryPoints::shared().showHomescreenWindow, u"The home window"_s);
    return true;
}

bool VKAppDelegate::windowShouldClose(QWidget* sender)
{
    if (sender)
        sender->hide();
    // Colour panels are top-level windows of their own and would stay behind when the sender is
    // hidden. The loop goes over a list returned by value, so closing a window does not disturb
    // it. A null sender still closes the panels.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QColorDialog*>(window) && window->isVisible())
            window->close();
    }
    return false;
}

// Downloaded catalogue

void VKAppDelegate::configureCatalogueApps()
{
    // Each download gets a new list, so a caller that still holds the previous one keeps it
    // unchanged.
    m_catalogueAppItems = std::make_shared<VKEditorItemList>();
    m_catalogueDownload->start(m_catalogueAppItems);
}
