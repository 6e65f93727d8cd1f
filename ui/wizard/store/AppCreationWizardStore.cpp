/*
 * Fills in the wizard's entries and moves the wizard between its steps. A store starts from an app
 * to edit, a template dictionary or the defaults in the settings alone. The constructor connects
 * the observers, reads the settings and then lays the app's or the template's values over them,
 * and that order matters because the setters trigger the observers. After that, changes to the
 * address, tabbed mode and incognito reach the tabs and each other through these observers. The
 * navigation methods move the current step, and nextStep on the review step starts the creation
 * instead of moving on.
 */
#include "AppCreationWizardStore.h"

#include "ui/model/BrowserPickerOrder.h"
#include "ui/wizard/store/WizardStoreSupport.h"

#include "engine/TypedValue.h"

#include "platform/core/Log.h"
#include "platform/core/PathComponent.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/ResourceImages.h"

#include <QStringList>

using namespace Qt::StringLiterals;

using WizardStoreSupport::boolText;

namespace {

const QString DefaultIconShapeKey = u"defaultIconShape"_s;

std::optional<IconShape> iconShapeSetting()
{
    // A missing key gives an invalid QVariant, whose type is not QString, so it ends as "no
    // setting" just like a value of the wrong kind. Both callers then leave the selected shape as
    // it is.
    const QVariant stored = UserDefaults::standard().object(DefaultIconShapeKey);
    if (stored.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return IconShape::fromRawValue(stored.toString());
}

// Template values come from a downloaded catalogue: a value of another kind counts as absent.
std::optional<QString> templateText(const QVariantMap& wizardTemplate, const QString& key)
{
    const QVariant value = wizardTemplate.value(key);
    // The type is checked because toString would convert: a number 5 would come back as "5". An
    // empty string does count as present.
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool templateFlag(const QVariantMap& wizardTemplate, const QString& key)
{
    const QVariant value = wizardTemplate.value(key);
    // Only a real bool counts. toBool alone would also read the text "true" or the number 1 as
    // true.
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

std::optional<QVariantMap> templateDictionary(const QVariant& wizardTemplate)
{
    // A hash is copied into a map so that the readers above need to handle one container only.
    // Anything else, including the invalid QVariant of a wizard opened without a template, gives
    // nothing, and the constructor then starts a plain new app.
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

// A catalogue's icon name is only ever a name: one path component without a "\" or ".."
// anywhere, nothing that could lead out of the application's own images.
bool isPlainResourceName(const QString& name)
{
    // The ".." test covers the whole text, so a harmless name such as "a..b.png" is refused as
    // well.
    return PathComponent::isSingle(name) && !name.contains(QLatin1Char('\\')) && !name.contains(u".."_s);
}

Image templateIcon(const QString& fileName)
{
    if (!isPlainResourceName(fileName))
        return {};
    // The bare name is tried first and wins over a picture of the same name under iconsDir. When
    // neither exists the result is null, which applyTemplate takes as "no icon".
    Image icon = ResourceImages::named(fileName);
    if (icon.isNull())
        icon = ResourceImages::named(u"iconsDir/"_s + fileName);
    return icon;
}

} // namespace

AppCreationWizardStore::AppCreationWizardStore(std::optional<TessavineApp> editingApp,
                                               const QVariant& wizardTemplate, QObject* parent)
    : AppCreationState(parent), m_editingApp(std::move(editingApp))
{
    // Must come before loadSettings, whose setters rely on the tabbed-mode observer to add a first
    // tab.
    setupObservers();
    loadSettings();

    if (m_editingApp) {
        applyEditingApp(*m_editingApp);
    } else if (const auto dictionary = templateDictionary(wizardTemplate)) {
        applyTemplate(*dictionary);
    } else if (tabs().isEmpty()) {
        // The list may already hold a tab here. With both the tabbed and the incognito default on,
        // loadSettings sets tabbed mode to true twice, and the second time the observer finds the
        // stored value true and adds the tab.
        addTab();
    }

    loadCustomQuickSetups();
    updateStepValidationStates();
    // A kind chosen before the browser step first appears, or before a jump past it, is the
    // first choice: the picker order does not replace it.
    connect(this, &AppCreationState::selectedBrowserChanged, this,
            [this] { m_didApplyInitialBrowserFromPickerOrder = true; });
}

AppCreationWizardStore::~AppCreationWizardStore() = default;

void AppCreationWizardStore::applyEditingApp(const TessavineApp& app)
{
    setAppName(app.name);
    setAppURL(app.urls.isEmpty() ? u""_s : app.urls.first());
    // A duplicate starts from its original's picture.
    applySavedIcon(app.iconImage.image(),
                   AppIconPicture::read(app.keptPictureAppID.isEmpty() ? app.id : app.keptPictureAppID));
    setSelectedBrowser(app.browserType);
    // Set by hand because the constructor connects selectedBrowserChanged only after this has run.
    m_didApplyInitialBrowserFromPickerOrder = true;
    setIsTabbedApp(app.appType == TessavineApp::AppType::tabbed);
    setRegisterAsBrowser(app.registerAsBrowser);
    // The incognito observer is active by now, so an app saved with incognito ends up in tabbed
    // mode even when its appType is not tabbed. Setting tabbed mode after this line would undo
    // that.
    setEnableIncognito(app.enableIncognito);

    // Only a tabbed app brings all its addresses back as tabs. Any other app gets a tab with its
    // first address, ready for when tabbed mode is switched on.
    if (app.appType == TessavineApp::AppType::tabbed && !app.urls.isEmpty())
        replaceTabs(app.urls);
    else
        addFirstTabWithAppURL();
}

void AppCreationWizardStore::applyTemplate(const QVariantMap& wizardTemplate)
{
    setAppName(templateText(wizardTemplate, u"name"_s).value_or(u""_s));
    setAppURL(templateText(wizardTemplate, u"url"_s).value_or(u""_s));

    // Template flags only switch options on. A flag that is absent or false leaves the default
    // from the settings in place.
    if (templateFlag(wizardTemplate, u"incognito"_s)) {
        setEnableIncognito(true);
        setIsTabbedApp(true);
    }
    if (templateFlag(wizardTemplate, u"isTemplate"_s))
        setIsTabbedApp(true);

    const std::optional<QStringList> templateTabs = TypedValue::stringList(wizardTemplate.value(u"tabs"_s));
    // A list of tabs makes the app tabbed by itself, without the isTemplate flag, and replaces any
    // tab the observers have added so far.
    if (templateTabs && !templateTabs->isEmpty()) {
        setIsTabbedApp(true);
        replaceTabs(*templateTabs);
    } else if (tabs().isEmpty()) {
        // Skipped when an observer has already added a tab: that one took the address when it was
        // added, or followed it when setAppURL ran above.
        addFirstTabWithAppURL();
    }
    if (isTabbedApp() && tabs().isEmpty())
        addFirstTabWithAppURL();

    const QString iconFileName = templateText(wizardTemplate, u"iconFileName"_s).value_or(QString());
    const Image icon = iconFileName.isEmpty() ? Image() : templateIcon(iconFileName);
    // A missing, refused or unknown icon name all end as a null image, and the site's own icon is
    // then fetched if there is an address to fetch it from.
    if (!icon.isNull()) {
        setAppIcon(icon);
        setIsCustomAssetIcon(true);
    } else if (!appURL().isEmpty()) {
        fetchFavicon();
    }
}

void AppCreationWizardStore::replaceTabs(const QStringList& urls)
{
    // Unlike addTab and seedFirstTabWithAppURL, this does not record what the first tab was given.
    // A loaded first tab therefore follows later address changes only if it is empty or happens to
    // equal the text recorded last.
    TabItemList replacement;
    replacement.reserve(urls.size());
    for (const QString& url : urls)
        replacement.append(std::make_shared<TabItem>(url));
    setTabs(replacement);
}

void AppCreationWizardStore::addFirstTabWithAppURL()
{
    // Expects an empty list: addTab appends, while the seeding writes to the first tab, so only
    // then do both act on the same tab.
    addTab();
    seedFirstTabWithAppURL();
}

// ---------------------------------------------------------------------------------------
// Observers and settings

void AppCreationWizardStore::setupObservers()
{
    Log::print(u"🔧 Setting up wizard observers"_s);

    // A fetched site icon is coloured and shaped whichever step is on screen when it arrives.
    connect(this, &AppCreationWizardStore::fetchedFaviconApplied, this,
            [this] { detectIconColor(appIcon()); });
    // The first tab the store gave the address keeps following it, whichever step the address
    // is typed on, until the user changes that tab.
    connect(this, &AppCreationState::appURLChanged, this, [this] { followAddressInFirstTab(appURL()); });

    // Reads the stored (previous) value on purpose: re-asserting tabbed mode restores a first
    // tab, while switching it on leaves the list to whoever switched it.
    m_isTabbedApp.subscribe([this](bool) {
        // Going from false to true reads false and adds nothing. Setting true again reads true and
        // adds a tab if the list is empty, and so does switching from true to false.
        if (isTabbedApp())
            ensureInitialTab();
    });
    m_enableIncognito.subscribe([this](bool incognito) {
        // While loadSettings runs, the rule is left to its end. With incognito on and tabbed off
        // in the settings, a true set here would be overwritten by the tabbed default on the next
        // line.
        if (incognito && !m_isInitializing)
            setIsTabbedApp(true);
    });

    Log::print(u"🔧 Adding notification observer for TessavineSettingsChanged"_s);
    observeSettingsChanges([](AppCreationState* state) {
        // The state handed back is the one that registered, so the cast holds. It is null once the
        // store is gone, hence the checks before each use.
        auto* const store = static_cast<AppCreationWizardStore*>(state);
        Log::print(u"🔄 Wizard received settings change notification - refreshing settings"_s);
        const QString shape = store ? store->selectedIconShape().rawValue() : u"unknown"_s;
        Log::print(u"🔄 Current selectedIconShape before refresh: "_s + shape);
        if (store)
            store->refreshSettings();
    });
}

void AppCreationWizardStore::loadSettings()
{
    setAppSaveLocation(applicationsPathSetting());
    Log::print(u"Wizard loading settings - applicationsPath: "_s + appSaveLocation());

    // An app being edited keeps its own options, so only the applications folder is taken from the
    // settings.
    if (!isEditing()) {
        setRegisterAsBrowser(optionSetting(DefaultRegisterAsBrowserKey));
        setEnableIncognito(optionSetting(DefaultIncognitoModeKey));
        setIsTabbedApp(optionSetting(DefaultTabbedAppsKey));

        const UserDefaults& defaults = UserDefaults::standard();
        Log::print(u"🔍 Debug - defaultTabbedApps from UserDefaults: "_s +
                   boolText(defaults.boolForKey(DefaultTabbedAppsKey)));
        Log::print(u"🔍 Debug - defaultIncognitoMode from UserDefaults: "_s +
                   boolText(defaults.boolForKey(DefaultIncognitoModeKey)));
        Log::print(u"🔍 Debug - defaultRegisterAsBrowser from UserDefaults: "_s +
                   boolText(defaults.boolForKey(DefaultRegisterAsBrowserKey)));
        Log::print(u"🔍 Debug - registerAsBrowser before incognito check: "_s + boolText(registerAsBrowser()));
        Log::print(u"🔍 Debug - isTabbedApp before incognito check: "_s + boolText(isTabbedApp()));

        if (const auto shape = iconShapeSetting()) {
            setSelectedIconShape(*shape);
            Log::print(u"🔍 Debug - Loaded defaultIconShape: "_s + shape->rawValue());
        } else {
            Log::print(u"🔍 Debug - No defaultIconShape found, using default"_s);
        }

        // Comes after all three options are read, since the tabbed default could otherwise switch
        // off what incognito requires.
        if (enableIncognito()) {
            setIsTabbedApp(true);
            Log::print(u"🔍 Debug - Forcing isTabbedApp = true because incognito is enabled"_s);
        }

        Log::print(u"🔍 Debug - Final isTabbedApp value: "_s + boolText(isTabbedApp()));
        Log::print(u"🔍 Debug - Final registerAsBrowser value: "_s + boolText(registerAsBrowser()));
        Log::print(u"🔍 Debug - Final selectedIconShape value: "_s + selectedIconShape().rawValue());
    }

    // Reached when editing too. From here on, switching incognito on forces tabbed mode at once,
    // which applyEditingApp relies on.
    m_isInitializing = false;
}

void AppCreationWizardStore::refreshSettings()
{
    if (isEditing()) {
        Log::print(u"🔄 Skipping settings refresh (editing existing app)"_s);
        return;
    }
    Log::print(u"🔄 Refreshing wizard settings..."_s);
    Log::print(u"🔄 Before refresh - isTabbedApp: "_s + boolText(isTabbedApp()));
    Log::print(u"🔄 Before refresh - selectedIconShape: "_s + selectedIconShape().rawValue());

    // Only the folder and the icon shape follow the settings while the wizard is open. The tabbed,
    // incognito and browser-registration options may have been changed by the user and are not
    // read again.
    setAppSaveLocation(applicationsPathSetting());
    if (const auto shape = iconShapeSetting())
        setSelectedIconShape(*shape);

    Log::print(u"🔄 After refresh - isTabbedApp: "_s + boolText(isTabbedApp()) + u" (preserved)"_s);
    Log::print(u"🔄 After refresh - selectedIconShape: "_s + selectedIconShape().rawValue());
}

void AppCreationWizardStore::applyInitialBrowserFromPickerOrder(const QSet<BrowserType>& installed)
{
    if (isEditing() || m_didApplyInitialBrowserFromPickerOrder)
        return;
    // Set explicitly, as selectedBrowserChanged stays silent when the preferred browser is the one
    // already selected. Without it a later call could choose again.
    m_didApplyInitialBrowserFromPickerOrder = true;
    setSelectedBrowser(preferredInitialBrowser(installed));
    if (selectedBrowser() == BrowserType::opera)
        setIsTabbedApp(true);
}

bool AppCreationWizardStore::editKeepsMissingBrowser() const
{
    // Evaluated afresh on each call, so it turns false as soon as an installed browser is
    // selected.
    return isEditing() && !InstalledProbe::installedTypes().contains(selectedBrowser());
}

// ---------------------------------------------------------------------------------------
// Navigation

void AppCreationWizardStore::nextStep()
{
    const WizardStep step = currentStep();
    // Only these two steps hold the user back; the steps between them can be left with errors
    // still reported.
    if ((step == WizardStep::basics || step == WizardStep::review) && !canCreate())
        return;
    if (step == WizardStep::review) {
        beginCreation();
        return;
    }
    setIsNavigatingForward(true);
    // Relies on the steps being numbered consecutively in the order they are shown. The review
    // step has returned above, so the sum never runs past it.
    setCurrentStep(static_cast<WizardStep>(int(step) + 1));
    if (currentStep() == WizardStep::review)
        validateAll();
    updateStepValidationStates();
}

void AppCreationWizardStore::previousStep()
{
    const WizardStep step = currentStep();
    // A creation under way works on the entries as they were; going back to change them
    // would leave the result describing an app that was never made.
    if (step == WizardStep::basics || isCreatingApp())
        return;
    setIsNavigatingForward(false);
    setCurrentStep(static_cast<WizardStep>(int(step) - 1));
}

void AppCreationWizardStore::goToStep(WizardStep target)
{
    const WizardStep step = currentStep();
    // Going back needs no valid step. Going forward checks the current step alone, so a jump from
    // basics to review does not ask about the steps between, and a step without a recorded state
    // counts as not valid.
    if (isCreatingApp() || (target > step && !stepValidationStates().value(step, false)))
        return;
    // A jump past the browser step still makes the first choice the step would have made;
    // left at its initial value, a new app would get a browser that may not be installed.
    if (target > WizardStep::browser && !isEditing() && !m_didApplyInitialBrowserFromPickerOrder)
        applyInitialBrowserFromPickerOrder(InstalledProbe::installedTypes());
    // Set before the step changes, so that whoever reacts to the new step already finds the right
    // direction.
    setIsNavigatingForward(step < target);
    setCurrentStep(target);
    if (target == WizardStep::review)
        validateAll();
    updateStepValidationStates();
}

// ---------------------------------------------------------------------------------------
// Tabs

void AppCreationWizardStore::ensureInitialTab()
{
    // A first tab takes the app's address by itself.
    if (isTabbedApp() && tabs().isEmpty())
        addTab();
}
