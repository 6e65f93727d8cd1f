#pragma once

#include "ui/model/BrowserInstalledProbe.h"
#include "ui/model/IconShape.h"
#include "ui/model/TessavineApp.h"
#include "ui/wizard/store/AppCreationState.h"
#include "ui/wizard/store/CustomQuickSetup.h"
#include "ui/wizard/store/WizardStep.h"

#include "engine/AppIconPicture.h"

#include "platform/core/OneShotTimer.h"
#include "platform/gui/Image.h"

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ApplicationManager;
class VKBulkApp;

/// The state and operations of the app-creation wizard, for a new app (optionally from a
/// template) and for an edit of an existing generated app. The wizard view makes one store
/// for its own lifetime; its step views bind to the properties and call the operations.
///
/// Every property notifies `<name>Changed` when its value changes. The store's own observers
/// of `isTabbedApp` and `enableIncognito` run on every assignment, before the value is
/// stored (see Published). Main thread only.
class AppCreationWizardStore final : public AppCreationState
{
    Q_OBJECT
    Q_PROPERTY(WizardStep currentStep READ currentStep WRITE setCurrentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool isNavigatingForward READ isNavigatingForward WRITE setIsNavigatingForward NOTIFY
                   isNavigatingForwardChanged)
    Q_PROPERTY(IconShape selectedIconShape READ selectedIconShape WRITE setSelectedIconShape NOTIFY
                   selectedIconShapeChanged)
    Q_PROPERTY(QColor selectedIconColor READ selectedIconColor WRITE setSelectedIconColor NOTIFY
                   selectedIconColorChanged)
    Q_PROPERTY(bool hasCustomIconEnhancements READ hasCustomIconEnhancements WRITE
                   setHasCustomIconEnhancements NOTIFY hasCustomIconEnhancementsChanged)
    Q_PROPERTY(bool isCustomAssetIcon READ isCustomAssetIcon WRITE setIsCustomAssetIcon NOTIFY
                   isCustomAssetIconChanged)
    Q_PROPERTY(bool showingSuccess READ showingSuccess WRITE setShowingSuccess NOTIFY showingSuccessChanged)
    Q_PROPERTY(
        bool showingSettings READ showingSettings WRITE setShowingSettings NOTIFY showingSettingsChanged)
    Q_PROPERTY(
        QString createdAppPath READ createdAppPath WRITE setCreatedAppPath NOTIFY createdAppPathChanged)
    Q_PROPERTY(CustomQuickSetupList customQuickSetups READ customQuickSetups WRITE setCustomQuickSetups NOTIFY
                   customQuickSetupsChanged)
    Q_PROPERTY(StepValidationStates stepValidationStates READ stepValidationStates WRITE
                   setStepValidationStates NOTIFY stepValidationStatesChanged)
    Q_PROPERTY(
        bool isAutoDetecting READ isAutoDetecting WRITE setIsAutoDetecting NOTIFY isAutoDetectingChanged)
    Q_PROPERTY(std::optional<QString> autoDetectedName READ autoDetectedName WRITE setAutoDetectedName NOTIFY
                   autoDetectedNameChanged)

public:
    /// The views animate each step change over this many milliseconds (ease in and out);
    /// the store's state changes at once.
    static constexpr int StepTransitionMilliseconds = 300;

    /// Replaces, while it lives, the test of whether a browser is installed, for the store
    /// and its browser step alike. For tests.
    using InstalledProbe = BrowserInstalledProbe<AppCreationWizardStore>;

    /// A store for a new app, for a new app from a template (a dictionary; anything else
    /// counts as no template), or for an edit of an existing app.
    explicit AppCreationWizardStore(std::optional<TessavineApp> editingApp = std::nullopt,
                                    const QVariant& wizardTemplate = QVariant(), QObject* parent = nullptr);
    ~AppCreationWizardStore() override;
    Q_DISABLE_COPY_MOVE(AppCreationWizardStore)

    // Published properties: a getter and a setter that notifies <name>Changed on a change.
    PUBLISHED_PROPERTY(WizardStep, currentStep, setCurrentStep)
    PUBLISHED_PROPERTY(bool, isNavigatingForward, setIsNavigatingForward)
    PUBLISHED_PROPERTY(IconShape, selectedIconShape, setSelectedIconShape)
    PUBLISHED_PROPERTY(QColor, selectedIconColor, setSelectedIconColor)
    PUBLISHED_PROPERTY(bool, hasCustomIconEnhancements, setHasCustomIconEnhancements)
    PUBLISHED_PROPERTY(bool, isCustomAssetIcon, setIsCustomAssetIcon)
    PUBLISHED_PROPERTY(bool, showingSuccess, setShowingSuccess)
    PUBLISHED_PROPERTY(bool, showingSettings, setShowingSettings)
    PUBLISHED_PROPERTY(QString, createdAppPath, setCreatedAppPath)
    PUBLISHED_PROPERTY(CustomQuickSetupList, customQuickSetups, setCustomQuickSetups)
    PUBLISHED_PROPERTY(StepValidationStates, stepValidationStates, setStepValidationStates)
    PUBLISHED_PROPERTY(bool, isAutoDetecting, setIsAutoDetecting)
    PUBLISHED_PROPERTY(std::optional<QString>, autoDetectedName, setAutoDetectedName)

    /// The app being edited; nothing for a new app. Fixed for the store's life.
    const std::optional<TessavineApp>& editingApp() const { return m_editingApp; }
    bool isEditing() const { return m_editingApp.has_value(); }
    /// An edit of an app that is on disk: its bundle is rewritten in place. An edited app
    /// without a bundle (a duplicate) is created as a new app.
    bool updatesInPlace() const { return m_editingApp && !m_editingApp->appPath.isEmpty(); }
    /// True until the settings are loaded; meanwhile incognito does not force tabbed mode.
    bool isInitializing() const { return m_isInitializing; }
    /// The first choice of browser has been made: by the picker order, by any change of the
    /// selected kind, or from the start when editing.
    bool didApplyInitialBrowserFromPickerOrder() const { return m_didApplyInitialBrowserFromPickerOrder; }

    // Validation.
    /// True when the name and the address allow leaving the basics step and creating.
    bool canCreate() const;
    /// Reports malformed input only, while the user types.
    void validateLive();
    /// Reports missing and malformed input, on reaching the review step and when creating.
    void validateAll();
    /// Whether each step may be left forwards.
    void updateStepValidationStates();

    // Settings and the first choice of browser.
    /// Picks the first installed kind of the picker order, once, for a new app.
    void applyInitialBrowserFromPickerOrder(const QSet<BrowserType>& installed);
    /// An edit whose selected kind is not installed (through the living probe, else on disk):
    /// the app cannot start with it, and the steps say so until an installed kind is chosen.
    bool editKeepsMissingBrowser() const;
    /// Reads the applications folder and the icon shape again; the option toggles keep the
    /// choices made in the wizard. Nothing happens while editing.
    void refreshSettings();

    // Navigation.
    void nextStep();
    void previousStep();
    void goToStep(WizardStep target);

    // Tabs.
    /// Gives a tabbed app with an empty list its first tab.
    void ensureInitialTab();

    // Creation and in-place update (see AppCreationWizardStoreCreation.cpp and
    // AppCreationWizardStoreUpdate.cpp).
    /// Validates, then creates the app, or rewrites the edited app's bundle in place.
    void beginCreation();
    /// Opens the app that was created or updated. Failures are only logged.
    void launchCreatedApp();
    /// Checks an edited app's change of type and fixes its tabs; false when a tabbed app
    /// that becomes a single-site app has no address.
    bool validateTypeChange();
    /// Applies what a change of browser kind implies for an edited app. Always true.
    bool switchEngine();

    // Name suggestion, favicon and icon (see AppCreationWizardStoreNames.cpp and
    // AppCreationWizardStoreIcon.cpp).
    using NameHandler = std::function<void(const std::optional<QString>& name)>;
    /// Suggests a name from the address into autoDetectedName, unless a name is entered.
    void autoDetectAppName();
    /// Works out a name for an address after NameDetectionDelay and hands it to the
    /// completion on the main thread; at once when the address has no host. Nothing is
    /// handed over when the store is destroyed first.
    void detectAppName(const QString& address, NameHandler completion);
    /// The name a site's address suggests; nothing when its host holds only ignored labels,
    /// is an IP address or is "localhost".
    static std::optional<QString> appNameFromURL(const QUrl& url, const QString& host);
    /// The name one host label suggests.
    static QString appNameFromHost(const QString& label);
    /// Looks for the site's icon and puts it into appIcon when it comes within FaviconTimeLimit,
    /// then signals fetchedFaviconApplied. An icon found for an address that has changed
    /// meanwhile is dropped, and the address now entered is searched instead.
    void fetchFavicon();
    /// Replaces a pending fetchFavicon with one FaviconLoadDelay from now. The timer is the
    /// store's, not a step's: a search scheduled just before the user leaves the basics step
    /// still runs, and a closed wizard searches nothing.
    void scheduleFaviconFetch();
    /// Looks for the colour around the icon's content off the main thread; a colour found
    /// becomes the selected icon colour and turns the shaped icon on. A fetched site icon
    /// goes through this by itself, whichever step is on screen when it arrives. Only the
    /// latest image's result is applied.
    void detectIconColor(const Image& image);
    /// True from detectIconColor until the latest image's result has been applied.
    bool isDetectingIconColor() const { return m_isDetectingIconColor; }
    /// True while a detected colour is being applied, so that views can ease to it.
    bool isApplyingDetectedColor() const { return m_isApplyingDetectedColor; }
    /// Whether the app gets a shaped icon: the styling is on and there is an icon to shape.
    /// The request, the review's summary, its header and its badge all go by this.
    bool iconEnhancementApplied() const { return hasCustomIconEnhancements() && !appIcon().isEmpty(); }
    /// A new 512 x 512 icon: the shape filled with the colour, and the image on top of it.
    static Image renderShapedIcon(const Image& image, IconShape shape, const QColor& color);
    /// Where renderShapedIcon fills the shape, in points from the lower left of the canvas.
    static QRectF shapedIconShapeRect();
    /// Where renderShapedIcon draws an image of that size, in points from the lower left.
    static QRectF shapedIconImageRect(const QSizeF& imageSize, IconShape shape);
    /// The text without a leading "https://" or "http://", trimmed.
    static QString stripURLScheme(const QString& text);
    /// The folder of the registry and the per-app configurations.
    static QString trackerDirectory();

    // Quick setups (see AppCreationWizardStoreQuickSetups.cpp).
    /// Reads the saved setups, most recently used or created first.
    void loadCustomQuickSetups();
    /// Stores customQuickSetups in its current order.
    void saveCustomQuickSetups();
    void addCustomQuickSetup(const QString& name, const QString& description, const QStringList& urls);
    /// Changes the setup with that id; nothing when there is none.
    void updateCustomQuickSetup(const QUuid& id, const QString& name, const QString& description,
                                const QStringList& urls);
    /// Appends the setup's pages to the tabs, records its use and turns tabbed mode on.
    void applyQuickSetup(const CustomQuickSetup& setup);
    /// Saves the non-empty tab addresses as a new setup; nothing when there are none.
    void saveTabsAsQuickSetup(const QString& name, const QString& description);
    QString suggestedQuickSetupName() const;
    QString quickSetupDescription() const;
    /// True when at least one tab holds an address.
    bool hasSavableTabs() const;
    /// The current time, which dates the quick setups' creation and use. Tests replace it.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock);

    /// User default under which the quick setups are stored (JSON data).
    static const QString CustomQuickSetupsKey;
    /// User default that keeps, as a list, every stored value of the quick setups that could
    /// not be read, moved there by the first save after it was found.
    static const QString UnreadableQuickSetupsKey;
    /// Pause before a name is suggested for a typed address.
    static constexpr std::chrono::milliseconds NameDetectionDelay{500};
    /// A favicon search that has not answered after this long is cancelled.
    static constexpr std::chrono::milliseconds FaviconTimeLimit{10000};
    /// The pause between the last change of the address and the search for the site's icon.
    static constexpr std::chrono::milliseconds FaviconLoadDelay{1000};
    /// The creation's progress animation: one tick, and how far each tick goes.
    static constexpr std::chrono::milliseconds CreationProgressInterval{50};
    static constexpr double CreationProgressIncrement = 0.02;
    /// The closing animation of an in-place update.
    static constexpr std::chrono::milliseconds UpdateProgressInterval{100};
    static constexpr double UpdateProgressIncrement = 0.2;
    /// The message shown (translated) when the engine could not write the app.
    static const QString CreationFailedMessage;

Q_SIGNALS:
    void currentStepChanged();
    void isNavigatingForwardChanged();
    void selectedIconShapeChanged();
    void selectedIconColorChanged();
    void hasCustomIconEnhancementsChanged();
    void isCustomAssetIconChanged();
    void showingSuccessChanged();
    void showingSettingsChanged();
    void createdAppPathChanged();
    void customQuickSetupsChanged();
    void stepValidationStatesChanged();
    void isAutoDetectingChanged();
    void autoDetectedNameChanged();
    /// A favicon fetched from the site has just become appIcon (not a picked or shipped one).
    void fetchedFaviconApplied();
    void isDetectingIconColorChanged();

protected:
    /// The wizard has always kept "\\" out of names, as "/".
    bool refusesBackslashInName() const override { return true; }
    /// A rename of the edited app while it runs, which the update would refuse
    /// (VKAppEditHelper::renameRefusalWhileRunning), told at the name step as the other name
    /// checks are, not only after "Update App".
    std::optional<QString> appNameRefusalOfStore(const QString& name) const override;

private:
    void setupObservers();
    void loadSettings();
    void applyEditingApp(const TessavineApp& app);
    /// Starts an edit from the picture the app's icon was drawn from: the one the app kept, else
    /// (apps made before it kept one) the picture taken back out of a shaped saved icon, so that
    /// a new shape or colour is drawn once over it.
    void applySavedIcon(const Image& saved, const std::optional<AppIconPicture>& kept);
    void applyTemplate(const QVariantMap& wizardTemplate);
    void replaceTabs(const QStringList& urls);
    /// addTab, then the first tab gets the app's address.
    void addFirstTabWithAppURL();

    void finishIconColorDetection(int detection, std::optional<QColor> color);

    // Creation.
    /// The work of beginCreation once the icon is final.
    void startCreationWork();
    void createApp();
    void advanceCreationProgress(ApplicationManager& manager);
    void startCreation(ApplicationManager& manager);
    static void handleCreationFinished(QPointer<AppCreationWizardStore> store);
    static void postCreationNotifications();
    void handleCreationError(const QString& message);
    /// Cancelled at the replace prompt, or refused while another creation ran: the wizard
    /// leaves the progress and is as it was before.
    void handleCreationWithdrawn();
    /// The request icon: shaped when styling is on and there is an image, else appIcon.
    Image requestIcon() const;
    /// What the request icon is drawn from, for the app to keep; none without an icon.
    std::optional<AppIconPicture> requestPicture() const;
    // In-place update.
    void updateExistingApp();
    /// Takes the bundle's path after a failed update as the edited app's own.
    void followUpdatedBundle(const QString& bundlePath);
    void advanceUpdateProgress();
    void scheduleInPlaceUpdateCompletion();
    static void finishInPlaceUpdate(QPointer<AppCreationWizardStore> store, const TessavineApp& editedApp);
    /// The tab addresses trimmed, without the empty ones, in order.
    QStringList nonEmptyTabAddresses() const;

    Published<WizardStep> m_currentStep{WizardStep::basics};
    Published<bool> m_isNavigatingForward{true};
    Published<IconShape> m_selectedIconShape{IconShape::roundedSquare};
    Published<QColor> m_selectedIconColor{QColor(Qt::white)};
    Published<bool> m_hasCustomIconEnhancements{false};
    Published<bool> m_isCustomAssetIcon{false};
    Published<bool> m_showingSuccess{false};
    Published<bool> m_showingSettings{false};
    Published<QString> m_createdAppPath{QStringLiteral("")};
    Published<CustomQuickSetupList> m_customQuickSetups;
    Published<StepValidationStates> m_stepValidationStates;
    Published<bool> m_isAutoDetecting{false};
    Published<std::optional<QString>> m_autoDetectedName;

    /// The app being edited; its path and name follow the bundle when an update renamed it.
    std::optional<TessavineApp> m_editingApp;
    bool m_isInitializing = true;
    bool m_didApplyInitialBrowserFromPickerOrder = false;
    bool m_isDetectingIconColor = false;
    bool m_isApplyingDetectedColor = false;
    /// Numbers the colour detections; only the latest one's result is applied.
    int m_iconColorDetection = 0;
    /// Set when a creation waits for a colour detection to end.
    bool m_creationAwaitsIconColor = false;
    /// What was stored under CustomQuickSetupsKey when it could not be read; the first save
    /// moves it aside before it writes the list.
    QVariant m_unreadableQuickSetups;
    /// The app asked for, handed to the engine when the progress animation ends.
    std::shared_ptr<VKBulkApp> m_creationRequest;
    int m_creationBrowserKind = 0;
    /// The icon the edited app had saved, and what it was drawn from. While the picture and
    /// its styling are still that, the edit hands the saved icon back as it was.
    struct SavedIcon
    {
        Image icon;
        AppIconPicture picture;
    };
    std::optional<SavedIcon> m_savedIcon;
    /// Drives the progress animations of the creation and the in-place update.
    OneShotTimer m_progressTimer;
    OneShotTimer m_faviconLoadTimer;
    Clock m_clock = [] {
        return QDateTime::currentDateTimeUtc();
    };
};
