// Browser profiles and extensions copied into a generated app.

#include "ApplicationManager.h"

#include "BrowserKind.h"
#include "ProfileImportRules.h"
#include "VKSandboxSupport.h"
#include "VeskAlert.h"
#include "VeskError.h"

#include "platform/core/Dispatch.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace {

// Reading the browser's file, writing the app's copy and the test in createProfiles() all rely on
// this one name, so they have to change together.
const QString SecurePreferencesName = u"Secure Preferences"_s;

// Items of the source profile that hold extension data beside the extensions themselves,
// copied in this order.
const QStringList ExtensionDataItems{
    u"Extension Rules"_s, u"Local Extension Settings"_s, u"Sync Extension Settings"_s, u"Extension State"_s,
    u"Shortcuts"_s,
};

/// Reads a profile file of at most the profile cap; on failure the reason as the file
/// system gives it.
bool readProfileFile(const QString& path, QByteArray* bytes, QString* problem)
{
    bool ok = false;
    Error error;
    *bytes = FileUtils::readCapped(path, ProfileImportRules::MaxProfileFileBytes, &ok, &error);
    // The reason is written only on failure, so a caller's string keeps its former value after a
    // good read.
    if (!ok)
        *problem = error.localizedDescription;
    return ok;
}

/// The member as a dictionary; a member of another type counts as absent.
std::optional<QVariantMap> mapMember(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    // The type is tested because toMap() turns a wrong type into an empty map, which would hide
    // the difference between an absent member and an empty one. A missing key gives an invalid
    // value and ends here too.
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

/// The member as a profile key; anything that cannot be one folder name counts as absent.
QString profileKeyMember(const QVariant& value)
{
    // The type comes first because toString() also converts numbers: a JSON 5 would otherwise turn
    // into the folder name "5".
    if (value.metaType().id() != QMetaType::QString ||
        !ProfileImportRules::isSafeProfileKey(value.toString()))
        return {};
    return value.toString();
}

void logPreferencesAccess(const QString& path)
{
    // Diagnostic only: callers go on to read the file whatever is logged here.
    const QFileInfo info(path);
    if (!info.exists())
        Log::nslog(u"Chrome preferences not found at path: %1"_s.arg(path));
    else if (!info.isReadable())
        Log::nslog(u"Chrome preferences not readable at path: %1"_s.arg(path));
}

bool isReadableFile(const QString& path)
{
    // QFileInfo follows links, so a link to a readable file counts, while a folder or an empty
    // path does not.
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

Error profileError(const QString& text)
{
    return VeskError::veskErrorWithCode(0, text);
}

/// Copies the source item to the destination when nothing is there; when both are folders,
/// does the same for each item inside, except the names in skipped (at the top only). What
/// the destination holds already stays.
void copyMissingItems(const QString& source, const QString& destination, const QStringList& skipped = {},
                      int depth = 0)
{
    // Deeper than any browser profile; a folder that loops through bind mounts ends here.
    constexpr int MaxDepth = 32;
    const QFileInfo target(destination);
    // exists() follows links and is false for a dangling one, so the second test makes a dangling
    // link count as something already there.
    if (!target.exists() && !target.isSymLink()) {
        // The item goes over whole here, without a look at skipped. The names are left out only
        // when the destination folder exists beforehand.
        FileUtils::copyItem(source, destination);
        return;
    }
    const QFileInfo from(source);
    // Links on either side are not descended into, and a file that meets an existing file or
    // folder leaves the destination as it was.
    if (depth >= MaxDepth || from.isSymLink() || !from.isDir() || target.isSymLink() || !target.isDir())
        return;
    // Hidden and System bring in dot files and broken links, which entryList() would otherwise
    // leave out.
    const QStringList entries = QDir(source).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        // The inner call gets an empty list: with "Extensions" skipped, Default/Extensions stays
        // out, but a folder of that name further down is still merged.
        if (!skipped.contains(entry))
            copyMissingItems(source + QLatin1Char('/') + entry, destination + QLatin1Char('/') + entry, {},
                             depth + 1);
    }
}

QString describeProfiles(const QList<Profile>& profiles)
{
    // The comma goes before each item but the first, so two profiles give "(", two indented lines
    // with one comma between them, and ")". An empty list gives just the two brackets.
    QString text = u"("_s;
    for (qsizetype i = 0; i < profiles.size(); ++i)
        text += (i ? u",\n    "_s : u"\n    "_s) + profiles.at(i).description();
    return text + u"\n)"_s;
}

} // namespace

QString ApplicationManager::browserDataFolder() const
{
    // The data folder in the browser table starts and ends with a slash, as in
    // "/.config/chromium/", so a key or file name can be appended directly. A type outside the
    // table gets the Chrome folder, through forKind().
    return VKSandboxSupport::realHomeDir() + BrowserKinds::forKind(m_applicationType).profileDataFolder;
}

QString ApplicationManager::localStatePath() const
{
    return browserDataFolder() + u"Local State"_s;
}

QString ApplicationManager::getPreferencePath(const QString& profileKey) const
{
    // Opera keeps a single profile in its data folder itself.
    if (m_applicationType == ApplicationTypeOpera)
        return browserDataFolder() + QLatin1Char('/') + SecurePreferencesName;
    // The empty path is the failure signal: getPreferenceJson() gives up on it, and
    // getProfilesFromPath() finds no readable file there and forgets the key.
    if (!ProfileImportRules::isSafeProfileKey(profileKey))
        return {};
    return browserDataFolder() + profileKey + QLatin1Char('/') + SecurePreferencesName;
}

// Loads the preferences of the chosen source profile and keeps them in the choices, where
// copyExctentions() expects them. A profile key therefore has to be picked before this runs,
// except for Opera, whose path does not use one.
std::optional<QVariantMap> ApplicationManager::getPreferenceJson()
{
    isUsingChromium();
    const QString path = getPreferencePath(m_app.choices.currentProfileKey);
    logPreferencesAccess(path);

    QByteArray bytes;
    QString problem;
    if (path.isEmpty() || !readProfileFile(path, &bytes, &problem)) {
        Log::nslog(u"could not read data from:%1"_s.arg(path));
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Malformed text gives a null document, so it ends here just like a top-level array. Dropping
    // the stored value makes copyExctentions() refuse instead of working from preferences loaded
    // earlier.
    if (!document.isObject())
        m_app.choices.preferenceJson.reset();
    else
        m_app.choices.preferenceJson = document.object().toVariantMap();
    return m_app.choices.preferenceJson;
}

void ApplicationManager::showProfileLoadProblem(const QString& problem)
{
    // The text is captured by value, so the block does not depend on the caller's string still
    // existing when it runs.
    Dispatch::main([problem] {
        VeskAlert::veskErrorAlertWithMessage(
            QCoreApplication::translate("ApplicationManager", "Chrome profile can't be loaded. %1")
                .arg(problem))
            .runModal();
    });
}

// Returns the "profile" member of a Local State file and, as a side effect, settles the source
// profile key. The result is kept for one path at a time; a file without that member leaves
// nothing kept, so the next call reads it again.
std::optional<QVariantMap> ApplicationManager::getProfilesFromPath(const QString& path, QString* loadProblem)
{
    // Each browser has its own Local State: profiles read from another browser's file would
    // name folders of that browser.
    if (m_profiles && path == m_profilesPath) {
        // The choices are forgotten after each creation, so a later chooser or import in
        // the same run needs its source profile picked again from the profiles read before.
        pickSourceProfile();
        return m_profiles;
    }
    // Cleared before the read, so that a failure cannot leave another browser's profiles behind as
    // the current ones.
    m_profiles.reset();
    m_profilesPath.clear();
    if (!isReadableFile(path))
        Log::nslog(u"Chrome profile not readable"_s);

    QByteArray bytes;
    QString problem;
    if (!readProfileFile(path, &bytes, &problem)) {
        Log::nslog(u"Could not read data from :%1"_s.arg(path));
        // A caller that passes loadProblem gets the reason to show in its own way, and no alert
        // appears.
        if (loadProblem)
            *loadProblem = problem;
        else
            showProfileLoadProblem(problem);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Text such as "[]" parses without error and still has no members to read, hence the second
    // test and its own log text.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        Log::nslog(u"error:%1"_s.arg(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                                  : u"not a JSON object"_s));
        return std::nullopt;
    }
    m_profiles = mapMember(document.object().toVariantMap(), u"profile"_s);
    m_profilesPath = path;
    logPreferencesAccess(path);

    // A key picked earlier may belong to another browser. It survives only if its preferences are
    // readable under the current one, and this has to come before pickSourceProfile(), which
    // leaves a key that is set alone.
    if (!m_app.choices.currentProfileKey.isEmpty() &&
        !isReadableFile(getPreferencePath(m_app.choices.currentProfileKey)))
        m_app.choices.currentProfileKey.clear();
    pickSourceProfile();
    return m_profiles;
}

void ApplicationManager::pickSourceProfile()
{
    if (!m_app.choices.currentProfileKey.isEmpty() || !m_profiles)
        return;
    // The last used profile wins, then the first of the last active ones. With no "last_used" and
    // an active list of "Profile 2", "Default", the key becomes "Profile 2". Later entries are not
    // tried, so the key can stay empty.
    m_app.choices.currentProfileKey = profileKeyMember(m_profiles->value(u"last_used"_s));
    const QVariant active = m_profiles->value(u"last_active_profiles"_s);
    if (m_app.choices.currentProfileKey.isEmpty() && active.metaType().id() == QMetaType::QVariantList &&
        !active.toList().isEmpty())
        m_app.choices.currentProfileKey = profileKeyMember(active.toList().first());
}

// Links the entries of one data folder that belong to an extension into the app's profile. The app
// then works on the same data as the source browser, not on a copy. The first failure ends the
// loop, and links made before it stay.
std::optional<Error> ApplicationManager::copyFromFolder(const QString& folder, const QString& extensionId)
{
    if (!ProfileImportRules::isSafeProfileKey(m_app.choices.currentProfileKey) ||
        !ProfileImportRules::isExtensionId(extensionId))
        return profileError(
            QCoreApplication::translate("ApplicationManager", "The extension data cannot be linked."));
    const QDir source(browserDataFolder() + m_app.choices.currentProfileKey + QLatin1Char('/') + folder);
    // A folder that does not exist lists nothing, so an extension without such data counts as
    // success.
    const QStringList entries =
        source.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        // Chromium puts the identifier inside a longer name, as in
        // chrome-extension_ID_0.indexeddb.leveldb. This plain substring test is why the identifier
        // is checked above: a short piece of text would match unrelated entries.
        if (!entry.contains(extensionId))
            continue;
        Error error;
        if (!FileUtils::createSymbolicLink(m_app.defaultUserDirectory + QLatin1Char('/') + folder +
                                               QLatin1Char('/') + entry,
                                           source.filePath(entry), &error))
            return error;
    }
    return std::nullopt;
}

// Gives the app's profile the source's preferences, links to its web store extensions and copies
// of the shared extension data, in that order. It needs a picked key and preferences loaded by
// getPreferenceJson(). The first failure is returned, and what was made until then stays.
std::optional<Error> ApplicationManager::copyExctentions()
{
    // The key names the source folder: one that is not a single folder name copies nothing.
    if (!ProfileImportRules::isSafeProfileKey(m_app.choices.currentProfileKey))
        return profileError(
            QCoreApplication::translate("ApplicationManager", "The source profile cannot be used."));
    if (!m_app.choices.preferenceJson)
        return profileError(QCoreApplication::translate("ApplicationManager",
                                                        "The source profile's preferences are not loaded."));
    const QString source = browserDataFolder() + m_app.choices.currentProfileKey + QLatin1Char('/');

    const QByteArray preferences = QJsonDocument(QJsonObject::fromVariantMap(*m_app.choices.preferenceJson))
                                       .toJson(QJsonDocument::Compact);
    Error error;
    // Once this file is in a profile folder, createProfiles() leaves the source's "Extensions"
    // folder out when it fills that folder in.
    if (!FileUtils::writeAtomically(m_app.defaultUserDirectory + QLatin1Char('/') + SecurePreferencesName,
                                    preferences, &error))
        return error;

    // A missing or wrongly typed level becomes an empty map: no extension is linked, but the data
    // items below are still handled.
    const QVariantMap settings =
        mapMember(mapMember(*m_app.choices.preferenceJson, u"extensions"_s).value_or(QVariantMap()),
                  u"settings"_s)
            .value_or(QVariantMap());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const std::optional<QVariantMap> record = mapMember(settings, it.key());
        const QVariant fromWebStore = record ? record->value(u"from_webstore"_s) : QVariant();
        // Only a real JSON true passes. toBool() alone would also accept a number or a text such
        // as "yes".
        if (fromWebStore.metaType().id() != QMetaType::Bool || !fromWebStore.toBool())
            continue;
        // The identifier becomes part of link paths, so it is checked before use. A bad one costs
        // only that extension, not the whole import.
        if (!ProfileImportRules::isExtensionId(it.key())) {
            Log::nslog(u"📦 Extension: Skipped an extension with an invalid identifier"_s);
            continue;
        }
        if (!FileUtils::createSymbolicLink(m_app.extentionsDirectory + QLatin1Char('/') + it.key(),
                                           source + u"Extensions/"_s + it.key(), &error))
            return error;
        if (auto failure = copyFromFolder(u"Local Storage"_s, it.key()))
            return failure;
        if (auto failure = copyFromFolder(u"IndexedDB"_s, it.key()))
            return failure;
    }

    for (const QString& item : ExtensionDataItems) {
        // These items hold data of many extensions together, so they are copied whole, not linked
        // one extension at a time.
        if (!FileUtils::copyItem(source + item, m_app.defaultUserDirectory + QLatin1Char('/') + item, &error))
            return error;
    }
    return std::nullopt;
}

// Fills the app's profile folders from the profiles marked for import, then writes the Local State
// that lists them. It has to run after copyExctentions(), whose Secure Preferences it looks for.
void ApplicationManager::createProfiles()
{
    const QList<Profile> users = usersArray();
    Log::nslog(u"usersArray:%1"_s.arg(describeProfiles(users)));

    for (const Profile& profile : users) {
        if (!profile.shouldImport())
            continue;
        if (!ProfileImportRules::isSafeProfileKey(profile.profileKey())) {
            Log::nslog(u"Skipped a profile whose key is not a folder name"_s);
            continue;
        }
        // The data folder already ends in a slash; cleanPath() folds the doubled one, so the path
        // stays in plain form for the log and the copy.
        const QString source = QDir::cleanPath(browserDataFolder() + QLatin1Char('/') + profile.profileKey());
        Log::nslog(u"profileToCopyPath:%1 "_s.arg(source));
        // The app's own Default profile exists already: a source "Default" fills in what it
        // lacks. When the extension step gave it the chosen extensions (its own Secure
        // Preferences), the source's other extensions stay out.
        const QString target =
            QDir::cleanPath(m_app.profileDirectory + QLatin1Char('/') + profile.profileKey());
        // Has to be asked before the copy, which may itself bring the source's Secure Preferences
        // into the target and make the answer true for the wrong reason.
        const bool chosenExtensions = QFileInfo::exists(target + QLatin1Char('/') + SecurePreferencesName);
        copyMissingItems(source, target, chosenExtensions ? QStringList{u"Extensions"_s} : QStringList());
    }

    QJsonObject infoCache;
    for (const Profile& profile : users) {
        Log::nslog(u"profile:%1 "_s.arg(profile.description()));
        // The same two conditions as in the copy loop, so that the list names no profile that was
        // passed over there.
        if (!profile.shouldImport() || !ProfileImportRules::isSafeProfileKey(profile.profileKey()))
            continue;
        Log::nslog(u"profile IMPORT:%1 "_s.arg(profile.description()));
        // The folder name is the member name, so a key that occurs twice keeps the entry of the
        // later profile.
        infoCache.insert(profile.profileKey(), QJsonObject::fromVariantMap(profile.userDict()));
    }
    // Built from nothing: the file holds these two members only, and nothing from the browser's
    // own Local State beyond the profile entries.
    const QJsonObject localState{
        {u"profile"_s, QJsonObject{{u"info_cache"_s, infoCache}}},
        {u"fre"_s, QJsonObject{{u"has_user_seen_fre"_s, true}}},
    };
    const QByteArray text = QJsonDocument(localState).toJson(QJsonDocument::Indented);
    Log::nslog(u"localState:%1 "_s.arg(QString::fromUtf8(text)));
    FileUtils::writeAtomically(m_app.profileDirectory + u"/Local State"_s, text);
}
