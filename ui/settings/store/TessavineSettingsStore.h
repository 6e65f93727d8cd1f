#pragma once

#include "ui/model/BrowserInstalledProbe.h"
#include "ui/model/BrowserType.h"
#include "ui/model/IconShape.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

/// The global defaults new generated apps start from, the switch for automatic app updates
/// and the executable of each browser kind, kept in the application's user defaults.
///
/// Each settings view makes its own store. A change of a field is saved on the next turn of
/// the event loop (the icon shape 0.1 s later), reported as a usage event and announced with
/// "TessavineSettingsChanged"; the creation stores, the engine and the updater read the keys
/// from the user defaults. Several stores may live at once: a save writes every key the user
/// set through this store since its last save whenever the stored value differs (so a Reset
/// to the value this store read still undoes another store's change), and otherwise only
/// the keys whose field differs from what this store last read or wrote, so a store that was
/// not touched never reverts what another one saved. Main thread only.
class TessavineSettingsStore final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString defaultSaveLocation READ defaultSaveLocation WRITE setDefaultSaveLocation NOTIFY
                   defaultSaveLocationChanged)
    Q_PROPERTY(bool defaultRegisterAsBrowser READ defaultRegisterAsBrowser WRITE setDefaultRegisterAsBrowser
                   NOTIFY defaultRegisterAsBrowserChanged)
    Q_PROPERTY(bool defaultIncognitoMode READ defaultIncognitoMode WRITE setDefaultIncognitoMode NOTIFY
                   defaultIncognitoModeChanged)
    Q_PROPERTY(bool defaultTabbedApps READ defaultTabbedApps WRITE setDefaultTabbedApps NOTIFY
                   defaultTabbedAppsChanged)
    Q_PROPERTY(IconShape defaultIconShape READ defaultIconShape WRITE setDefaultIconShape NOTIFY
                   defaultIconShapeChanged)
    Q_PROPERTY(bool automaticAppUpdates READ automaticAppUpdates WRITE setAutomaticAppUpdates NOTIFY
                   automaticAppUpdatesChanged)

public:
    static const QString SettingsChangedNotification;
    static const QString ApplicationsPathKey;
    static const QString DefaultRegisterAsBrowserKey;
    static const QString DefaultIncognitoModeKey;
    static const QString DefaultTabbedAppsKey;
    static const QString AutomaticAppUpdatesKey;
    static const QString DefaultIconShapeKey;
    /// Where new apps go while "applicationsPath" holds no text.
    static const QString DefaultApplicationsPath;
    /// The context of every usage event the store sends.
    static const QString AnalyticsContext;
    /// How long after a change of the icon shape it is saved.
    static constexpr int IconShapeSaveDelayMs = 100;

    /// Replaces the test of whether a browser is installed while it lives. For tests.
    using InstalledProbe = BrowserInstalledProbe<TessavineSettingsStore>;

    /// Loads the settings (writing false under the Boolean keys that are absent), detects
    /// the installed browsers and starts saving every later change.
    explicit TessavineSettingsStore(QObject* parent = nullptr);
    ~TessavineSettingsStore() override;
    Q_DISABLE_COPY_MOVE(TessavineSettingsStore)

    QString defaultSaveLocation() const { return m_defaultSaveLocation; }
    void setDefaultSaveLocation(const QString& value);
    bool defaultRegisterAsBrowser() const { return m_defaultRegisterAsBrowser; }
    void setDefaultRegisterAsBrowser(bool value);
    bool defaultIncognitoMode() const { return m_defaultIncognitoMode; }
    void setDefaultIncognitoMode(bool value);
    bool defaultTabbedApps() const { return m_defaultTabbedApps; }
    void setDefaultTabbedApps(bool value);
    IconShape defaultIconShape() const { return m_defaultIconShape; }
    void setDefaultIconShape(IconShape value);
    bool automaticAppUpdates() const { return m_automaticAppUpdates; }
    void setAutomaticAppUpdates(bool value);
    bool isLoadingSettings() const { return m_isLoadingSettings; }
    /// True while this store's own "TessavineSettingsChanged" is being delivered.
    bool isAnnouncing() const { return m_announcing; }

    /// Browsers whose bundle-shaped folder (or Linux binary) is present.
    QSet<BrowserType> installedBrowsers() const { return m_installedBrowsers; }
    /// The built-in executable per path key ("chromePath", ...).
    QMap<QString, QString> browserDefaults() const { return m_browserDefaults; }
    /// Where to get each browser; kinds without a page have no entry.
    QHash<BrowserType, QString> browserDownloadURLs() const { return m_browserDownloadURLs; }

    /// The settings key of a browser kind's executable: its raw value and "Path".
    static QString pathKey(BrowserType browser);

    /// Reads every field from the user defaults; announces the fields that changed, saves
    /// nothing but the absent Boolean keys. A change the user made that is not saved yet is
    /// kept. Also how a shown-again window refreshes, and a shown one after another store
    /// saved.
    void loadSettings();
    /// Writes the keys whose field changed, reports them, checks "defaultTabbedApps" and
    /// posts "TessavineSettingsChanged", also when nothing changed.
    void saveSettings();
    /// Recomputes installedBrowsers().
    void detectInstalledBrowsers();
    void setBrowserPath(BrowserType browser, const QString& path);
    QString browserPath(BrowserType browser) const;
    /// Puts the kind back on its built-in executable.
    void resetBrowserPath(BrowserType browser);

Q_SIGNALS:
    void defaultSaveLocationChanged(const QString& value);
    void defaultRegisterAsBrowserChanged(bool value);
    void defaultIncognitoModeChanged(bool value);
    void defaultTabbedAppsChanged(bool value);
    void defaultIconShapeChanged(IconShape value);
    void automaticAppUpdatesChanged(bool value);
    /// A path field changed.
    void browserPathChanged(BrowserType browser, const QString& path);
    void installedBrowsersChanged();

private:
    void setupAutoSave();
    void saveOnNextTurn();
    void userSet(const QString& key);
    /// The value a load would read for the key.
    QVariant storedValue(const QString& key) const;
    void loadBooleanSetting(const QString& key, bool& field, void (TessavineSettingsStore::*changed)(bool));
    /// The twelve keys with the values the fields stand for, in the order they are written.
    QList<std::pair<QString, QVariant>> fieldValues() const;

    QString m_defaultSaveLocation = DefaultApplicationsPath;
    bool m_defaultRegisterAsBrowser = false;
    bool m_defaultIncognitoMode = false;
    bool m_defaultTabbedApps = false;
    IconShape m_defaultIconShape = IconShape::roundedSquare;
    bool m_automaticAppUpdates = false;
    bool m_isLoadingSettings = false;
    bool m_autoSave = false;
    bool m_announcing = false;
    QHash<BrowserType, QString> m_browserPaths;
    QSet<BrowserType> m_installedBrowsers;
    QMap<QString, QString> m_browserDefaults;
    QHash<BrowserType, QString> m_browserDownloadURLs;
    /// Per key, the value this store last read or wrote.
    QVariantMap m_synced;
    /// The keys the user set since the last save.
    QSet<QString> m_unsaved;
};
