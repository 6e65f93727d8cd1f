#pragma once

#include "Profile.h"
#include "VKBulkApp.h"
#include "VKTabModel.h"

#include "platform/core/Error.h"
#include "platform/gui/Image.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

/// The generator: writes complete generated app bundles from VKBulkApp records into an
/// applications folder. One shared instance holds the options of the app being created
/// while a creation runs; callers fill bulkApps, set applicationType and applicationsPath
/// and call create() on the main thread.
///
/// The creation steps are virtual so that tests can replace single steps.
class ApplicationManager
{
public:
    /// The process's one generator.
    static ApplicationManager& sharedManager();

    ApplicationManager();
    virtual ~ApplicationManager();
    ApplicationManager(const ApplicationManager&) = delete;
    ApplicationManager& operator=(const ApplicationManager&) = delete;

    /// Creates every record of bulkApps in order; the callback runs after each app that was
    /// created. Returns the result of the last record (false for an empty list).
    bool create(bool duplicate, const std::function<void()>& callback);
    /// Computes the current app's paths, runs createWithDirectories() and calls the
    /// callback on success.
    bool createForReal(const std::function<void()>& callback);
    /// The replace prompt and the creation steps, stopping at the first failure.
    bool createWithDirectories(const QStringList& directories);

    /// Fills applicationsPath from the settings, else the default applications folder.
    void fetchApplicationsPath();
    /// The record's name, or the first "<name> <n>" whose bundle does not exist yet.
    QString generateAppNmeFor(const VKBulkApp& app) const;
    static bool doesAppAlreadyExist(const QStringList& paths);
    QString browserName() const;
    QString escapedBrowserName() const;
    /// The chosen browser's executable: its path setting, else the kind's default.
    QString getCromePath() const;
    bool isUsingChromium() const;

    // Creation steps (bundle skeleton).
    virtual bool makeNewAppDirectoriesWithDirectories(const QStringList& directories, Error* error);
    virtual bool convertImagesWithSourceImage(const Image& image, const QString& destinationDirectory,
                                              Error* error);
    virtual bool createPlistFileWithDestinationDirectory(const QString& contentsDirectory,
                                                         const QString& appName, bool registerAsBrowser,
                                                         Error* error);

    // Bundle skeleton: icon bitmaps and the icon as configuration data.
    /// The bitmaps of icon.icns made from the image's representations, largest first: 512,
    /// 256 and 128 pixels as far as the representations allow.
    static QList<QImage> refsFromImage(const Image& image);
    /// Writes <destinationDirectory>/icon.icns from the bitmaps of refsFromImage, with the
    /// generator's log lines; the error (code 2, "Error creating icon.") on failure.
    static bool writeIconFile(const Image& image, const QString& destinationDirectory, Error* error);
    /// The image as Base64 TIFF without line breaks, as the per-app configuration stores it.
    QString imageData(const Image& image) const;

    // Internal copy of the browser inside the current bundle (offered; creation does not use it).
    /// Builds <resourceDirectory>/<browser display name>.app from the installed browser.
    std::optional<Error> createInternalApplication();
    /// Links the browser's shared parts and executable into the copy. Both paths are
    /// Contents folders ending in "/".
    std::optional<Error> createSymlinkFromGoogleChrome(const QString& sourceContents,
                                                       const QString& targetContents);
    /// Copies the browser's resources and Info.plist into the copy, with the app's icon and name.
    std::optional<Error> copyFilesFromChrome(const QString& sourceContents, const QString& targetContents);
    /// Puts the app's name in place of the browser's in every localized InfoPlist.strings.
    std::optional<Error> replaceChromeWithAppName(const QString& resourcesFolder);
    /// In the InfoPlist.strings of every *.lproj folder in resourcesFolder, replaces the
    /// value displayName of "CFBundleDisplayName" and the value shortName of "CFBundleName"
    /// by newName, keeping each file's encoding; the first read or write error, or nothing.
    static std::optional<Error> replaceNamesInStringsFiles(const QString& resourcesFolder,
                                                           const QString& displayName,
                                                           const QString& shortName, const QString& newName);

    // The app's own browser extension and its native-messaging host.
    /// Writes the extension folder, nativeHost.js, the native-messaging manifest, the host
    /// and data.json. Best effort: every failure is ignored. The identifier is not used.
    void copyExtension(const QString& identifier);
    /// Writes the native-messaging manifest and copies the host when it is not there yet.
    void configureNativeMessaging();
    /// The allow-list options of the current app, as data.json holds them.
    QVariantMap getWhiteListOptions() const;
    /// Compact UTF-8 JSON text of a dictionary or list; "[]" when it cannot be serialised.
    static QString jsonStringWithData(const QVariant& object);

    // Per-app configuration.
    /// The configuration the generator writes for the current app.
    QVariantMap appConfig() const;
    /// Writes the current app's configuration file for the appID, replacing any file of
    /// that name. Failures are ignored.
    void saveAppConfig(const QString& appID);

    // Browser profile import. The source is the chosen browser's data folder below the
    // user's real home.
    /// The browser kind's data folder below the real home, ending in "/".
    QString browserDataFolder() const;
    /// The Secure Preferences of a profile of the chosen browser (Opera: of its data folder,
    /// whatever the key). Empty for a key that cannot be one folder name.
    QString getPreferencePath(const QString& profileKey) const;
    /// Reads the source profile's Secure Preferences into preferenceJson and returns it;
    /// nothing when the file cannot be read (preferenceJson stays) or is no JSON object
    /// (preferenceJson is cleared).
    std::optional<QVariantMap> getPreferenceJson();
    /// The "profile" member of a browser's Local State, read once per generator and reused
    /// whatever path later calls give. Also picks the source profile when none is set.
    std::optional<QVariantMap> getProfilesFromPath(const QString& path);
    /// Links the entries of the source profile's folder (Local Storage, IndexedDB) whose
    /// names contain the extension identifier into the same folder of the app's Default profile.
    std::optional<Error> copyFromFolder(const QString& folder, const QString& extensionId);

    // Creation steps (launcher, companions, profiles).
    /// Writes the source profile's preferences into the app's Default profile and links its
    /// web-store extensions and their data there; the first failure ends it and is returned.
    virtual std::optional<Error> copyExctentions();
    /// Turns the skeleton into a runnable app: registers it, writes its configuration, the
    /// optional extension, the native-messaging files, the launcher resources and script,
    /// the inner app, and signs the bundle. Only execDirectory is used; the rest comes from
    /// the generator's fields. What was written stays when a later step fails.
    virtual bool createExecutableWithDestinationDirectory(const QString& execDirectory, const QString& appUrl,
                                                          const QString& profileDirectory, Error* error);
    /// Copies the launcher executable (as Contents/MacOS/<appName>), its settings and
    /// interface files, the browser-watch helper and the engine builder out of the main
    /// application's resources. Every failure is ignored.
    void setupWrapper(const QString& execDirectory);
    /// Copies the launcher executable to executablePath and the launcher resources
    /// (AppSettings.plist, MainMenu.nib, TessavineHelper.app, createEngine.sh) into the
    /// Resources folder, each only where nothing is in the way. Best effort.
    static void copyWrapperFiles(const QString& executablePath, const QString& resourceDirectory);
    /// Gives a copy of the inner app its own identifier and its ad-hoc signature; failures
    /// are only logged.
    static void brandNestlet(const QString& nestlet);
    /// Puts a fresh, branded copy of the inner app into the Resources folder. The copy is
    /// made beside an earlier one and swapped in, so a failure leaves the earlier one. False
    /// (with a log line, no error) when our resources or the folder are unknown or the copy
    /// fails.
    static bool installNestlet(const QString& resourceDirectory);
    /// The Info.plist keys every generated app carries with the same value.
    static QVariantMap fixedInfoPlistKeys();
    /// Writes the app's extension into <resources>/Tessavine_Extension with nativeHost.js,
    /// the native-messaging manifest in the profile, the host and data.json holding the
    /// allow-list options. Best effort.
    static void writeExtensionFiles(const QString& resourceDirectory, const QString& profileDirectory,
                                    const QVariantMap& whiteListOptions);
    /// Writes the native-messaging manifest into <profile>/NativeMessagingHosts and puts the
    /// host into the Resources folder: only when missing, or anew with replaceHost.
    static void installNativeMessaging(const QString& profileDirectory, const QString& resourceDirectory,
                                       bool replaceHost);
    /// The allow-list options of data.json for these addresses.
    static QVariantMap whiteListOptionsForAddresses(const QStringList& addresses, bool allowRules);
    /// Removes extended attributes, makes every file 0755 and starts the ad-hoc signing of
    /// the bundle without waiting for it.
    void signApp(const QString& bundlePath);
    /// Removes the quarantine attribute below the path, waiting for it.
    static void clearAttr(const QString& path);
    /// Copies "Tessavine checkIn.app" into the current app's resources; a failure is ignored.
    void configureCheckIn();
    /// Copies our resource "Tessavine checkIn.app" into the folder, replacing an earlier
    /// copy; nothing happens when the resource is missing, and a failure is ignored.
    static void configureCheckIn(const QString& folder);
    /// Copies the ticked profiles of usersArray into the app and writes its Local State.
    /// Every failure is ignored.
    virtual void createProfiles();

    // Fields.
    std::optional<QVariantMap> preferenceJson() const { return m_preferenceJson; }
    void setPreferenceJson(std::optional<QVariantMap> json) { m_preferenceJson = std::move(json); }
    std::optional<QVariantMap> profiles() const { return m_profiles; }
    void setProfiles(std::optional<QVariantMap> profiles) { m_profiles = std::move(profiles); }
    bool needTab() const { return m_needTab; }
    void setNeedTab(bool on) { m_needTab = on; }
    bool isWhitelistingEnabled() const { return m_isWhitelistingEnabled; }
    void setIsWhitelistingEnabled(bool on) { m_isWhitelistingEnabled = on; }
    bool registerAsBrowser() const { return m_registerAsBrowser; }
    void setRegisterAsBrowser(bool on) { m_registerAsBrowser = on; }
    bool incognito() const { return m_incognito; }
    void setIncognito(bool on) { m_incognito = on; }
    qint32 applicationType() const { return m_applicationType; }
    void setApplicationType(qint32 type) { m_applicationType = type; }
    QString resourceDirectory() const { return m_resourceDirectory; }
    void setResourceDirectory(const QString& path) { m_resourceDirectory = path; }
    QString execDirectory() const { return m_execDirectory; }
    void setExecDirectory(const QString& path) { m_execDirectory = path; }
    QString profileDirectory() const { return m_profileDirectory; }
    void setProfileDirectory(const QString& path) { m_profileDirectory = path; }
    QString defaultUserDirectory() const { return m_defaultUserDirectory; }
    void setDefaultUserDirectory(const QString& path) { m_defaultUserDirectory = path; }
    QString extentionsDirectory() const { return m_extentionsDirectory; }
    void setExtentionsDirectory(const QString& path) { m_extentionsDirectory = path; }
    QString contentsDirectory() const { return m_contentsDirectory; }
    void setContentsDirectory(const QString& path) { m_contentsDirectory = path; }
    QString chromeExecLinkePath() const { return m_chromeExecLinkePath; }
    void setChromeExecLinkePath(const QString& path) { m_chromeExecLinkePath = path; }
    /// Empty when absent.
    QString applicationsPath() const { return m_applicationsPath; }
    void setApplicationsPath(const QString& path)
    {
        m_applicationsPath = path;
        m_hasApplicationsPath = true;
    }
    bool hasApplicationsPath() const { return m_hasApplicationsPath; }
    void clearApplicationsPath();
    VKTabListPtr tabsList() const { return m_tabsList; }
    void setTabsList(VKTabListPtr tabs) { m_tabsList = tabs ? std::move(tabs) : makeTabList(); }
    QString currentProfileKey() const { return m_currentProfileKey; }
    void setCurrentProfileKey(const QString& key) { m_currentProfileKey = key; }
    QVariantList profilesArray() const { return m_profilesArray; }
    void setProfilesArray(const QVariantList& list) { m_profilesArray = list; }
    QStringList selectedExtensions() const { return m_selectedExtensions; }
    void setSelectedExtensions(const QStringList& ids) { m_selectedExtensions = ids; }
    QList<VKBulkAppPtr>& bulkApps() { return m_bulkApps; }
    void setBulkApps(QList<VKBulkAppPtr> apps) { m_bulkApps = std::move(apps); }
    const QList<VKBulkAppPtr>& bulkInstalledApps() const { return m_bulkInstalledApps; }
    QList<Profile> usersArray() const;
    void setUsersArray(const QList<Profile>& users);
    QString appName() const { return m_appName; }
    void setAppName(const QString& name) { m_appName = name; }
    QString appURL() const { return m_appURL; }
    void setAppURL(const QString& url) { m_appURL = url; }
    Image appIcon() const { return m_appIcon; }
    void setAppIcon(const Image& icon) { m_appIcon = icon; }

private:
    bool createOne(const VKBulkAppPtr& record, bool duplicate, const std::function<void()>& callback);
    void settleOptions(const VKBulkAppPtr& record, bool duplicate);
    bool confirmReplace(const QString& bundlePath);
    bool failWithAlert(const Error& error);

    std::optional<QVariantMap> m_preferenceJson;
    std::optional<QVariantMap> m_profiles;
    bool m_needTab = false;
    bool m_isWhitelistingEnabled = false;
    bool m_registerAsBrowser = false;
    bool m_incognito = false;
    qint32 m_applicationType = 0;
    QString m_resourceDirectory;
    QString m_execDirectory;
    QString m_profileDirectory;
    QString m_defaultUserDirectory;
    QString m_extentionsDirectory;
    QString m_contentsDirectory;
    QString m_chromeExecLinkePath;
    QString m_applicationsPath;
    bool m_hasApplicationsPath = false;
    VKTabListPtr m_tabsList;
    QString m_currentProfileKey;
    QVariantList m_profilesArray;
    QStringList m_selectedExtensions;
    QList<VKBulkAppPtr> m_bulkApps;
    QList<VKBulkAppPtr> m_bulkInstalledApps;
    mutable QMutex m_usersMutex;
    QList<Profile> m_usersArray;
    QString m_appName;
    QString m_appURL;
    Image m_appIcon;
};
