#include "AppCreationState.h"

#include "engine/AppAddressRules.h"
#include "engine/AppNameRules.h"
#include "engine/VKBulkApp.h"
#include "engine/VKTabModel.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString SettingsChangedNotification = u"TessavineSettingsChanged"_s;
const QString ApplicationsPathKey = u"applicationsPath"_s;

} // namespace

const QString AppCreationState::DefaultApplicationsPath = u"/Applications"_s;
const QString AppCreationState::DefaultRegisterAsBrowserKey = u"defaultRegisterAsBrowser"_s;
const QString AppCreationState::DefaultIncognitoModeKey = u"defaultIncognitoMode"_s;
const QString AppCreationState::DefaultTabbedAppsKey = u"defaultTabbedApps"_s;

AppCreationState::AppCreationState(QObject* parent) : QObject(parent) {}

AppCreationState::~AppCreationState() = default;

// ---------------------------------------------------------------------------------------
// Settings

QString AppCreationState::applicationsPathSetting()
{
    const QString stored = UserDefaults::standard().string(ApplicationsPathKey);
    return stored.isNull() ? DefaultApplicationsPath : stored;
}

bool AppCreationState::optionSetting(const QString& key)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.object(key).isValid())
        return defaults.boolForKey(key);
    defaults.setBool(key, false);
    return false;
}

void AppCreationState::observeSettingsChanges(std::function<void(AppCreationState* state)> changed)
{
    // The registration outlives the state, so a late notification still reports that it
    // arrived; the weak pointer keeps it from touching a state that is gone. Without an
    // application object (a tool) nothing outlives the state, so it holds its own.
    QObject* const context =
        QCoreApplication::instance() ? static_cast<QObject*>(QCoreApplication::instance()) : this;
    const QPointer<AppCreationState> weakState(this);
    NotificationCenter::defaultCenter().addObserver(
        SettingsChangedNotification, context,
        [weakState, changed = std::move(changed)](const Notification&) { changed(weakState.data()); },
        NotificationCenter::Delivery::Main);
}

// ---------------------------------------------------------------------------------------
// Entries

bool AppCreationState::isMultiTabApp() const
{
    // The switch the user sees decides, not the number of tabs: tabs kept from an earlier
    // choice made an app the user had switched to a single site tabbed.
    return isTabbedApp();
}

void AppCreationState::addTab()
{
    TabItemList list = tabs();
    const bool first = list.isEmpty();
    const QString url = first && !appURL().isEmpty() ? appURL() : u""_s;
    list.append(std::make_shared<TabItem>(url));
    if (first)
        m_firstTabFollowed = url;
    setTabs(list);
}

void AppCreationState::seedFirstTabWithAppURL()
{
    if (tabs().isEmpty())
        return;
    m_firstTabFollowed = appURL();
    tabs().first()->setUrl(m_firstTabFollowed);
}

void AppCreationState::followAddressInFirstTab(const QString& address)
{
    // A first tab given the address when an edit loaded would otherwise keep the old address
    // when the user types a new one and then switches tabs on.
    if (tabs().isEmpty())
        return;
    const TabItemPtr first = tabs().first();
    if (!first->url().isEmpty() && first->url() != m_firstTabFollowed)
        return;
    m_firstTabFollowed = address.trimmed();
    first->setUrl(m_firstTabFollowed);
}

void AppCreationState::removeTab(int index)
{
    TabItemList list = tabs();
    if (index < 0 || index >= list.size() || list.size() < 2)
        return;
    list.removeAt(index);
    setTabs(list);
}

bool AppCreationState::isValidURL(const QString& text)
{
    return AppAddressRules::isValidAddress(text);
}

std::optional<QString> AppCreationState::appNameRefusal() const
{
    const QString& name = appName();
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<AppNameRules::Refusal> refusal = AppNameRules::refusal(name);
    // A separator is what the stores' own check refuses, in its own words.
    if ((refusal && refusal->fault == AppNameRules::Fault::Separator) ||
        (refusesBackslashInName() && name.contains(QLatin1Char('\\'))))
        return ValidationError(ValidationError::invalidAppName).message();
    if (refusal)
        return refusal->message;
    return appNameRefusalOfStore(name);
}

std::optional<QString> AppCreationState::appNameRefusalOfStore(const QString&) const
{
    return std::nullopt;
}

QString AppCreationState::appNameProblem() const
{
    if (!validationErrors().contains(ValidationError::invalidAppName))
        return QString();
    return appNameRefusal().value_or(QString());
}

// ---------------------------------------------------------------------------------------
// Request

std::shared_ptr<VKBulkApp> AppCreationState::requestFromEntries(const Image& icon) const
{
    auto request = std::make_shared<VKBulkApp>();
    request->setAppName(appName());
    // The address that canCreate judged: blanks around an entry are not part of it.
    request->setAppURL(appURL().trimmed());
    request->setAppIcon(icon);
    request->setTabbedApp(isMultiTabApp());
    request->setRegisterAsBrowser(registerAsBrowser());
    request->setIncognito(enableIncognito());
    request->setWhitelistingEnabled(false);

    VKTabListPtr tabList = makeTabList();
    // Blank-only addresses are the user's own start pages; only truly empty ones are left out.
    if (request->tabbedApp()) {
        for (const TabItemPtr& tab : tabs())
            if (!tab->url().isEmpty())
                tabList->append(VKTabModel::initWithUrlString(tab->url()));
    }
    request->setTabsList(tabList);
    return request;
}
