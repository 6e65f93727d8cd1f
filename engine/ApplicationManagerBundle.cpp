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

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringConverter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

bool ApplicationManager::makeNewAppDirectoriesWithDirectories(const QStringList& directories, Error* error)
{
    for (const QString& path : directories) {
        if (FileUtils::itemExists(path)) {
            Log::nslog(u"File already exists at that path."_s);
            setError(error, VeskError::veskErrorWithCode(
                                VeskError::ApplicationExists,
                                QCoreApplication::translate("ApplicationManager",
                                                            "Application already exists with that name.")));
            return false;
        }
        if (!QDir().mkpath(path)) {
            const int code = errno;
            Log::nslog(u"Error creating new directory:%1"_s.arg(path));
            setError(error, VeskError::veskErrorWithCode(
                                code, QCoreApplication::translate(
                                          "ApplicationManager", "The folder \"%1\" could not be created: %2")
                                          .arg(QFileInfo(path).fileName(),
                                               QString::fromLocal8Bit(std::strerror(code)))));
            return false;
        }
        Log::nslog(u"New directory created successfully."_s);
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
    return VeskError::veskErrorWithCode(
        VeskError::IconCreation, QCoreApplication::translate("ApplicationManager", "Error creating icon."));
}

QString describe(const std::optional<Error>& error)
{
    return error ? error->localizedDescription : u"(null)"_s;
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
    escaped.replace(QLatin1Char('\\'), u"\\\\"_s);
    escaped.replace(QLatin1Char('"'), u"\\\""_s);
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
        Log::nslog(u"Error creating icon."_s);
        setError(error, iconError());
        return false;
    }
    if (!IcnsWriter::write(destinationDirectory + u"/icon.icns"_s, images)) {
        Log::nslog(u"Error writing to icon.icns."_s);
        setError(error, iconError());
        return false;
    }
    Log::nslog(u"icon.icns created successfully."_s);
    return true;
}

QString ApplicationManager::imageData(const Image& image) const
{
    return QString::fromLatin1(image.tiffRepresentation().toBase64());
}

QVariantMap ApplicationManager::fixedInfoPlistKeys()
{
    return {
        {u"CFBundleInfoDictionaryVersion"_s, u"6"_s},
        {u"CFBundlePackageType"_s, u"APPL"_s},
        {u"NSHighResolutionCapable"_s, true},
        {u"NSSupportsAutomaticTermination"_s, true},
        {u"NSSupportsSuddenTermination"_s, true},
        {u"CFBundleVersion"_s, u"1"_s},
        {u"LSMinimumSystemVersion"_s, u"10.10"_s},
        {u"CFBundleDisplayName"_s, u"TessavineAppLauncher"_s},
        {u"CFBundleSignature"_s, u"????"_s},
        {u"DTCompiler"_s, u"com.apple.compilers.llvm.clang.1_0"_s},
        {u"NSAppleScriptEnabled"_s, true},
        {u"GPUEjectPolicy"_s, u"wait"_s},
        {u"LSEnvironment"_s, QVariantMap{{u"MallocNanoZone"_s, u"0"_s}}},
        {u"NSUserNotificationAlertStyle"_s, u"banner"_s},
        {u"LSUIElement"_s, true},
        {u"NSPrincipalClass"_s, u"NSApplication"_s},
        {u"LSFileQuarantineEnabled"_s, true},
    };
}

bool ApplicationManager::createPlistFileWithDestinationDirectory(const QString& contentsDirectory,
                                                                 const QString& appName,
                                                                 bool registerAsBrowser, Error* error)
{
    QVariantMap info = fixedInfoPlistKeys();
    GeneratedAppInfo::useIconFile(info);
    info.insert(u"CFBundleExecutable"_s, appName);
    info.insert(u"CFBundleShortVersionString"_s, MainBundle::shortVersionString());
    info.insert(u"CFBundleName"_s, appName);
    // The identifier follows the generator's current app, as the rebuild and the editors expect.
    info.insert(u"CFBundleIdentifier"_s, GeneratedAppInfo::identifierForAppName(m_appName));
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
    const QString copy = m_resourceDirectory + QLatin1Char('/') + browserName() + u".app"_s;
    const QString targetContents = copy + u"/Contents/"_s;
    Error error;
    if (!makeNewAppDirectoriesWithDirectories({copy, copy + u"/Contents"_s, targetContents + u"MacOS"_s},
                                              &error))
        return error;

    const QString chromePath = getCromePath();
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
    if (m_preferenceJson)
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
    m_chromeExecLinkePath = targetContents + u"MacOS/"_s + executableName;

    Error error;
    for (const QString& part : {u"Versions"_s, u"PkgInfo"_s, u"Helpers"_s, u"_CodeSignature"_s}) {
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
    const QString targetResources = targetContents + u"Resources"_s;
    Error error;
    if (!FileUtils::copyItem(sourceContents + u"Resources"_s, targetResources, &error))
        return error;
    Log::nslog(u"copyFilesFromChrome 1.5"_s);

    bool readable = false;
    QVariantMap info = Plist::readDictionary(sourceContents + u"Info.plist"_s, &readable);
    if (!m_appIcon.isNull()) {
        GeneratedAppInfo::useIconFile(info);
        if (!convertImagesWithSourceImage(m_appIcon, targetResources, &error))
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
    if (!readable || !Plist::writeXml(targetInfo, info)) {
        if (!FileUtils::copyItem(sourceContents + u"Info.plist"_s, targetInfo, &error))
            return error;
    }
    Log::nslog(u"copyFilesFromChrome 4"_s);
    return replaceChromeWithAppName(targetResources);
}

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
    return replaceNamesInStringsFiles(resourcesFolder, displayName, shortName, m_appName);
}

std::optional<Error> ApplicationManager::replaceNamesInStringsFiles(const QString& resourcesFolder,
                                                                    const QString& displayName,
                                                                    const QString& shortName,
                                                                    const QString& newName)
{
    const QString appLiteral = stringsLiteral(newName);
    const QString displayEntry = u"CFBundleDisplayName = "_s;
    const QString nameEntry = u"CFBundleName = "_s;

    const QStringList entries =
        QDir(resourcesFolder)
            .entryList({u"*.lproj"_s}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString path = u"%1/%2/InfoPlist.strings"_s.arg(resourcesFolder, entry);
        bool ok = false;
        const QByteArray bytes = FileUtils::readCapped(path, MaxStringsFileBytes, &ok);
        if (!ok)
            return VeskError::veskErrorWithCode(0, u"The file \"%1\" could not be read."_s.arg(path));

        // Keep the file's own encoding (these files are often UTF-16 with a byte-order mark).
        const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(bytes);
        const QStringConverter::Encoding encoding = detected.value_or(QStringConverter::Utf8);
        QStringDecoder decoder(encoding);
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return VeskError::veskErrorWithCode(
                0, u"The text encoding of \"%1\" could not be determined."_s.arg(path));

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
