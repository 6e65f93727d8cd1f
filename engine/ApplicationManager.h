#pragma once

#include "AppBeingCreated.h"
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
/// applications folder. Callers fill bulkApps, set applicationType and applicationsPath and
/// call create() on the main thread, handing it what their creation takes of a source
/// browser profile (the profiles to copy, the source profile, its preferences and the chosen
/// extensions) with the call. Each record is settled into a fresh AppBeingCreated that every
/// step reads. Nothing of those choices stays behind: a window that wants to try again with
/// them keeps them itself, and every other creation starts without them. The records not
/// made stay in bulkApps for another try.
/// What the creation, the rebuild and the editor write alike lives in GeneratedAppParts.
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

    /// What became of a create(), for callers that tell a failure from a choice of the user.
    enum class Outcome
    {
        Created,
        Failed,
        Cancelled, ///< at the replace prompt: nothing was written
        Refused,   ///< another creation was running: nothing was changed, the user was told
    };

    /// What one creation takes of a source browser profile.
    using Choices = AppBeingCreated::Choices;

    /// Creates every record of bulkApps in order, each with the given choices; the callback
    /// runs after each app that was created. Returns the result of the last record (false
    /// for an empty list); outcome is that of the last record. Afterwards bulkApps holds the
    /// records that were not made, and the generator holds no choices, whatever the outcome.
    /// Only one creation runs at a time: one asked for while another runs (from inside its
    /// modal alerts) is refused with an alert and changes nothing.
    bool create(bool duplicate, const std::function<void()>& callback, Outcome* outcome = nullptr,
                const Choices& choices = {});
    /// True while create() runs. Its inputs (bulkApps, applicationsPath, applicationType) and
    /// the fields of the current app (the choices the readers below fill among them) belong
    /// to that creation until it returns, so every caller fills them only when this is false,
    /// right before it calls create().
    bool isCreating() const { return m_creating; }
    /// Whether a failed creation tells the user itself, in an alert (the default). A caller that
    /// shows the failure in its own alert turns this off around its create() and shows
    /// failureMessage(), so the user meets one alert that says why.
    void setShowsFailureAlerts(bool shows) { m_showsFailureAlerts = shows; }
    bool showsFailureAlerts() const { return m_showsFailureAlerts; }
    /// Keeps the manager's failure alerts off while it lives, for a caller that shows the
    /// failure in its own alert around its create(); then they are as they were.
    class FailureAlertsOff final
    {
    public:
        explicit FailureAlertsOff(ApplicationManager& manager)
            : m_manager(manager), m_before(manager.showsFailureAlerts())
        {
            m_manager.setShowsFailureAlerts(false);
        }
        ~FailureAlertsOff() { m_manager.setShowsFailureAlerts(m_before); }
        Q_DISABLE_COPY_MOVE(FailureAlertsOff)

    private:
        ApplicationManager& m_manager;
        bool m_before;
    };
    /// Why the last record of the last create() was not made, in words fit for an alert; empty
    /// when it was made, or when the user chose not to replace an app.
    const QString& failureMessage() const { return m_failureMessage; }
    /// For a caller about to fill the inputs: true while a creation runs, after the alert
    /// that says so; the caller then leaves everything as it is.
    bool refuseWhileCreating() const;
    /// The alert of a creation refused because another one runs.
    static void showCreationAlreadyRunning();
    /// Clears the current app's profile choices, as a caller that read them with the readers
    /// below and took what it needs leaves them.
    void forgetChoices();
    /// Computes the current app's paths, runs createWithDirectories() and calls the
    /// callback on success.
    bool createForReal(const std::function<void()>& callback);
    /// The replace prompt and the creation steps, stopping at the first failure. The bundle
    /// is synced to the disk once, on a worker, after it is complete.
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
    /// GeneratedAppParts::iconBitmaps.
    static QList<QImage> refsFromImage(const Image& image);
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

    // The app's own browser extension and its native-messaging host.
    /// Writes the extension folder, nativeHost.js, the native-messaging manifest, the host
    /// and data.json. Best effort: every failure is ignored. The identifier is not used.
    void copyExtension(const QString& identifier);
    /// Writes the native-messaging manifest and copies the host when it is not there yet.
    void configureNativeMessaging();
    /// The allow-list options of the current app, as data.json holds them.
    QVariantMap getWhiteListOptions() const;
    /// GeneratedAppParts::jsonStringWithData.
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
    /// The browser kind's Local State, in its data folder.
    QString localStatePath() const;
    /// The Secure Preferences of a profile of the chosen browser (Opera: of its data folder,
    /// whatever the key). Empty for a key that cannot be one folder name.
    QString getPreferencePath(const QString& profileKey) const;
    /// Reads the source profile's Secure Preferences into preferenceJson and returns it;
    /// nothing when the file cannot be read (preferenceJson stays) or is no JSON object
    /// (preferenceJson is cleared). A caller hands what it keeps of it to create().
    std::optional<QVariantMap> getPreferenceJson();
    /// The "profile" member of a browser's Local State, read once per file and reused while
    /// later calls name the same file (another browser's file is read anew). Also picks the
    /// source profile when none is set.
    /// An unreadable file queues the "can't be loaded" alert on the main queue, unless
    /// loadProblem is given: then the reason is left there for the caller to show once.
    std::optional<QVariantMap> getProfilesFromPath(const QString& path, QString* loadProblem = nullptr);
    /// Queues the alert for a Local State that could not be read, on the main queue.
    static void showProfileLoadProblem(const QString& problem);
    /// Links the entries of the source profile's folder (Local Storage, IndexedDB) whose
    /// names contain the extension identifier into the same folder of the app's Default profile.
    std::optional<Error> copyFromFolder(const QString& folder, const QString& extensionId);

    // Creation steps (launcher, companions, profiles).
    /// Writes the source profile's preferences into the app's Default profile and links its
    /// web-store extensions and their data there; the first failure ends it and is returned.
    virtual std::optional<Error> copyExctentions();
    /// Turns the skeleton into a runnable app: registers it, writes its configuration, the
    /// optional extension, the native-messaging files, the launcher resources and script,
    /// the inner app, and signs the bundle. The bundle, address and profile folder are the
    /// arguments; the name, options and Resources folder come from the app being created.
    /// What was written stays when a later step fails.
    virtual bool createExecutableWithDestinationDirectory(const QString& execDirectory, const QString& appUrl,
                                                          const QString& profileDirectory, Error* error);
    /// Copies the launcher executable (as Contents/MacOS/<appName>), its settings and
    /// interface files, the browser-watch helper and the engine builder out of the main
    /// application's resources. Every piece is tried; false when one could not be copied,
    /// with the first such failure.
    bool setupWrapper(const QString& execDirectory, Error* error = nullptr);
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

    // Fields. The per-creation ones are those of the app being created.
    std::optional<QVariantMap> preferenceJson() const { return m_app.choices.preferenceJson; }
    void setPreferenceJson(std::optional<QVariantMap> json)
    {
        m_app.choices.preferenceJson = std::move(json);
    }
    std::optional<QVariantMap> profiles() const { return m_profiles; }
    /// Sets the profiles as if read from the Local State at path (tests).
    void setProfiles(std::optional<QVariantMap> profiles, const QString& path = QString())
    {
        m_profiles = std::move(profiles);
        m_profilesPath = path;
    }
    bool needTab() const { return m_app.needTab; }
    void setNeedTab(bool on) { m_app.needTab = on; }
    bool isWhitelistingEnabled() const { return m_app.isWhitelistingEnabled; }
    void setIsWhitelistingEnabled(bool on) { m_app.isWhitelistingEnabled = on; }
    bool registerAsBrowser() const { return m_app.registerAsBrowser; }
    void setRegisterAsBrowser(bool on) { m_app.registerAsBrowser = on; }
    bool incognito() const { return m_app.incognito; }
    void setIncognito(bool on) { m_app.incognito = on; }
    qint32 applicationType() const { return m_applicationType; }
    void setApplicationType(qint32 type) { m_applicationType = type; }
    QString resourceDirectory() const { return m_app.resourceDirectory; }
    void setResourceDirectory(const QString& path) { m_app.resourceDirectory = path; }
    QString execDirectory() const { return m_app.execDirectory; }
    void setExecDirectory(const QString& path) { m_app.execDirectory = path; }
    QString profileDirectory() const { return m_app.profileDirectory; }
    void setProfileDirectory(const QString& path) { m_app.profileDirectory = path; }
    QString defaultUserDirectory() const { return m_app.defaultUserDirectory; }
    void setDefaultUserDirectory(const QString& path) { m_app.defaultUserDirectory = path; }
    QString extentionsDirectory() const { return m_app.extentionsDirectory; }
    void setExtentionsDirectory(const QString& path) { m_app.extentionsDirectory = path; }
    QString contentsDirectory() const { return m_app.contentsDirectory; }
    void setContentsDirectory(const QString& path) { m_app.contentsDirectory = path; }
    QString chromeExecLinkePath() const { return m_app.chromeExecLinkePath; }
    void setChromeExecLinkePath(const QString& path) { m_app.chromeExecLinkePath = path; }
    /// Empty when absent.
    QString applicationsPath() const { return m_applicationsPath; }
    void setApplicationsPath(const QString& path)
    {
        m_applicationsPath = path;
        m_hasApplicationsPath = true;
    }
    bool hasApplicationsPath() const { return m_hasApplicationsPath; }
    void clearApplicationsPath();
    VKTabListPtr tabsList() const { return m_app.tabsList; }
    void setTabsList(VKTabListPtr tabs) { m_app.tabsList = tabs ? std::move(tabs) : makeTabList(); }
    QString currentProfileKey() const { return m_app.choices.currentProfileKey; }
    void setCurrentProfileKey(const QString& key) { m_app.choices.currentProfileKey = key; }
    QVariantList profilesArray() const { return m_profilesArray; }
    void setProfilesArray(const QVariantList& list) { m_profilesArray = list; }
    QStringList selectedExtensions() const { return m_app.choices.selectedExtensions; }
    void setSelectedExtensions(const QStringList& ids) { m_app.choices.selectedExtensions = ids; }
    QList<VKBulkAppPtr>& bulkApps() { return m_bulkApps; }
    void setBulkApps(QList<VKBulkAppPtr> apps) { m_bulkApps = std::move(apps); }
    const QList<VKBulkAppPtr>& bulkInstalledApps() const { return m_bulkInstalledApps; }
    QList<Profile> usersArray() const;
    void setUsersArray(const QList<Profile>& users);
    QString appName() const { return m_app.appName; }
    void setAppName(const QString& name) { m_app.appName = name; }
    QString appURL() const { return m_app.appURL; }
    void setAppURL(const QString& url) { m_app.appURL = url; }
    Image appIcon() const { return m_app.appIcon; }
    void setAppIcon(const Image& icon) { m_app.appIcon = icon; }

    /// Where a path of the bundle being built will be once the bundle is in its final place;
    /// the path itself when the bundle is built there.
    QString finalPathOf(const QString& path) const;

private:
    /// The creation steps that write the bundle (its first directory), in order.
    bool writeBundle(const QStringList& directories);
    /// Points the app's folders at the place beside its final one where it is built.
    void buildBeside(const QString& finalBundle, const QString& building);
    /// Points them back at the final place.
    void buildInPlace();

    /// Takes the source profile from the Local State read before ("last_used", else the first
    /// of "last_active_profiles") when none is set.
    void pickSourceProfile();
    Outcome createOne(const VKBulkAppPtr& record, bool duplicate, const Choices& choices,
                      const std::function<void()>& callback);
    void settleOptions(const VKBulkAppPtr& record, bool duplicate, const Choices& choices);
    bool confirmReplace(const QString& bundlePath);
    bool failWithAlert(const Error& error);
    QVariantMap appConfigFor(const QString& appURL) const;
    QVariantMap appConfigWithoutIconFor(const QString& appURL) const;
    QVariantMap whiteListOptionsFor(const QString& appURL) const;
    void configureNativeMessagingIn(const QString& profileDirectory);

    AppBeingCreated m_app;
    /// usersArray may be set from another thread: it is read and written under this lock.
    mutable QMutex m_usersMutex;
    std::optional<QVariantMap> m_profiles;
    /// The Local State file m_profiles was read from.
    QString m_profilesPath;
    qint32 m_applicationType = 0;
    QString m_applicationsPath;
    bool m_hasApplicationsPath = false;
    QVariantList m_profilesArray;
    QList<VKBulkAppPtr> m_bulkApps;
    QList<VKBulkAppPtr> m_bulkInstalledApps;
    bool m_creating = false;
    /// The user chose Cancel at the replace prompt of the current record.
    bool m_replaceCancelled = false;
    bool m_showsFailureAlerts = true;
    QString m_failureMessage;
};
