/*
 * Builds editor items from a catalogue entry or from an app already listed, and works out which
 * browser each one uses. A catalogue item takes its browser from the user defaults and checks the
 * disk for an installed bundle. A listed app starts from the values of its list entry, which its
 * stored configuration then overrides where it can be read. When that configuration names no
 * browser, the launcher script in the bundle is consulted, and "chrome" is the last resort.
 */
#include "VKEditorItem.h"

#include "AppConfigFile.h"
#include "BrowserKind.h"
#include "LauncherReader.h"
#include "TypedValue.h"
#include "VKAppTracker.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"

using namespace Qt::StringLiterals;

namespace {

void log(const QString& line)
{
    Log::nslog(u"🔍 TESSAVINE: "_s + line);
}

} // namespace

std::shared_ptr<VKEditorItem> VKEditorItem::initWithDictionary(const QVariantMap& entry,
                                                               const ImageLookup& images,
                                                               const AppIdLookup& appIds)
{
    auto item = std::make_shared<VKEditorItem>();
    item->m_appItem = std::make_shared<VKBulkApp>();
    VKBulkApp& app = *item->m_appItem;
    const QString name = TypedValue::string(entry, u"name"_s);
    app.setAppName(name);
    app.setAppURL(TypedValue::string(entry, u"url"_s));
    const QString iconName = TypedValue::string(entry, u"icon_name"_s);
    if (images && !iconName.isEmpty())
        app.setAppIcon(images(iconName));
    // Without a usable "tabs" value the record keeps the empty list it was constructed with.
    if (const std::optional<QStringList> tabs = TypedValue::stringList(entry.value(u"tabs"_s))) {
        VKTabList list;
        for (const QString& tab : *tabs)
            list << VKTabModel::initWithUrlString(tab);
        app.setTabsList(makeTabList(std::move(list)));
    }

    // A stored value that is not a string is ignored; the token then stays null, which
    // browserName() shows as the default browser.
    const QVariant selected = UserDefaults::standard().object(u"SELECTED_BROWSER"_s);
    if (selected.metaType().id() == QMetaType::QString)
        item->m_browser = selected.toString();

    // Catalogue apps are looked for in the default applications folder only.
    item->m_path = Paths::defaultApplicationsFolder() + QLatin1Char('/') + name + u".app"_s;
    // Without the test for an empty name the path to look for would end in "/.app", which names no
    // app.
    item->m_installed = !name.isEmpty() && FileUtils::itemExists(item->m_path);
    // value(0) gives an empty appID when the bundle exists but has no registry record, where
    // indexing the list would be out of range.
    if (item->m_installed)
        item->m_appId = appIds ? appIds(item->m_path) : VKAppTracker::appIDsForPath(item->m_path).value(0);
    return item;
}

std::shared_ptr<VKEditorItem> VKEditorItem::initWithAppItem(const VKAppItem& appItem)
{
    auto item = std::make_shared<VKEditorItem>();
    item->m_appItem = std::make_shared<VKBulkApp>();
    VKBulkApp& app = *item->m_appItem;
    const QStringList urls = appItem.urls();
    app.setAppName(appItem.name());
    // An app without addresses gets a null address, since constFirst() must not be called on an
    // empty list.
    app.setAppURL(urls.isEmpty() ? QString() : urls.constFirst());
    app.setAppIcon(appItem.appIcon());
    if (appItem.type() == QLatin1String("Tabbed app")) {
        VKTabList list;
        for (const QString& url : urls)
            list << VKTabModel::initWithUrlString(url);
        app.setTabsList(makeTabList(std::move(list)));
        app.setTabbedApp(true);
    }
    item->m_appId = appItem.appId();
    item->m_path = appItem.path();
    item->m_installed = true;

    const BrowserKindInfo* kind = BrowserKinds::forDisplayName(appItem.browserName());
    // The list entry carries a display name while the item stores a token, so it is translated
    // here. An unknown name falls back to "chrome".
    item->m_browser = kind ? kind->token : u"chrome"_s;

    // An unreadable configuration counts as missing: the listed values stand.
    bool ok = false;
    // This comes last because applyConfiguration() overwrites the tabbed flag and browser set
    // above and needs the name and path already in place. The tab list built from the addresses is
    // left alone.
    const QVariantMap config = AppConfigFile::read(item->m_appId, &ok);
    if (ok)
        item->applyConfiguration(config);
    return item;
}

// Expects m_appItem to be set, and m_path too if the script is to be searched. The browser is
// settled in order of preference: the saved token, the one found in the script, then "chrome";
// whatever the item held before is replaced in each case.
void VKEditorItem::applyConfiguration(const QVariantMap& config)
{
    VKBulkApp& app = *m_appItem;
    app.setRegisterAsBrowser(TypedValue::boolean(config, AppConfigFile::RegisterAsBrowser));
    app.setTabbedApp(TypedValue::boolean(config, AppConfigFile::NeedTab));
    app.setWhitelistingEnabled(TypedValue::boolean(config, AppConfigFile::IsWhitelistingEnabled));
    app.setIncognito(TypedValue::boolean(config, AppConfigFile::UseIncognito));

    const QString saved = TypedValue::string(config, AppConfigFile::BrowserType);
    const QString appName = app.appName();
    if (!saved.isEmpty()) {
        m_browser = saved;
        log(u"Loaded browser type from config: '%1' for app: %2"_s.arg(saved, appName));
        return;
    }
    log(u"No saved browser type found in config for app: %1"_s.arg(appName));
    const QString detected = detectBrowserTypeFromScript();
    // Null is how detectBrowserTypeFromScript() reports that it found nothing, whether the path,
    // the script or the token was missing.
    if (!detected.isNull()) {
        m_browser = detected;
        log(u"Detected browser type from script: '%1'"_s.arg(detected));
    } else {
        log(u"Could not determine browser type for app: %1"_s.arg(appName));
        m_browser = u"chrome"_s;
    }
}

QString VKEditorItem::browserName() const
{
    return BrowserKinds::forToken(m_browser).displayName;
}

QString VKEditorItem::detectBrowserTypeFromScript() const
{
    if (m_path.isEmpty())
        return {};
    const QString text = LauncherReader::scriptText(m_path);
    if (text.isNull())
        return {};
    return LauncherReader::browserToken(text);
}
