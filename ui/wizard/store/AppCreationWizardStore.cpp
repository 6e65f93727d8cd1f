#include "AppCreationWizardStore.h"

#include "ui/wizard/store/BrowserPickerOrder.h"
#include "ui/wizard/store/WizardStoreSupport.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/ResourceImages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

const QString AppCreationWizardStore::DefaultApplicationsPath = QStringLiteral("/Applications");

using WizardStoreSupport::boolText;

namespace {

const QString SettingsChangedNotification = QStringLiteral("TessavineSettingsChanged");
const QString ApplicationsPathKey = QStringLiteral("applicationsPath");
const QString DefaultRegisterAsBrowserKey = QStringLiteral("defaultRegisterAsBrowser");
const QString DefaultIncognitoModeKey = QStringLiteral("defaultIncognitoMode");
const QString DefaultTabbedAppsKey = QStringLiteral("defaultTabbedApps");
const QString DefaultIconShapeKey = QStringLiteral("defaultIconShape");

QString applicationsPathSetting()
{
    const QString stored = UserDefaults::standard().string(ApplicationsPathKey);
    return stored.isNull() ? AppCreationWizardStore::DefaultApplicationsPath : stored;
}

std::optional<IconShape> iconShapeSetting()
{
    const QVariant stored = UserDefaults::standard().object(DefaultIconShapeKey);
    if (stored.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return IconShape::fromRawValue(stored.toString());
}

// A missing option is written as false, so the settings window finds every key.
bool optionSetting(const QString& key)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.object(key).isValid())
        return defaults.boolForKey(key);
    defaults.setBool(key, false);
    return false;
}

// Template values come from a downloaded catalogue: a value of another kind counts as absent.
std::optional<QString> templateText(const QVariantMap& wizardTemplate, const QString& key)
{
    const QVariant value = wizardTemplate.value(key);
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool templateFlag(const QVariantMap& wizardTemplate, const QString& key)
{
    const QVariant value = wizardTemplate.value(key);
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

std::optional<QVariantMap> templateDictionary(const QVariant& wizardTemplate)
{
    switch (wizardTemplate.metaType().id()) {
    case QMetaType::QVariantMap:
        return wizardTemplate.toMap();
    case QMetaType::QVariantHash: {
        const QVariantHash hash = wizardTemplate.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    default:
        return std::nullopt;
    }
}

// A catalogue's icon name is only ever a name: nothing that could lead out of the
// application's own images.
bool isPlainResourceName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

Image templateIcon(const QString& fileName)
{
    if (!isPlainResourceName(fileName))
        return {};
    Image icon = ResourceImages::named(fileName);
    if (icon.isNull())
        icon = ResourceImages::named(QStringLiteral("iconsDir/") + fileName);
    return icon;
}

} // namespace

AppCreationWizardStore::AppCreationWizardStore(std::optional<TessavineApp> editingApp,
                                               const QVariant& wizardTemplate, QObject* parent)
    : QObject(parent), m_editingApp(std::move(editingApp))
{
    setupObservers();
    loadSettings();

    if (m_editingApp) {
        applyEditingApp(*m_editingApp);
    } else if (const auto dictionary = templateDictionary(wizardTemplate)) {
        applyTemplate(*dictionary);
    } else if (tabs().isEmpty()) {
        addTab();
    }

    loadCustomQuickSetups();
    updateStepValidationStates();
}

AppCreationWizardStore::~AppCreationWizardStore() = default;

void AppCreationWizardStore::applyEditingApp(const TessavineApp& app)
{
    setAppName(app.name);
    setAppURL(app.urls.isEmpty() ? QStringLiteral("") : app.urls.first());
    setAppIcon(app.iconImage);
    setSelectedBrowser(app.browserType);
    m_didApplyInitialBrowserFromPickerOrder = true;
    setIsTabbedApp(app.appType == TessavineApp::AppType::tabbed);
    setRegisterAsBrowser(app.registerAsBrowser);
    setEnableIncognito(app.enableIncognito);

    if (app.appType == TessavineApp::AppType::tabbed && !app.urls.isEmpty())
        replaceTabs(app.urls);
    else
        addFirstTabWithAppURL();
}

void AppCreationWizardStore::applyTemplate(const QVariantMap& wizardTemplate)
{
    setAppName(templateText(wizardTemplate, QStringLiteral("name")).value_or(QStringLiteral("")));
    setAppURL(templateText(wizardTemplate, QStringLiteral("url")).value_or(QStringLiteral("")));

    if (templateFlag(wizardTemplate, QStringLiteral("incognito"))) {
        setEnableIncognito(true);
        setIsTabbedApp(true);
    }
    if (templateFlag(wizardTemplate, QStringLiteral("isTemplate")))
        setIsTabbedApp(true);

    const std::optional<QStringList> templateTabs =
        WizardStoreSupport::textList(wizardTemplate.value(QStringLiteral("tabs")));
    if (templateTabs && !templateTabs->isEmpty()) {
        setIsTabbedApp(true);
        replaceTabs(*templateTabs);
    } else if (tabs().isEmpty()) {
        addFirstTabWithAppURL();
    }
    if (isTabbedApp() && tabs().isEmpty())
        addFirstTabWithAppURL();

    const QString iconFileName =
        templateText(wizardTemplate, QStringLiteral("iconFileName")).value_or(QString());
    const Image icon = iconFileName.isEmpty() ? Image() : templateIcon(iconFileName);
    if (!icon.isNull()) {
        setAppIcon(icon);
        setIsCustomAssetIcon(true);
    } else if (!appURL().isEmpty()) {
        fetchFavicon();
    }
}

void AppCreationWizardStore::replaceTabs(const QStringList& urls)
{
    TabItemList replacement;
    replacement.reserve(urls.size());
    for (const QString& url : urls)
        replacement.append(std::make_shared<TabItem>(url));
    setTabs(replacement);
}

void AppCreationWizardStore::addFirstTabWithAppURL()
{
    addTab();
    tabs().first()->setUrl(appURL());
}

// ---------------------------------------------------------------------------------------
// Observers and settings

void AppCreationWizardStore::setupObservers()
{
    Log::print(QStringLiteral("🔧 Setting up wizard observers"));

    // Reads the stored (previous) value on purpose: re-asserting tabbed mode restores a first
    // tab, while switching it on leaves the list to whoever switched it.
    m_isTabbedApp.subscribe([this](bool) {
        if (isTabbedApp())
            ensureInitialTab();
    });
    m_enableIncognito.subscribe([this](bool incognito) {
        if (incognito && !m_isInitializing)
            setIsTabbedApp(true);
    });

    Log::print(QStringLiteral("🔧 Adding notification observer for TessavineSettingsChanged"));
    // The registration outlives the store, so a late notification still reports that it
    // arrived; the weak pointer keeps it from touching a store that is gone.
    // Without an application object (a tool) nothing outlives the store, so it holds its own.
    QObject* const context =
        QCoreApplication::instance() ? static_cast<QObject*>(QCoreApplication::instance()) : this;
    QPointer<AppCreationWizardStore> weakStore(this);
    NotificationCenter::defaultCenter().addObserver(
        SettingsChangedNotification, context,
        [weakStore](const Notification&) {
            Log::print(
                QStringLiteral("🔄 Wizard received settings change notification - refreshing settings"));
            const QString shape =
                weakStore ? weakStore->selectedIconShape().rawValue() : QStringLiteral("unknown");
            Log::print(QStringLiteral("🔄 Current selectedIconShape before refresh: ") + shape);
            if (weakStore)
                weakStore->refreshSettings();
        },
        NotificationCenter::Delivery::Main);
}

void AppCreationWizardStore::loadSettings()
{
    setAppSaveLocation(applicationsPathSetting());
    Log::print(QStringLiteral("Wizard loading settings - applicationsPath: ") + appSaveLocation());

    if (!isEditing()) {
        setRegisterAsBrowser(optionSetting(DefaultRegisterAsBrowserKey));
        setEnableIncognito(optionSetting(DefaultIncognitoModeKey));
        setIsTabbedApp(optionSetting(DefaultTabbedAppsKey));

        const UserDefaults& defaults = UserDefaults::standard();
        Log::print(QStringLiteral("🔍 Debug - defaultTabbedApps from UserDefaults: ") +
                   boolText(defaults.boolForKey(DefaultTabbedAppsKey)));
        Log::print(QStringLiteral("🔍 Debug - defaultIncognitoMode from UserDefaults: ") +
                   boolText(defaults.boolForKey(DefaultIncognitoModeKey)));
        Log::print(QStringLiteral("🔍 Debug - defaultRegisterAsBrowser from UserDefaults: ") +
                   boolText(defaults.boolForKey(DefaultRegisterAsBrowserKey)));
        Log::print(QStringLiteral("🔍 Debug - registerAsBrowser before incognito check: ") +
                   boolText(registerAsBrowser()));
        Log::print(QStringLiteral("🔍 Debug - isTabbedApp before incognito check: ") +
                   boolText(isTabbedApp()));

        if (const auto shape = iconShapeSetting()) {
            setSelectedIconShape(*shape);
            Log::print(QStringLiteral("🔍 Debug - Loaded defaultIconShape: ") + shape->rawValue());
        } else {
            Log::print(QStringLiteral("🔍 Debug - No defaultIconShape found, using default"));
        }

        if (enableIncognito()) {
            setIsTabbedApp(true);
            Log::print(QStringLiteral("🔍 Debug - Forcing isTabbedApp = true because incognito is enabled"));
        }

        Log::print(QStringLiteral("🔍 Debug - Final isTabbedApp value: ") + boolText(isTabbedApp()));
        Log::print(QStringLiteral("🔍 Debug - Final registerAsBrowser value: ") +
                   boolText(registerAsBrowser()));
        Log::print(QStringLiteral("🔍 Debug - Final selectedIconShape value: ") +
                   selectedIconShape().rawValue());
    }

    m_isInitializing = false;
}

void AppCreationWizardStore::refreshSettings()
{
    if (isEditing()) {
        Log::print(QStringLiteral("🔄 Skipping settings refresh (editing existing app)"));
        return;
    }
    Log::print(QStringLiteral("🔄 Refreshing wizard settings..."));
    Log::print(QStringLiteral("🔄 Before refresh - isTabbedApp: ") + boolText(isTabbedApp()));
    Log::print(QStringLiteral("🔄 Before refresh - selectedIconShape: ") + selectedIconShape().rawValue());

    setAppSaveLocation(applicationsPathSetting());
    if (const auto shape = iconShapeSetting())
        setSelectedIconShape(*shape);

    Log::print(QStringLiteral("🔄 After refresh - isTabbedApp: ") + boolText(isTabbedApp()) +
               QStringLiteral(" (preserved)"));
    Log::print(QStringLiteral("🔄 After refresh - selectedIconShape: ") + selectedIconShape().rawValue());
}

void AppCreationWizardStore::applyInitialBrowserFromPickerOrder(const QSet<BrowserType>& installed)
{
    if (isEditing() || m_didApplyInitialBrowserFromPickerOrder)
        return;
    m_didApplyInitialBrowserFromPickerOrder = true;
    setSelectedBrowser(preferredInitialBrowser(installed));
    if (selectedBrowser() == BrowserType::opera)
        setIsTabbedApp(true);
}

// ---------------------------------------------------------------------------------------
// Navigation

void AppCreationWizardStore::nextStep()
{
    const WizardStep step = currentStep();
    if ((step == WizardStep::basics || step == WizardStep::review) && !canCreate())
        return;
    if (step == WizardStep::review) {
        beginCreation();
        return;
    }
    setIsNavigatingForward(true);
    setCurrentStep(static_cast<WizardStep>(int(step) + 1));
    if (currentStep() == WizardStep::review)
        validateAll();
    updateStepValidationStates();
}

void AppCreationWizardStore::previousStep()
{
    const WizardStep step = currentStep();
    if (step == WizardStep::basics)
        return;
    setIsNavigatingForward(false);
    setCurrentStep(static_cast<WizardStep>(int(step) - 1));
}

void AppCreationWizardStore::goToStep(WizardStep target)
{
    const WizardStep step = currentStep();
    if (target > step && !stepValidationStates().value(step, false))
        return;
    setIsNavigatingForward(step < target);
    setCurrentStep(target);
    if (target == WizardStep::review)
        validateAll();
    updateStepValidationStates();
}

// ---------------------------------------------------------------------------------------
// Tabs

void AppCreationWizardStore::addTab()
{
    TabItemList list = tabs();
    const QString url = list.isEmpty() && !appURL().isEmpty() ? appURL() : QStringLiteral("");
    list.append(std::make_shared<TabItem>(url));
    setTabs(list);
}

void AppCreationWizardStore::removeTab(int index)
{
    TabItemList list = tabs();
    if (index < 0 || index >= list.size() || list.size() < 2)
        return;
    list.removeAt(index);
    setTabs(list);
}

void AppCreationWizardStore::ensureInitialTab()
{
    // A first tab takes the app's address by itself.
    if (isTabbedApp() && tabs().isEmpty())
        addTab();
}
