#pragma once

#include "ui/model/BrowserType.h"
#include "ui/wizard/store/Published.h"
#include "ui/wizard/store/TabItem.h"
#include "ui/wizard/store/ValidationError.h"

#include "platform/gui/Image.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class VKBulkApp;

/// What the wizard's store and the one-page form's store both hold about the app being
/// made: its entries, options and start pages, the creation's progress and error, and the
/// rules both apply to them (the tabs, a valid address, the request handed to the engine,
/// the default options read from the settings). Each store adds its own flow on top.
///
/// Every property notifies `<name>Changed` when its value changes. Main thread only.
class AppCreationState : public QObject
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
    using ValidationError = ::ValidationError;

    /// Where new bundles go when the settings name no folder.
    static const QString DefaultApplicationsPath;

    ~AppCreationState() override;
    Q_DISABLE_COPY_MOVE(AppCreationState)

    PUBLISHED_PROPERTY(QString, appName, setAppName)
    PUBLISHED_PROPERTY(QString, appURL, setAppURL)
    PUBLISHED_PROPERTY(BrowserType, selectedBrowser, setSelectedBrowser)
    /// Null when there is no icon.
    PUBLISHED_PROPERTY(Image, appIcon, setAppIcon)
    PUBLISHED_PROPERTY(TabItemList, tabs, setTabs)
    PUBLISHED_PROPERTY(bool, isTabbedApp, setIsTabbedApp)
    PUBLISHED_PROPERTY(bool, registerAsBrowser, setRegisterAsBrowser)
    PUBLISHED_PROPERTY(bool, enableIncognito, setEnableIncognito)
    PUBLISHED_PROPERTY(QString, appSaveLocation, setAppSaveLocation)
    PUBLISHED_PROPERTY(bool, isCreatingApp, setIsCreatingApp)
    PUBLISHED_PROPERTY(double, creationProgress, setCreationProgress)
    PUBLISHED_PROPERTY(bool, showingIconPicker, setShowingIconPicker)
    PUBLISHED_PROPERTY(bool, showingTabConfiguration, setShowingTabConfiguration)
    PUBLISHED_PROPERTY(bool, isLoadingFavicon, setIsLoadingFavicon)
    PUBLISHED_PROPERTY(std::optional<QString>, creationError, setCreationError)
    PUBLISHED_PROPERTY(bool, showingError, setShowingError)
    PUBLISHED_PROPERTY(ValidationErrorSet, validationErrors, setValidationErrors)

    /// Whether the app is made as a tabbed app: the tabbed-mode switch alone decides. The tabs
    /// stay in the form while it is off, for when it is switched on again.
    bool isMultiTabApp() const;

    /// Appends a tab: with the app's address when it is the first, else empty.
    void addTab();
    /// Gives the first tab the app's address as entered; from then on it follows the address.
    void seedFirstTabWithAppURL();
    /// The first tab follows the typed address until the user changes that tab: it takes the
    /// address (trimmed) while it is empty or still holds what it was last given here, by
    /// addTab or by seedFirstTabWithAppURL.
    void followAddressInFirstTab(const QString& address);
    /// Removes a tab; the last remaining tab stays, and a bad index is ignored.
    void removeTab(int index);

    /// Non-empty and, read with "https://" in front unless it has an http or https scheme,
    /// a URL with a scheme and a host. The text is taken as it is.
    static bool isValidURL(const QString& text);
    /// Why the store refuses the name as entered (it is handed over so, not trimmed); nothing
    /// when it takes it, and nothing for a name that is empty once trimmed, which the stores
    /// report as missing. Every check of the name (the live and the full check, canCreate and
    /// the words under the field) asks this one rule, so what the name step lets through is
    /// what the later roads take. Its words: invalidAppName's own message for a separator the
    /// store refuses, else the engine's reason (AppNameRules), else the store's own refusal
    /// (appNameRefusalOfStore).
    std::optional<QString> appNameRefusal() const;
    /// What a store says of the name while it reports invalidAppName: appNameRefusal's words;
    /// empty otherwise, and once the name is taken again (the app it renames has quit).
    QString appNameProblem() const;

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

protected:
    /// The settings keys of the default options a new app starts with.
    static const QString DefaultRegisterAsBrowserKey;
    static const QString DefaultIncognitoModeKey;
    static const QString DefaultTabbedAppsKey;

    explicit AppCreationState(QObject* parent = nullptr);

    /// Whether "\\" keeps a name out as "/" does. The one-page form takes it.
    virtual bool refusesBackslashInName() const { return false; }
    /// A refusal of the name that only this store knows of, for a name the engine takes.
    virtual std::optional<QString> appNameRefusalOfStore(const QString& name) const;

    /// The applications folder the settings name, else DefaultApplicationsPath.
    static QString applicationsPathSetting();
    /// A default option from the settings. A missing option is written as false, so the
    /// settings window finds every key.
    static bool optionSetting(const QString& key);

    /// Calls `changed` on the main thread for every change of the settings from now on,
    /// with this state, or with null once it is gone.
    void observeSettingsChanges(std::function<void(AppCreationState* state)> changed);

    /// A creation or update request filled from the entries, without a creation folder: the
    /// address trimmed, and for a tabbed app every tab that holds an address.
    std::shared_ptr<VKBulkApp> requestFromEntries(const Image& icon) const;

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

private:
    /// What the first tab was last given, so that a tab the user changed is told apart.
    QString m_firstTabFollowed;
};
