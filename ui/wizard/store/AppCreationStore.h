#pragma once

#include "ui/model/BrowserType.h"
#include "ui/wizard/store/Published.h"
#include "ui/wizard/store/TabItem.h"
#include "ui/wizard/store/ValidationError.h"

#include "platform/core/OneShotTimer.h"
#include "platform/gui/Image.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class ApplicationManager;
class VKBulkApp;

/// Declares a published property's getter and its setter, which stores the value through
/// assign() and so notifies `<name>Changed` when the value changes.
#define APP_CREATION_STORE_PROPERTY(Type, name, setter)                                                      \
    Type name() const                                                                                        \
    {                                                                                                        \
        return m_##name.value();                                                                             \
    }                                                                                                        \
    void setter(const Type& value)                                                                           \
    {                                                                                                        \
        assign(m_##name, value, &AppCreationStore::name##Changed);                                           \
    }

/// The state and operations of the one-page creation form: the name, address, browser,
/// options and start pages of one new app, their checks, and the hand-over of one creation
/// request to the engine after a short progress animation. The form makes one store for its
/// own lifetime. Unlike the wizard's store it posts no notifications, reports no usage events
/// and fetches no icons. Main thread only.
class AppCreationStore final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY appNameChanged)
    Q_PROPERTY(QString appURL READ appURL WRITE setAppURL NOTIFY appURLChanged)
    Q_PROPERTY(BrowserType selectedBrowser READ selectedBrowser WRITE setSelectedBrowser NOTIFY
                   selectedBrowserChanged)
    Q_PROPERTY(Image appIcon READ appIcon WRITE setAppIcon NOTIFY appIconChanged)
    Q_PROPERTY(TabItemList tabs READ tabs WRITE setTabs NOTIFY tabsChanged)
    Q_PROPERTY(bool isTabbedApp READ isTabbedApp WRITE setIsTabbedApp NOTIFY isTabbedAppChanged)
    Q_PROPERTY(bool registerAsBrowser READ registerAsBrowser WRITE setRegisterAsBrowser NOTIFY
                   registerAsBrowserChanged)
    Q_PROPERTY(
        bool enableIncognito READ enableIncognito WRITE setEnableIncognito NOTIFY enableIncognitoChanged)
    Q_PROPERTY(
        QString appSaveLocation READ appSaveLocation WRITE setAppSaveLocation NOTIFY appSaveLocationChanged)
    Q_PROPERTY(bool isCreatingApp READ isCreatingApp WRITE setIsCreatingApp NOTIFY isCreatingAppChanged)
    Q_PROPERTY(double creationProgress READ creationProgress WRITE setCreationProgress NOTIFY
                   creationProgressChanged)
    Q_PROPERTY(bool showingIconPicker READ showingIconPicker WRITE setShowingIconPicker NOTIFY
                   showingIconPickerChanged)
    Q_PROPERTY(bool showingTabConfiguration READ showingTabConfiguration WRITE setShowingTabConfiguration
                   NOTIFY showingTabConfigurationChanged)
    Q_PROPERTY(
        bool isLoadingFavicon READ isLoadingFavicon WRITE setIsLoadingFavicon NOTIFY isLoadingFaviconChanged)
    Q_PROPERTY(std::optional<QString> creationError READ creationError WRITE setCreationError NOTIFY
                   creationErrorChanged)
    Q_PROPERTY(bool showingError READ showingError WRITE setShowingError NOTIFY showingErrorChanged)
    Q_PROPERTY(ValidationErrorSet validationErrors READ validationErrors WRITE setValidationErrors NOTIFY
                   validationErrorsChanged)

public:
    /// The wizard's errors: the same cases and messages.
    using ValidationError = ::ValidationError;

    /// Where new bundles go when the settings name no folder.
    static const QString DefaultApplicationsPath;
    /// The progress animation before the engine is called: one tick, and how far it goes.
    static constexpr std::chrono::milliseconds ProgressInterval{100};
    static constexpr double ProgressIncrement = 0.05;
    /// How long the icon's busy indicator shows after the favicon button.
    static constexpr std::chrono::milliseconds FaviconBusyDuration{1000};
    /// The message shown (translated) when the engine could not write the app.
    static const QString CreationFailedMessage;

    explicit AppCreationStore(QObject* parent = nullptr);
    ~AppCreationStore() override;
    Q_DISABLE_COPY_MOVE(AppCreationStore)

    APP_CREATION_STORE_PROPERTY(QString, appName, setAppName)
    APP_CREATION_STORE_PROPERTY(QString, appURL, setAppURL)
    APP_CREATION_STORE_PROPERTY(BrowserType, selectedBrowser, setSelectedBrowser)
    /// Null when there is no icon.
    APP_CREATION_STORE_PROPERTY(Image, appIcon, setAppIcon)
    APP_CREATION_STORE_PROPERTY(TabItemList, tabs, setTabs)
    APP_CREATION_STORE_PROPERTY(bool, isTabbedApp, setIsTabbedApp)
    APP_CREATION_STORE_PROPERTY(bool, registerAsBrowser, setRegisterAsBrowser)
    /// Switching it on switches tabbed mode on too.
    APP_CREATION_STORE_PROPERTY(bool, enableIncognito, setEnableIncognito)
    APP_CREATION_STORE_PROPERTY(QString, appSaveLocation, setAppSaveLocation)
    APP_CREATION_STORE_PROPERTY(bool, isCreatingApp, setIsCreatingApp)
    APP_CREATION_STORE_PROPERTY(double, creationProgress, setCreationProgress)
    APP_CREATION_STORE_PROPERTY(bool, showingIconPicker, setShowingIconPicker)
    APP_CREATION_STORE_PROPERTY(bool, showingTabConfiguration, setShowingTabConfiguration)
    APP_CREATION_STORE_PROPERTY(bool, isLoadingFavicon, setIsLoadingFavicon)
    APP_CREATION_STORE_PROPERTY(std::optional<QString>, creationError, setCreationError)
    APP_CREATION_STORE_PROPERTY(bool, showingError, setShowingError)
    APP_CREATION_STORE_PROPERTY(ValidationErrorSet, validationErrors, setValidationErrors)

    /// Name and address present, the address valid, and no error reported.
    bool canCreate() const;
    /// More than one tab, or tabbed mode on.
    bool isMultiTabApp() const;
    /// The error the form reports first: the earliest in declaration order.
    std::optional<ValidationError> firstValidationError() const;

    /// Reads the applications folder and the three default options; a missing option is
    /// written as false. Incognito forces tabbed mode.
    void loadDefaultSettings();
    /// Reads the applications folder again; the options keep what the form holds.
    void refreshSaveLocation();

    /// Appends an empty tab; a first tab takes the app's address.
    void addTab();
    /// Removes a tab; a bad index and the last tab are left alone.
    void removeTab(int index);
    /// The first tab follows the typed address until the user changes that tab: it takes the
    /// address while it is empty or still holds what it was last given here.
    void followAddressInFirstTab(const QString& address);

    /// Reports malformed entries only, while the user types: "/" in the name, an address
    /// that is not valid. Both are judged trimmed; empty entries are not reported.
    void validateLive();
    /// Reports missing and malformed entries before a creation.
    void validateAll();
    /// A text that, read with "http://" in front unless it starts with "http://" or
    /// "https://", is a URL with a scheme and a host.
    static bool isValidURL(const QString& text);

    /// Shows the icon's busy indicator for FaviconBusyDuration. No icon is looked up.
    void loadFavicon();

    /// Validates, then animates the progress and hands the app to the engine on the tick
    /// that reaches 1. Each creation keeps its own request and ticks, so a reset or a second
    /// creation meanwhile neither replaces nor repeats it.
    void createApp();
    /// Ends the creation under way as failed, with the message shown to the user.
    void failCreation(const QString& message);
    /// Empties the entries and the progress and reloads the default options; the browser
    /// and a failure message stay. A creation already started goes on unseen.
    void resetForm();

    /// The request a creation started now would hand to the engine.
    std::shared_ptr<VKBulkApp> makeRequest() const;

Q_SIGNALS:
    void appNameChanged();
    void appURLChanged();
    void selectedBrowserChanged();
    void appIconChanged();
    void tabsChanged();
    void isTabbedAppChanged();
    void registerAsBrowserChanged();
    void enableIncognitoChanged();
    void appSaveLocationChanged();
    void isCreatingAppChanged();
    void creationProgressChanged();
    void showingIconPickerChanged();
    void showingTabConfigurationChanged();
    void isLoadingFaviconChanged();
    void creationErrorChanged();
    void showingErrorChanged();
    void validationErrorsChanged();

private:
    struct Creation;

    void observeSettings();
    void advance(Creation* creation);
    void performCreation(ApplicationManager& manager, const Creation& creation);
    void creationFinished(int creationId);
    void creationFailed(int creationId);

    template <typename T>
    void assign(Published<T>& field, const T& value, void (AppCreationStore::*changed)())
    {
        if (field.assign(value))
            Q_EMIT(this->*changed)();
    }

    Published<QString> m_appName{QStringLiteral("")};
    Published<QString> m_appURL{QStringLiteral("")};
    Published<BrowserType> m_selectedBrowser{BrowserType::chrome};
    Published<Image> m_appIcon;
    Published<TabItemList> m_tabs;
    Published<bool> m_isTabbedApp{false};
    Published<bool> m_registerAsBrowser{false};
    Published<bool> m_enableIncognito{false};
    Published<QString> m_appSaveLocation{DefaultApplicationsPath};
    Published<bool> m_isCreatingApp{false};
    Published<double> m_creationProgress{0.0};
    Published<bool> m_showingIconPicker{false};
    Published<bool> m_showingTabConfiguration{false};
    Published<bool> m_isLoadingFavicon{false};
    Published<std::optional<QString>> m_creationError;
    Published<bool> m_showingError{false};
    Published<ValidationErrorSet> m_validationErrors;

    /// What the first tab was last given by followAddressInFirstTab.
    QString m_firstTabFollowed;
    /// Creations started and not yet handed to the engine, each with its own timer.
    std::vector<std::unique_ptr<Creation>> m_creations;
    /// The creation whose progress the form shows; 0 after a reset.
    int m_shownCreation = 0;
    int m_lastCreationId = 0;
};
