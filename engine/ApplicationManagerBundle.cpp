// The bundle skeleton: folders, icon and Info.plist of a generated app, and the internal copy
// of the browser.

#include "ApplicationManager.h"

#include "BrowserKind.h"
#include "GeneratedAppInfo.h"
#include "VKPlistHelper.h"
#include "VeskError.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/gui/IcnsWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringConverter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

bool ApplicationManager::makeNewAppDirectoriesWithDirectories(const QStringList& directories, Error* error)
{
    for (const QString& path : directories) {
        if (FileUtils::itemExists(path)) {
            Log::nslog(QStringLiteral("File already exists at that path."));
            setError(error, VeskError::veskErrorWithCode(
                                VeskError::ApplicationExists,
                                QStringLiteral("Application already exists with that name.")));
            return false;
        }
        if (!QDir().mkpath(path)) {
            const int code = errno;
            Log::nslog(QStringLiteral("Error creating new directory:%1").arg(path));
            setError(error, VeskError::veskErrorWithCode(
                                code, QStringLiteral("The folder \"%1\" could not be created: %2")
                                          .arg(QFileInfo(path).fileName(),
                                               QString::fromLocal8Bit(std::strerror(code)))));
            return false;
        }
        Log::nslog(QStringLiteral("New directory created successfully."));
    }
    return true;
}

namespace {

constexpr int LargeIconSide = 512;
constexpr int MediumIconSide = 256;
constexpr int SmallIconSide = 128;
constexpr int LargestUsableSide = 1024;

// A localized strings file of a browser is a few kilobytes.
constexpr qint64 MaxStringsFileBytes = 1024 * 1024;

Error iconError()
{
    return VeskError::veskErrorWithCode(VeskError::IconCreation, QStringLiteral("Error creating icon."));
}

QString describe(const std::optional<Error>& error)
{
    return error ? error->localizedDescription : QStringLiteral("(null)");
}

/// The whole source stretched over a square, as an icon bitmap is drawn.
QImage iconBitmap(const QImage& source, int side)
{
    return source.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

/// Text in double quotes of a strings file: a quote or backslash in a name must not end
/// the value early.
QString stringsLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

QList<QImage> ApplicationManager::refsFromImage(const Image& image)
{
    QList<QImage> representations = image.representations();
    std::stable_sort(representations.begin(), representations.end(),
                     [](const QImage& a, const QImage& b) { return a.width() > b.width(); });

    QList<QImage> bitmaps;
    QSet<int> made;
    auto make = [&](const QImage& source, int side) {
        made.insert(side);
        const QImage bitmap = iconBitmap(source, side);
        if (!bitmap.isNull())
            bitmaps.append(bitmap);
    };

    for (const QImage& representation : std::as_const(representations)) {
        const int width = representation.width();
        if (width > LargestUsableSide)
            continue;
        if (width >= LargeIconSide) {
            if (!made.contains(LargeIconSide))
                make(representation, LargeIconSide);
        } else if (width > MediumIconSide) {
            continue;
        } else if (!made.contains(MediumIconSide)) {
            make(representation, MediumIconSide);
        } else if (width <= SmallIconSide && !made.contains(SmallIconSide)) {
            make(representation, SmallIconSide);
        }
    }

    // A picture of an in-between or very large size is still a usable icon: scale it rather
    // than refuse it.
    if (bitmaps.isEmpty() && !representations.isEmpty()) {
        const QImage& widest = representations.first();
        make(widest, widest.width() >= LargeIconSide ? LargeIconSide : MediumIconSide);
    }
    return bitmaps;
}

bool ApplicationManager::convertImagesWithSourceImage(const Image& image, const QString& destinationDirectory,
                                                      Error* error)
{
    return writeIconFile(image, destinationDirectory, error);
}

bool ApplicationManager::writeIconFile(const Image& image, const QString& destinationDirectory, Error* error)
{
    const QList<QImage> images = refsFromImage(image);
    if (images.isEmpty()) {
        Log::nslog(QStringLiteral("Error creating icon."));
        setError(error, iconError());
        return false;
    }
    if (!IcnsWriter::write(destinationDirectory + QStringLiteral("/icon.icns"), images)) {
        Log::nslog(QStringLiteral("Error writing to icon.icns."));
        setError(error, iconError());
        return false;
    }
    Log::nslog(QStringLiteral("icon.icns created successfully."));
    return true;
}

QString ApplicationManager::imageData(const Image& image) const
{
    return QString::fromLatin1(image.tiffRepresentation().toBase64());
}

QVariantMap ApplicationManager::fixedInfoPlistKeys()
{
    return {
        {QStringLiteral("CFBundleInfoDictionaryVersion"), QStringLiteral("6")},
        {QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL")},
        {QStringLiteral("NSHighResolutionCapable"), true},
        {QStringLiteral("NSSupportsAutomaticTermination"), true},
        {QStringLiteral("NSSupportsSuddenTermination"), true},
        {QStringLiteral("CFBundleVersion"), QStringLiteral("1")},
        {QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("10.10")},
        {QStringLiteral("CFBundleDisplayName"), QStringLiteral("TessavineAppLauncher")},
        {QStringLiteral("CFBundleSignature"), QStringLiteral("????")},
        {QStringLiteral("DTCompiler"), QStringLiteral("com.apple.compilers.llvm.clang.1_0")},
        {QStringLiteral("NSAppleScriptEnabled"), true},
        {QStringLiteral("GPUEjectPolicy"), QStringLiteral("wait")},
        {QStringLiteral("LSEnvironment"),
         QVariantMap{{QStringLiteral("MallocNanoZone"), QStringLiteral("0")}}},
        {QStringLiteral("NSUserNotificationAlertStyle"), QStringLiteral("banner")},
        {QStringLiteral("LSUIElement"), true},
        {QStringLiteral("NSPrincipalClass"), QStringLiteral("NSApplication")},
        {QStringLiteral("LSFileQuarantineEnabled"), true},
    };
}

bool ApplicationManager::createPlistFileWithDestinationDirectory(const QString& contentsDirectory,
                                                                 const QString& appName,
                                                                 bool registerAsBrowser, Error* error)
{
    QVariantMap info = fixedInfoPlistKeys();
    GeneratedAppInfo::useIconFile(info);
    info.insert(QStringLiteral("CFBundleExecutable"), appName);
    info.insert(QStringLiteral("CFBundleShortVersionString"), MainBundle::shortVersionString());
    info.insert(QStringLiteral("CFBundleName"), appName);
    // The identifier follows the generator's current app, as the rebuild and the editors expect.
    info.insert(QStringLiteral("CFBundleIdentifier"), GeneratedAppInfo::identifierForAppName(m_appName));
    if (registerAsBrowser) {
        info.insert(QStringLiteral("NSUserActivityTypes"), VKPlistHelper::activityTypes());
        info.insert(QStringLiteral("CFBundleURLTypes"), VKPlistHelper::urlTypes());
        info.insert(QStringLiteral("CFBundleDocumentTypes"), VKPlistHelper::documentTypes());
    }

    const bool written = Plist::writeXml(contentsDirectory + QStringLiteral("/Info.plist"), info, error);
    Log::nslog(written ? QStringLiteral("Plist created successfully.")
                       : QStringLiteral("Error creating Plist."));
    return written;
}

std::optional<Error> ApplicationManager::createInternalApplication()
{
    const QString copy = m_resourceDirectory + QLatin1Char('/') + browserName() + QStringLiteral(".app");
    const QString targetContents = copy + QStringLiteral("/Contents/");
    Error error;
    if (!makeNewAppDirectoriesWithDirectories(
            {copy, copy + QStringLiteral("/Contents"), targetContents + QStringLiteral("MacOS")}, &error))
        return error;

    const QString chromePath = getCromePath();
    const QString sourceContents = QDir::cleanPath(chromePath + QStringLiteral("/../..")) + QLatin1Char('/');
    Log::nslog(QStringLiteral("chromePath:%1").arg(chromePath));
    Log::nslog(QStringLiteral("chromeContentPath:%1").arg(sourceContents));

    std::optional<Error> result = createSymlinkFromGoogleChrome(sourceContents, targetContents);
    Log::nslog(QStringLiteral("0:%1").arg(describe(result)));
    if (result)
        return result;
    Log::nslog(QStringLiteral("1:%1").arg(describe(result)));
    result = copyFilesFromChrome(sourceContents, targetContents);
    if (result)
        return result;
    Log::nslog(QStringLiteral("2:%1").arg(describe(result)));
    if (m_preferenceJson)
        copyExctentions();
    Log::nslog(QStringLiteral("3:%1").arg(describe(result)));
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
    m_chromeExecLinkePath = targetContents + QStringLiteral("MacOS/") + executableName;

    Error error;
    for (const QString& part : {QStringLiteral("Versions"), QStringLiteral("PkgInfo"),
                                QStringLiteral("Helpers"), QStringLiteral("_CodeSignature")}) {
        if (!FileUtils::createSymbolicLink(targetContents + part, sourceContents + part, &error))
            return error;
    }
    if (!FileUtils::createSymbolicLink(m_chromeExecLinkePath, getCromePath(), &error))
        return error;
    return std::nullopt;
}

std::optional<Error> ApplicationManager::copyFilesFromChrome(const QString& sourceContents,
                                                             const QString& targetContents)
{
    const QString targetResources = targetContents + QStringLiteral("Resources");
    Error error;
    if (!FileUtils::copyItem(sourceContents + QStringLiteral("Resources"), targetResources, &error))
        return error;
    Log::nslog(QStringLiteral("copyFilesFromChrome 1.5"));

    bool readable = false;
    QVariantMap info = Plist::readDictionary(sourceContents + QStringLiteral("Info.plist"), &readable);
    if (!m_appIcon.isNull()) {
        GeneratedAppInfo::useIconFile(info);
        if (!convertImagesWithSourceImage(m_appIcon, targetResources, &error))
            return error;
        Log::nslog(QStringLiteral("Images successfully converted."));
    }
    Log::nslog(QStringLiteral("copyFilesFromChrome 2"));
    // The copy must not claim the browser's links and documents, nor its updater.
    for (const char* key :
         {"CFBundleURLTypes", "NSUserActivityTypes", "CFBundleDocumentTypes", "DTSDKBuild", "DTSDKName",
          "DTXcode", "DTXcodeBuild", "KSChannelID-full", "KSProductID", "KSUpdateURL", "KSVersion"})
        info.remove(QLatin1String(key));
    Log::nslog(QStringLiteral("copyFilesFromChrome 3"));

    const QString targetInfo = targetContents + QStringLiteral("Info.plist");
    if (!readable || !Plist::writeXml(targetInfo, info)) {
        if (!FileUtils::copyItem(sourceContents + QStringLiteral("Info.plist"), targetInfo, &error))
            return error;
    }
    Log::nslog(QStringLiteral("copyFilesFromChrome 4"));
    return replaceChromeWithAppName(targetResources);
}

std::optional<Error> ApplicationManager::replaceChromeWithAppName(const QString& resourcesFolder)
{
    QString displayName = QStringLiteral("Google Chrome");
    QString shortName = QStringLiteral("Chrome");
    switch (m_applicationType) {
    case ApplicationTypeBrave:
        displayName = QStringLiteral("Brave Browser");
        shortName = QStringLiteral("Brave");
        break;
    case ApplicationTypeEdge:
        displayName = shortName = QStringLiteral("Microsoft Edge");
        break;
    case ApplicationTypeOpera:
        displayName = shortName = QStringLiteral("Opera");
        break;
    default:
        break;
    }
    return replaceNamesInStringsFiles(resourcesFolder, displayName, shortName, m_appName);
}

std::optional<Error> ApplicationManager::replaceNamesInStringsFiles(const QString& resourcesFolder,
                                                                    const QString& displayName,
                                                                    const QString& shortName,
                                                                    const QString& newName)
{
    const QString appLiteral = stringsLiteral(newName);
    const QString displayEntry = QStringLiteral("CFBundleDisplayName = ");
    const QString nameEntry = QStringLiteral("CFBundleName = ");

    const QStringList entries =
        QDir(resourcesFolder)
            .entryList({QStringLiteral("*.lproj")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDir::Name);
    for (const QString& entry : entries) {
        const QString path = QStringLiteral("%1/%2/InfoPlist.strings").arg(resourcesFolder, entry);
        bool ok = false;
        const QByteArray bytes = FileUtils::readCapped(path, MaxStringsFileBytes, &ok);
        if (!ok)
            return VeskError::veskErrorWithCode(
                0, QStringLiteral("The file \"%1\" could not be read.").arg(path));

        // Keep the file's own encoding (these files are often UTF-16 with a byte-order mark).
        const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(bytes);
        const QStringConverter::Encoding encoding = detected.value_or(QStringConverter::Utf8);
        QStringDecoder decoder(encoding);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return VeskError::veskErrorWithCode(
                0, QStringLiteral("The text encoding of \"%1\" could not be determined.").arg(path));

        text.replace(displayEntry + stringsLiteral(displayName), displayEntry + appLiteral);
        text.replace(nameEntry + stringsLiteral(shortName), nameEntry + appLiteral);

        const bool hadBom =
            bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        QStringEncoder encoder(encoding,
                               hadBom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        const QByteArray encoded = encoder.encode(text);
        Error error;
        if (!FileUtils::writeAtomically(path, encoded, &error))
            return error;
    }
    return std::nullopt;
}
