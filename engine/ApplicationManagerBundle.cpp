// The bundle skeleton: folders, icon and Info.plist of a generated app, and the internal copy
// of the browser.

#include "ApplicationManager.h"

#include "BrowserKind.h"
#include "GeneratedAppInfo.h"
#include "GeneratedAppParts.h"
#include "VKPlistHelper.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Builds the pieces of an app bundle on disk: folders, icon, Info.plist and, separately, an
// internal browser copy that links to the installed browser's executable and versions but has its
// own resources and Info.plist. createInternalApplication makes that copy in a fixed order,
// folders, then links, then copied files, and stops at the first error without removing what was
// already made. The steps share m_app, which supplies the icon, name and folders and receives the
// path of the executable link. Failures come back as false with an Error, or as an optional Error
// that is empty on success.
bool ApplicationManager::makeNewAppDirectoriesWithDirectories(const QStringList& directories, Error* error)
{
    for (const QString& path : directories) {
        // Parents must precede their children in the list: mkpath also creates missing parents, so
        // a parent listed after its child would already exist here and be refused as a duplicate
        // app.
        if (FileUtils::itemExists(path)) {
            Log::nslog(u"File already exists at that path."_s);
            setError(error, VeskError::veskErrorWithCode(
                                VeskError::ApplicationExists,
                                QCoreApplication::translate("ApplicationManager",
                                                            "Application already exists with that name.")));
            return false;
        }
        if (!QDir().mkpath(path)) {
            // errno is saved before the log and translation calls, which may change it.
            const int code = errno;
            Log::nslog(u"Error creating new directory:%1"_s.arg(path));
            // The whole path names the folder the user chose for the app, the likely culprit.
            setError(error, VeskError::veskErrorWithCode(
                                code, QCoreApplication::translate(
                                          "ApplicationManager", "The folder \"%1\" could not be created: %2")
                                          .arg(QDir::toNativeSeparators(path),
                                               QString::fromLocal8Bit(std::strerror(code)))));
            return false;
        }
        Log::nslog(u"New directory created successfully."_s);
    }
    return true;
}

namespace {

// No error gives "(null)", so the first numbered log line of createInternalApplication reads
// "0:(null)" when the links succeeded.
QString describe(const std::optional<Error>& error)
{
    return error ? error->localizedDescription : u"(null)"_s;
}

} // namespace

QList<QImage> ApplicationManager::refsFromImage(const Image& image)
{
    return GeneratedAppParts::iconBitmaps(image);
}

bool ApplicationManager::convertImagesWithSourceImage(const Image& image, const QString& destinationDirectory,
                                                      Error* error)
{
    // Bitmaps already made for this same image are reused; any other image is converted from its
    // source.
    if (m_app.madeOfIcon && m_app.madeOfIcon->isFor(image))
        return GeneratedAppParts::writeIconFile(m_app.madeOfIcon->bitmaps(), destinationDirectory, error);
    return GeneratedAppParts::writeIconFile(image, destinationDirectory, error);
}

QString ApplicationManager::imageData(const Image& image) const
{
    return CreationIcon::configurationTextOf(image, m_app.madeOfIcon);
}

bool ApplicationManager::createPlistFileWithDestinationDirectory(const QString& contentsDirectory,
                                                                 const QString& appName,
                                                                 bool registerAsBrowser, Error* error)
{
    // The fixed keys go in first because insert replaces an existing value: the app's own values
    // below win over a fixed one with the same key.
    QVariantMap info = GeneratedAppParts::fixedInfoPlistKeys();
    GeneratedAppInfo::useIconFile(info);
    info.insert(u"CFBundleExecutable"_s, appName);
    info.insert(u"CFBundleShortVersionString"_s, MainBundle::shortVersionString());
    info.insert(u"CFBundleName"_s, appName);
    // The identifier follows the generator's current app, as the rebuild and the editors expect.
    info.insert(u"CFBundleIdentifier"_s, GeneratedAppInfo::identifierForAppName(m_app.appName));
    if (registerAsBrowser) {
        info.insert(u"NSUserActivityTypes"_s, VKPlistHelper::activityTypes());
        info.insert(u"CFBundleURLTypes"_s, VKPlistHelper::urlTypes());
        info.insert(u"CFBundleDocumentTypes"_s, VKPlistHelper::documentTypes());
    }

    const bool written = Plist::writeXml(contentsDirectory + u"/Info.plist"_s, info, error);
    Log::nslog(written ? u"Plist created successfully."_s : u"Error creating Plist."_s);
    return written;
}

std::optional<Error> ApplicationManager::createInternalApplication()
{
    const QString copy = m_app.resourceDirectory + QLatin1Char('/') + browserName() + u".app"_s;
    const QString targetContents = copy + u"/Contents/"_s;
    Error error;
    // A copy left in the resource directory by an earlier run makes this step fail with
    // ApplicationExists; it is neither reused nor overwritten.
    if (!makeNewAppDirectoriesWithDirectories({copy, copy + u"/Contents"_s, targetContents + u"MacOS"_s},
                                              &error))
        return error;

    const QString chromePath = getCromePath();
    // Two levels above the executable lies its Contents folder:
    // /Applications/X.app/Contents/MacOS/X gives /Applications/X.app/Contents/. cleanPath leaves
    // no trailing slash, so one is added for the steps that append names directly.
    const QString sourceContents = QDir::cleanPath(chromePath + u"/../.."_s) + QLatin1Char('/');
    Log::nslog(u"chromePath:%1"_s.arg(chromePath));
    Log::nslog(u"chromeContentPath:%1"_s.arg(sourceContents));

    std::optional<Error> result = createSymlinkFromGoogleChrome(sourceContents, targetContents);
    Log::nslog(u"0:%1"_s.arg(describe(result)));
    if (result)
        return result;
    Log::nslog(u"1:%1"_s.arg(describe(result)));
    result = copyFilesFromChrome(sourceContents, targetContents);
    if (result)
        return result;
    Log::nslog(u"2:%1"_s.arg(describe(result)));
    if (m_app.choices.preferenceJson)
        copyExctentions();
    Log::nslog(u"3:%1"_s.arg(describe(result)));
    return std::nullopt;
}

std::optional<Error> ApplicationManager::createSymlinkFromGoogleChrome(const QString& sourceContents,
                                                                       const QString& targetContents)
{
    QString executableName;
    switch (m_applicationType) {
    case ApplicationTypeCanary:
    case ApplicationTypeBrave:
    case ApplicationTypeEdge:
    case ApplicationTypeOpera:
        executableName = BrowserKinds::forKind(m_applicationType).displayName;
        break;
    default:
        executableName = BrowserKinds::forKind(ApplicationTypeChrome).displayName;
        break;
    }
    // Kept in m_app because linkEngineFramework finds the copy's Contents folder by going two
    // levels up from it. It is set before any link is made, so it is filled even when a link
    // fails.
    m_app.chromeExecLinkePath = targetContents + u"MacOS/"_s + executableName;

    Error error;
    // Resources and Info.plist are not linked because copyFilesFromChrome changes them: through a
    // link, those changes would land in the installed browser.
    for (const QString& part : {u"Versions"_s, u"PkgInfo"_s, u"Helpers"_s, u"_CodeSignature"_s}) {
        if (!FileUtils::createSymbolicLink(targetContents + part, sourceContents + part, &error))
            return error;
    }
    if (!FileUtils::createSymbolicLink(m_app.chromeExecLinkePath, getCromePath(), &error))
        return error;
    return std::nullopt;
}

std::optional<Error> ApplicationManager::copyFilesFromChrome(const QString& sourceContents,
                                                             const QString& targetContents)
{
    const QString targetResources = targetContents + u"Resources"_s;
    Error error;
    // The resources come first because the icon and the renamed strings are written into this
    // folder afterwards.
    if (!FileUtils::copyItem(sourceContents + u"Resources"_s, targetResources, &error))
        return error;
    Log::nslog(u"copyFilesFromChrome 1.5"_s);

    bool readable = false;
    QVariantMap info = Plist::readDictionary(sourceContents + u"Info.plist"_s, &readable);
    // With no icon chosen, the copy keeps the browser's own icon entry and files.
    if (!m_app.appIcon.isNull()) {
        GeneratedAppInfo::useIconFile(info);
        if (!convertImagesWithSourceImage(m_app.appIcon, targetResources, &error))
            return error;
        Log::nslog(u"Images successfully converted."_s);
    }
    Log::nslog(u"copyFilesFromChrome 2"_s);
    // The copy must not claim the browser's links and documents, nor its updater.
    for (const char* key :
         {"CFBundleURLTypes", "NSUserActivityTypes", "CFBundleDocumentTypes", "DTSDKBuild", "DTSDKName",
          "DTXcode", "DTXcodeBuild", "KSChannelID-full", "KSProductID", "KSUpdateURL", "KSVersion"})
        info.remove(QLatin1String(key));
    Log::nslog(u"copyFilesFromChrome 3"_s);

    const QString targetInfo = targetContents + u"Info.plist"_s;
    // An unreadable source is not rewritten from the dictionary, which could lack its keys. It is
    // copied as it stands, as is one whose edited form cannot be written; the icon entry and key
    // removals above then do not reach the copy.
    if (!readable || !Plist::writeXml(targetInfo, info)) {
        if (!FileUtils::copyItem(sourceContents + u"Info.plist"_s, targetInfo, &error))
            return error;
    }
    Log::nslog(u"copyFilesFromChrome 4"_s);
    return replaceChromeWithAppName(targetResources);
}

// Picks the long and short browser names handed to the strings-file replacement along with the
// app's name. Brave gives "Brave Browser" and "Brave", Edge and Opera give one text twice, and
// kinds without a case, Canary among them, use the Chrome pair.
std::optional<Error> ApplicationManager::replaceChromeWithAppName(const QString& resourcesFolder)
{
    QString displayName = u"Google Chrome"_s;
    QString shortName = u"Chrome"_s;
    switch (m_applicationType) {
    case ApplicationTypeBrave:
        displayName = u"Brave Browser"_s;
        shortName = u"Brave"_s;
        break;
    case ApplicationTypeEdge:
        displayName = shortName = u"Microsoft Edge"_s;
        break;
    case ApplicationTypeOpera:
        displayName = shortName = u"Opera"_s;
        break;
    default:
        break;
    }
    return GeneratedAppParts::replaceNamesInStringsFiles(resourcesFolder, displayName, shortName,
                                                         m_app.appName);
}
