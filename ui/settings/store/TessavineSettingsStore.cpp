/*
 * Holds the settings in fields, loads them from the user defaults and writes changes back.
 * m_synced keeps the value last read or written here for a key, and m_unsaved the keys set outside
 * a load; together they decide what a load may replace and what a save must write. Setters signal
 * a change, setupAutoSave() turns those signals into later saves, and browser paths queue their
 * own. A save ends with a notification that lets other stores' views reload. While
 * m_isLoadingSettings is set, setters neither mark keys nor start saves.
 */
#include "TessavineSettingsStore.h"

#include "ui/analytics/TessavineAnalytics.h"

#include "engine/BrowserKind.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"

#include <chrono>
#include <tuple>

using namespace Qt::StringLiterals;

const QString TessavineSettingsStore::SettingsChangedNotification = u"TessavineSettingsChanged"_s;
// The keys under which the values are stored. Under a changed key the old value is no longer
// found, and the setting falls back to its default.
const QString TessavineSettingsStore::ApplicationsPathKey = u"applicationsPath"_s;
const QString TessavineSettingsStore::DefaultRegisterAsBrowserKey = u"defaultRegisterAsBrowser"_s;
const QString TessavineSettingsStore::DefaultIncognitoModeKey = u"defaultIncognitoMode"_s;
const QString TessavineSettingsStore::DefaultTabbedAppsKey = u"defaultTabbedApps"_s;
const QString TessavineSettingsStore::AutomaticAppUpdatesKey = u"automaticAppUpdates"_s;
const QString TessavineSettingsStore::DefaultIconShapeKey = u"defaultIconShape"_s;
const QString TessavineSettingsStore::DefaultApplicationsPath = u"/Applications"_s;
const QString TessavineSettingsStore::AnalyticsContext = u"global_settings"_s;

namespace {

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// A Boolean setting that was never written reads as false; the platform's reading of the
// stored value otherwise.
bool storedBool(const QString& key)
{
    return UserDefaults::standard().boolForKey(key);
}

QString storedText(const QString& key, const QString& absent)
{
    // A value of another type counts as absent: a number stored under applicationsPath reads as
    // "/Applications".
    const QVariant value = UserDefaults::standard().object(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : absent;
}

} // namespace

TessavineSettingsStore::TessavineSettingsStore(QObject* parent) : QObject(parent)
{
    for (BrowserType browser : BrowserType::allCases()) {
        const BrowserKindInfo& kind = BrowserKinds::forKind(browser.ordinal());
        // The first map is what resetBrowserPath() goes back to. The second is a starting value,
        // which loadSettings() below replaces with the configured executable.
        m_browserDefaults.insert(pathKey(browser), kind.defaultExecutable());
        m_browserPaths.insert(browser, kind.defaultExecutable());
        const QString page = kind.downloadPage();
        if (!page.isEmpty())
            m_browserDownloadURLs.insert(browser, page);
    }
    Log::print(u"🔧 Settings store created"_s);
    // Loading comes before setupAutoSave(), so the first values reach the fields with no save
    // connected.
    loadSettings();
    detectInstalledBrowsers();
    setupAutoSave();
}

TessavineSettingsStore::~TessavineSettingsStore() = default;

QString TessavineSettingsStore::pathKey(BrowserType browser)
{
    return browser.rawValue() + u"Path"_s;
}

void TessavineSettingsStore::setDefaultSaveLocation(const QString& value)
{
    // Marked before the comparison, so choosing the value already shown still counts as the user's
    // choice and can overrule what another store wrote meanwhile. Without a change there is no
    // signal and so no save of its own; the next save picks it up. The five setters below work the
    // same way.
    userSet(ApplicationsPathKey);
    if (m_defaultSaveLocation == value)
        return;
    m_defaultSaveLocation = value;
    Q_EMIT defaultSaveLocationChanged(value);
}

void TessavineSettingsStore::setDefaultRegisterAsBrowser(bool value)
{
    userSet(DefaultRegisterAsBrowserKey);
    if (m_defaultRegisterAsBrowser == value)
        return;
    m_defaultRegisterAsBrowser = value;
    Q_EMIT defaultRegisterAsBrowserChanged(value);
}

void TessavineSettingsStore::setDefaultIncognitoMode(bool value)
{
    userSet(DefaultIncognitoModeKey);
    if (m_defaultIncognitoMode == value)
        return;
    m_defaultIncognitoMode = value;
    Q_EMIT defaultIncognitoModeChanged(value);
}

void TessavineSettingsStore::setDefaultTabbedApps(bool value)
{
    userSet(DefaultTabbedAppsKey);
    if (m_defaultTabbedApps == value)
        return;
    m_defaultTabbedApps = value;
    Q_EMIT defaultTabbedAppsChanged(value);
}

void TessavineSettingsStore::setDefaultIconShape(IconShape value)
{
    userSet(DefaultIconShapeKey);
    if (m_defaultIconShape == value)
        return;
    m_defaultIconShape = value;
    Q_EMIT defaultIconShapeChanged(value);
}

void TessavineSettingsStore::setAutomaticAppUpdates(bool value)
{
    userSet(AutomaticAppUpdatesKey);
    if (m_automaticAppUpdates == value)
        return;
    m_automaticAppUpdates = value;
    Q_EMIT automaticAppUpdatesChanged(value);
}

void TessavineSettingsStore::loadBooleanSetting(const QString& key, bool& field,
                                                void (TessavineSettingsStore::*changed)(bool))
{
    UserDefaults& defaults = UserDefaults::standard();
    bool value = false;
    // Tells a key that was never written from a stored false. The missing one is written as false
    // at once, so a load can itself change the user defaults.
    if (defaults.object(key).isValid()) {
        value = defaults.boolForKey(key);
    } else {
        defaults.setBool(key, false);
        Log::print(u"💾 Wrote missing setting %1 = false"_s.arg(key));
    }
    m_synced.insert(key, value);
    // Sets the field directly instead of through the setter, as a value read is not a user's
    // choice. The signal still goes out, so that the controls follow.
    if (field != value) {
        field = value;
        Q_EMIT(this->*changed)(value);
    }
}

QVariant TessavineSettingsStore::storedValue(const QString& key) const
{
    // As a load reads it: an absent key means its default.
    if (key == ApplicationsPathKey)
        return storedText(key, DefaultApplicationsPath);
    if (key == DefaultIconShapeKey)
        return storedText(key, IconShape(IconShape::roundedSquare).rawValue());
    // A browser's path is read through its kind, as in loadSettings(), so that both sides of a
    // comparison are resolved paths. A key that matches nothing here is taken for a switch.
    for (BrowserType browser : BrowserType::allCases()) {
        if (key == pathKey(browser))
            return BrowserKinds::forKind(browser.ordinal()).configuredExecutable();
    }
    return storedBool(key);
}

void TessavineSettingsStore::userSet(const QString& key)
{
    // Setters run during a load too. Marking their keys then would make the next load keep the
    // values as if the user had set them.
    if (m_isLoadingSettings)
        return;
    m_unsaved.insert(key);
}

void TessavineSettingsStore::loadSettings()
{
    // Stays set until every field is loaded, because each setter and each auto-save handler called
    // on the way tests it.
    m_isLoadingSettings = true;
    Log::print(u"📖 Loading settings"_s);
    // A change the user made that is not saved yet is kept: its save is on its way.
    const auto keep = [this](const QString& key) {
        return m_unsaved.contains(key);
    };

    if (!keep(ApplicationsPathKey)) {
        const QString saveLocation = storedText(ApplicationsPathKey, DefaultApplicationsPath);
        m_synced.insert(ApplicationsPathKey, saveLocation);
        setDefaultSaveLocation(saveLocation);
    }

    // Pairs each key with its field and signal, so one loop loads the four switches. A new switch
    // needs an entry here and one in fieldValues().
    const std::tuple<QString, bool*, void (TessavineSettingsStore::*)(bool)> switches[] = {
        {DefaultRegisterAsBrowserKey, &m_defaultRegisterAsBrowser,
         &TessavineSettingsStore::defaultRegisterAsBrowserChanged},
        {DefaultIncognitoModeKey, &m_defaultIncognitoMode,
         &TessavineSettingsStore::defaultIncognitoModeChanged},
        {DefaultTabbedAppsKey, &m_defaultTabbedApps, &TessavineSettingsStore::defaultTabbedAppsChanged},
        {AutomaticAppUpdatesKey, &m_automaticAppUpdates, &TessavineSettingsStore::automaticAppUpdatesChanged},
    };
    for (const auto& [key, field, changed] : switches) {
        if (!keep(key))
            loadBooleanSetting(key, *field, changed);
    }

    if (!keep(DefaultIconShapeKey)) {
        // What was read, not what it means: an unknown shape text differs from the field and
        // so is replaced at the next save.
        const QString storedShape =
            storedText(DefaultIconShapeKey, IconShape(IconShape::roundedSquare).rawValue());
        // With "blob" stored, m_synced holds "blob" while the field becomes roundedSquare. The two
        // differ, so the next save writes the rounded square's text.
        m_synced.insert(DefaultIconShapeKey, storedShape);
        setDefaultIconShape(IconShape::fromRawValue(storedShape).value_or(IconShape::roundedSquare));
    }

    // The executable new apps really run: an absent key or the browser's usual Mac location
    // mean the bundle-shaped folder.
    for (BrowserType browser : BrowserType::allCases()) {
        if (keep(pathKey(browser)))
            continue;
        const QString path = BrowserKinds::forKind(browser.ordinal()).configuredExecutable();
        // The resolved path is noted, not the stored text, so an absent key is not filled in by a
        // save until the path changes here.
        m_synced.insert(pathKey(browser), path);
        setBrowserPath(browser, path);
    }

    Log::print(u"✅ Settings loaded - applicationsPath: %1, defaultTabbedApps: %2, defaultIconShape: %3"_s.arg(
        m_defaultSaveLocation, boolText(m_defaultTabbedApps), m_defaultIconShape.rawValue()));
    m_isLoadingSettings = false;
}

QList<std::pair<QString, QVariant>> TessavineSettingsStore::fieldValues() const
{
    // The values have the same types as those in m_synced and storedValue(): the shape as text,
    // the switches as Booleans. In another form they could look changed at each save. A setting
    // left out of this list is not saved.
    QList<std::pair<QString, QVariant>> values{
        {ApplicationsPathKey, m_defaultSaveLocation},
        {DefaultRegisterAsBrowserKey, m_defaultRegisterAsBrowser},
        {DefaultIncognitoModeKey, m_defaultIncognitoMode},
        {DefaultTabbedAppsKey, m_defaultTabbedApps},
        {AutomaticAppUpdatesKey, m_automaticAppUpdates},
        {DefaultIconShapeKey, m_defaultIconShape.rawValue()},
    };
    for (BrowserType browser : BrowserType::allCases())
        values.append({pathKey(browser), m_browserPaths.value(browser)});
    return values;
}

void TessavineSettingsStore::saveSettings()
{
    UserDefaults& defaults = UserDefaults::standard();
    Log::print(u"💾 Saving settings"_s);

    // What the user defaults held before this save, for the usage events.
    const QVariantMap before{
        {DefaultTabbedAppsKey, storedBool(DefaultTabbedAppsKey)},
        {DefaultIncognitoModeKey, storedBool(DefaultIncognitoModeKey)},
        {DefaultRegisterAsBrowserKey, storedBool(DefaultRegisterAsBrowserKey)},
        {AutomaticAppUpdatesKey, storedBool(AutomaticAppUpdatesKey)},
        {DefaultIconShapeKey,
         storedText(DefaultIconShapeKey, IconShape(IconShape::roundedSquare).rawValue())},
        {ApplicationsPathKey, storedText(ApplicationsPathKey, DefaultApplicationsPath)},
    };

    QVariantMap written;
    for (const auto& [key, value] : fieldValues()) {
        // What the user set since the last save is written whenever the stored value differs,
        // also when another store wrote it meanwhile (a Reset to the value this store read
        // is not lost); what this store only read is written only when it changed here, so
        // it never reverts another store's later change.
        const bool differs =
            m_unsaved.contains(key) ? storedValue(key) != value : m_synced.value(key) != value;
        // Say this store read false and another has since written true. If the user touched
        // nothing here, m_synced and the field are both false and the true stays. If the user set
        // false here, the stored true differs from it and false is written.
        if (!differs)
            continue;
        defaults.setObject(key, value);
        // Noted as in step with the user defaults, so a second save without a new change writes
        // nothing.
        m_synced.insert(key, value);
        written.insert(key, value);
        Log::print(u"💾 %1 = %2"_s.arg(key, value.toString()));
    }

    // From here on a load may replace these fields again.
    m_unsaved.clear();

    // A setting counts as changed when this save wrote it over a different stored value.
    const auto changed = [&](const QString& key) {
        // An absent key was read into "before" as its default, so writing that same default over
        // it does not count. Browser paths are not in "before" and would count whenever written,
        // so they are not asked about here.
        return written.contains(key) && written.value(key) != before.value(key);
    };
    TessavineAnalytics& analytics = TessavineAnalytics::shared();
    const std::pair<QString, QString> booleanEvents[] = {
        {DefaultTabbedAppsKey, u"default_tabbed_apps"_s},
        {DefaultIncognitoModeKey, u"default_incognito_mode"_s},
        {DefaultRegisterAsBrowserKey, u"default_register_as_browser"_s},
        {AutomaticAppUpdatesKey, u"automatic_app_updates"_s},
    };
    for (const auto& [key, setting] : booleanEvents)
        if (changed(key))
            analytics.trackSettingsChanged(setting, written.value(key).toBool(), AnalyticsContext);
    if (changed(DefaultIconShapeKey))
        analytics.trackSettingsChanged(u"default_icon_shape"_s, written.value(DefaultIconShapeKey).toString(),
                                       AnalyticsContext);
    // The folder names the user's own files; only the fact of a change is reported.
    if (changed(ApplicationsPathKey))
        analytics.trackSettingsChanged(u"applications_path"_s, u"changed"_s, AnalyticsContext);

    // Only a value this save wrote is checked: another writer's value is not a failure.
    if (written.contains(DefaultTabbedAppsKey)) {
        // On a mismatch the value is written once more and the result logged; the save then goes
        // on whatever the outcome.
        const bool readBack = defaults.boolForKey(DefaultTabbedAppsKey);
        if (readBack != m_defaultTabbedApps) {
            Log::print(u"🚨 CRITICAL: Save verification failed! Expected: "_s + boolText(m_defaultTabbedApps) +
                       u", Got: "_s + boolText(readBack));
            defaults.setBool(DefaultTabbedAppsKey, m_defaultTabbedApps);
            Log::print(u"🔧 Retry save - now contains: "_s +
                       boolText(defaults.boolForKey(DefaultTabbedAppsKey)));
        }
    }

    Log::print(u"📢 Posting TessavineSettingsChanged"_s);
    // Set just around the post, so that an observer called within it can tell this store's save
    // from another's. The post goes out even when nothing was written. A view that answers by
    // loading starts no save, so two open views do not keep answering each other.
    m_announcing = true;
    NotificationCenter::defaultCenter().post(SettingsChangedNotification);
    m_announcing = false;
}

void TessavineSettingsStore::detectInstalledBrowsers()
{
    const QSet<BrowserType> installed = InstalledProbe::installedTypes();
    // The signal goes out only when the set has changed, so a repeated probe with the same result
    // leaves the listeners alone.
    if (installed == m_installedBrowsers)
        return;
    m_installedBrowsers = installed;
    Q_EMIT installedBrowsersChanged();
}

void TessavineSettingsStore::setBrowserPath(BrowserType browser, const QString& path)
{
    // Marked even when the path is the same as before. The save is queued here and not by a signal
    // handler, because an unchanged path sends no signal but must still be saved and followed by a
    // new probe.
    userSet(pathKey(browser));
    if (m_browserPaths.value(browser) != path) {
        m_browserPaths.insert(browser, path);
        Q_EMIT browserPathChanged(browser, path);
    }
    if (m_isLoadingSettings || !m_autoSave)
        return;
    // Also when the path stays: a Reset or Configure is how a browser installed meanwhile
    // shows up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            saveSettings();
            detectInstalledBrowsers();
        },
        Qt::QueuedConnection);
}

QString TessavineSettingsStore::browserPath(BrowserType browser) const
{
    return m_browserPaths.value(browser);
}

void TessavineSettingsStore::resetBrowserPath(BrowserType browser)
{
    // The default was noted when the store was made and is not looked up again. An unknown browser
    // changes nothing; a known one goes through setBrowserPath() and is saved like a user's
    // choice.
    const auto found = m_browserDefaults.constFind(pathKey(browser));
    if (found == m_browserDefaults.cend())
        return;
    setBrowserPath(browser, found.value());
}

// The caller gets control back before anything is written. Two settings changed in one turn queue
// two saves: the first writes both, the second finds nothing to write but still posts the
// notification.
void TessavineSettingsStore::saveOnNextTurn()
{
    // Queued on the store, so a store that is gone saves nothing.
    QMetaObject::invokeMethod(this, &TessavineSettingsStore::saveSettings, Qt::QueuedConnection);
}

void TessavineSettingsStore::setupAutoSave()
{
    // A reload announces its values without saving them.
    const auto whenNotLoading = [this](auto action) {
        // The handler accepts and ignores whatever the signal carries, so one wrapper fits the
        // text, Boolean and shape signals. The loading flag is tested when the signal arrives, not
        // when it is connected.
        return [this, action](auto&&...) {
            if (!m_isLoadingSettings)
                action();
        };
    };
    const auto save = [this] {
        saveOnNextTurn();
    };
    connect(this, &TessavineSettingsStore::defaultSaveLocationChanged, this, whenNotLoading(save));
    connect(this, &TessavineSettingsStore::defaultRegisterAsBrowserChanged, this, whenNotLoading(save));
    connect(this, &TessavineSettingsStore::defaultIncognitoModeChanged, this, whenNotLoading(save));
    connect(this, &TessavineSettingsStore::defaultTabbedAppsChanged, this, whenNotLoading(save));
    connect(this, &TessavineSettingsStore::automaticAppUpdatesChanged, this, whenNotLoading(save));
    // The shape is saved after a delay instead of on the next turn. Until then its key stays in
    // m_unsaved, so a reload in between does not undo the choice, and the save writes the shape
    // held at that time.
    connect(this, &TessavineSettingsStore::defaultIconShapeChanged, this, whenNotLoading([this] {
                OneShotTimer::singleShot(std::chrono::milliseconds(IconShapeSaveDelayMs), this,
                                         [this] { saveSettings(); });
            }));
    // Lets setBrowserPath() queue its saves from now on; before this it only changes the field and
    // marks the key.
    m_autoSave = true;
}
