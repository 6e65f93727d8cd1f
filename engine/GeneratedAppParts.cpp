// The pieces of a generated app that the creation, the rebuild and the in-place edit share.

#include "GeneratedAppParts.h"

#include "AppResourceNames.h"
#include "GeneratedAppInfo.h"
#include "VKWhiteListPatterns.h"
#include "VeskError.h"

#include "platform/core/BuiltBeside.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/gui/IcnsWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int LargeIconSide = 512;
constexpr int MediumIconSide = 256;
constexpr int SmallIconSide = 128;
constexpr int LargestUsableSide = 1024;

// A localized strings file of a browser is a few kilobytes.
constexpr qint64 MaxStringsFileBytes = 1024 * 1024;

const QString NestletIdentifier = u"com.Quenzel.TessavineX.Nestlet"_s;

const QString HostName = u"com.quenzel.tessavine.helper"_s;
const QString ManifestFileName = u"com.quenzel.tessavine.helper.json"_s;

// The template is a few hundred bytes; anything far larger is not ours.
constexpr qint64 MaxManifestTemplateBytes = 64 * 1024;

struct ExtensionFile
{
    const char* source;
    const char* target;
};

// Script sources are stored under another extension in the main bundle, so that nothing
// treats them as the main application's own scripts.
constexpr ExtensionFile ExtensionFiles[] = {
    {"background.000", "background.js"},  {"offscreen.html", "offscreen.html"},
    {"offscreen.js", "offscreen.js"},     {"rules_1.json", "rules_1.json"},
    {"content.000", "content.js"},        {"icon_16x16.png", "icon_16x16.png"},
    {"icon_32x32.png", "icon_32x32.png"}, {"icon_128x128.png", "icon_128x128.png"},
    {"manifest.json", "manifest.json"},   {"options.html", "options.html"},
    {"options.000", "options.js"},        {"shared.000", "shared.js"},
    {"style.css", "style.css"},
};

QString extensionBundlePath()
{
    return MainBundle::resourcePath() + u"/extension.bundle"_s;
}

/// Whether the host part (with its port, if any) is an IPv4 or IPv6 address. Its labels
/// are no domains: dropping the first would name another machine.
bool isIpAddressHost(const QString& host)
{
    if (host.startsWith(QLatin1Char('['))) // an IPv6 address, in brackets in every address
        return true;
    QString name = host;
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        name.truncate(colon);
    static const QRegularExpression dottedQuad(u"^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"_s);
    return dottedQuad.match(name).hasMatch();
}

/// The allow-list rule of one address: schemes removed, then the first label of a host
/// with more than two labels dropped, unless the host is an IP address. Only the host part
/// is split, so dots in a path or query never decide what is dropped; the rest of the
/// address stays attached.
QString ruleForAddress(QString address)
{
    address.remove(u"http://"_s);
    address.remove(u"https://"_s);
    qsizetype hostEnd = address.size();
    for (const QChar separator : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = address.indexOf(separator);
        if (at >= 0 && at < hostEnd)
            hostEnd = at;
    }
    const QString host = address.left(hostEnd);
    const QString rest = address.mid(hostEnd);
    if (isIpAddressHost(host))
        return address;
    QStringList labels = host.split(QLatin1Char('.'));
    if (labels.size() > 2)
        labels.removeFirst();
    return labels.join(QLatin1Char('.')) + rest;
}

/// The text as it stands between the quotes of a JSON string.
QString jsonStringContent(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // ["..."]
    return QString::fromUtf8(json.mid(2, json.size() - 4));
}

/// The manifest that lets the engine start the host: the template with the host's absolute
/// path in place of its name.
void writeNativeMessagingManifest(const QString& profileDirectory, const QString& hostPath)
{
    const QString folder = profileDirectory + u"/NativeMessagingHosts"_s;
    FileUtils::ensureDirectory(folder);
    const std::optional<QByteArray> manifest = GeneratedAppParts::nativeMessagingManifest(hostPath);
    if (!manifest)
        return;
    FileUtils::writeAtomically(folder + QLatin1Char('/') + ManifestFileName, *manifest);
}

/// A file of the main bundle copied as a file (a link is followed, as the resources may be
/// links), with its permission bits. In the kernel and not synced: Qt's QFile::copy syncs every
/// file, and a new bundle is made durable once, whole (FileUtils::UnsyncedWrites).
bool copyFileContents(const QString& source, const QString& destination)
{
    const QString file = QFileInfo(source).canonicalFilePath();
    return !file.isEmpty() && FileUtils::copyItem(file, destination);
}

void installHost(const QString& hostPath, bool replace)
{
    if (replace)
        QFile::remove(hostPath);
    if (FileUtils::itemExists(hostPath))
        return;
    if (!copyFileContents(MainBundle::resourcePath() + QLatin1Char('/') + AppResourceNames::MessagingHost,
                          hostPath))
        return;
    QFile::setPermissions(hostPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther);
}

/// The JSON value of a property-list-like value; false for what JSON cannot hold.
bool toJson(const QVariant& value, QJsonValue* out, QString* problem)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QJsonValue member;
            if (!toJson(it.value(), &member, problem))
                return false;
            object.insert(it.key(), member);
        }
        *out = object;
        return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            QJsonValue member;
            if (!toJson(element, &member, problem))
                return false;
            array.append(member);
        }
        *out = array;
        return true;
    }
    case QMetaType::QString:
        *out = value.toString();
        return true;
    case QMetaType::Bool:
        *out = value.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        *out = value.toLongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        if (!std::isfinite(value.toDouble())) {
            *problem = u"Invalid number value (non-finite) in JSON write"_s;
            return false;
        }
        *out = value.toDouble();
        return true;
    case QMetaType::Nullptr:
        *out = QJsonValue::Null;
        return true;
    default:
        *problem = u"Invalid type in JSON write (%1)"_s.arg(
            value.isValid() ? QString::fromLatin1(value.metaType().name()) : u"invalid"_s);
        return false;
    }
}

Error iconError()
{
    return VeskError::veskErrorWithCode(
        VeskError::IconCreation, QCoreApplication::translate("ApplicationManager", "Error creating icon."));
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

QList<QImage> GeneratedAppParts::iconBitmaps(const Image& image)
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

bool GeneratedAppParts::writeIconFile(const Image& image, const QString& destinationDirectory, Error* error)
{
    return writeIconFile(iconBitmaps(image), destinationDirectory, error);
}

bool GeneratedAppParts::writeIconFile(const QList<QImage>& images, const QString& destinationDirectory,
                                      Error* error)
{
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

std::optional<Error> GeneratedAppParts::replaceNamesInStringsFiles(const QString& resourcesFolder,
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

QVariantMap GeneratedAppParts::fixedInfoPlistKeys()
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

bool GeneratedAppParts::copyWrapperFiles(const QString& executablePath, const QString& resourceDirectory,
                                         Error* error)
{
    const QString source = MainBundle::resourcePath() + QLatin1Char('/');
    const QString target = resourceDirectory + QLatin1Char('/');
    // A piece already in place is kept; one that could not be copied (a full disk leaves half
    // a helper) is reported, the first with its reason.
    bool reported = false;
    const auto copy = [&](const QString& from, const QString& to) {
        Error failure;
        if (FileUtils::itemExists(to) || FileUtils::copyItem(from, to, &failure))
            return true;
        if (!reported)
            setError(error, failure);
        reported = true;
        return false;
    };
    bool complete = copy(source + u"Launcher.app/Contents/MacOS/Launcher"_s, executablePath);
    for (const QString& name : AppResourceNames::wrapperFiles()) {
        // The menu file travels inside the launcher's own bundle; the others lie beside it.
        const QString from = name == AppResourceNames::MainMenu
                                 ? QString(source + u"Launcher.app/Contents/Resources/"_s + name)
                                 : QString(source + name);
        complete = copy(from, target + name) && complete;
    }
    return complete;
}

// Every failure is only logged: the app works without it.
void GeneratedAppParts::brandNestlet(const QString& nestlet)
{
    const QString infoPath = GeneratedAppInfo::path(nestlet);
    bool ok = false;
    QVariantMap info = GeneratedAppInfo::read(nestlet, &ok);
    if (!ok) {
        Log::nslog(u"Warning: Could not load Nestlet Info.plist"_s);
        return;
    }
    info.insert(u"CFBundleIdentifier"_s, NestletIdentifier);
    if (!Plist::writeXml(infoPath, info)) {
        Log::nslog(u"Warning: Failed to write Nestlet Info.plist"_s);
        return;
    }
    Log::nslog(u"Nestlet bundle ID set to: %1"_s.arg(NestletIdentifier));
    const ToolResult signing =
        ToolRunner::run(u"/usr/bin/codesign"_s, {u"--force"_s, u"--deep"_s, u"--sign"_s, u"-"_s, nestlet});
    if (signing.exitCode != 0)
        Log::nslog(u"Warning: Nestlet signing failed with status %1"_s.arg(signing.exitCode));
    else
        Log::nslog(u"Nestlet signed successfully."_s);
}

bool GeneratedAppParts::installNestlet(const QString& resourceDirectory, Error* error)
{
    const QString mainResources = MainBundle::resourcePath();
    if (mainResources.isEmpty()) {
        Log::nslog(u"Resource URL Invalid"_s);
        return false;
    }
    if (resourceDirectory.isEmpty()) {
        Log::nslog(u"Destination URL Invalid"_s);
        return false;
    }
    const QString nestlet = resourceDirectory + QLatin1Char('/') + AppResourceNames::Nestlet;
    // A copy that a killed writer left half made goes first.
    BuiltBeside::removeAbandonedBuilds(resourceDirectory, AppResourceNames::Nestlet);
    const QString incoming = BuiltBeside::placeFor(nestlet, BuiltBeside::Purpose::Building);
    if (!FileUtils::copyItem(mainResources + QLatin1Char('/') + AppResourceNames::Nestlet, incoming, error)) {
        FileUtils::removeItem(incoming);
        Log::nslog(u"Resource URL Invalid"_s);
        return false;
    }
    // Nothing may be there yet (a new app); only a failed swap counts.
    FileUtils::removeItem(nestlet);
    if (!FileUtils::moveItem(incoming, nestlet, error)) {
        FileUtils::removeItem(incoming);
        Log::nslog(u"Resource URL Invalid"_s);
        return false;
    }
    Log::nslog(u"Nestlet copied successfully."_s);
    brandNestlet(nestlet);
    return true;
}

QVariantMap GeneratedAppParts::whiteListOptionsForAddresses(const QStringList& addresses, bool allowRules)
{
    QStringList rules;
    for (const QString& address : std::as_const(addresses))
        rules << ruleForAddress(address);
    QStringList ruleList = rules;
    const QMap<QString, QStringList> patterns = VKWhiteListPatterns::patterns();
    for (const QString& rule : std::as_const(rules))
        ruleList << patterns.value(rule);

    return {
        {u"allow_rules"_s, allowRules}, {u"allow_all"_s, !allowRules}, {u"allow_subdomains"_s, true},
        {u"allow_from_list"_s, 0},      {u"rule_list"_s, ruleList},
    };
}

QString GeneratedAppParts::jsonStringWithData(const QVariant& object)
{
    const int type = object.metaType().id();
    QString problem = u"Invalid top-level type in JSON write"_s;
    QJsonValue json;
    if ((type == QMetaType::QVariantMap || type == QMetaType::QVariantList ||
         type == QMetaType::QStringList) &&
        toJson(object, &json, &problem)) {
        const QJsonDocument document =
            json.isObject() ? QJsonDocument(json.toObject()) : QJsonDocument(json.toArray());
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    }
    Log::nslog(u"%1: error: %2"_s.arg(u"-[ApplicationManager jsonStringWithData:]"_s, problem));
    return u"[]"_s;
}

void GeneratedAppParts::writeExtensionFiles(const QString& resourceDirectory, const QString& profileDirectory,
                                            const QVariantMap& whiteListOptions,
                                            const QString& hostPathInManifest)
{
    const QString extensionFolder = resourceDirectory + QLatin1Char('/') + AppResourceNames::Extension;
    FileUtils::ensureDirectory(extensionFolder);
    const QString sourceFolder = extensionBundlePath() + QLatin1Char('/') + AppResourceNames::Extension;
    for (const ExtensionFile& file : ExtensionFiles) {
        const QString target = extensionFolder + QLatin1Char('/') + QLatin1String(file.target);
        if (!FileUtils::itemExists(target))
            copyFileContents(sourceFolder + QLatin1Char('/') + QLatin1String(file.source), target);
    }
    FileUtils::writeAtomically(extensionFolder + u"/nativeHost.js"_s,
                               u"export var nativeHost = '%1';"_s.arg(HostName).toUtf8());

    installNativeMessaging(profileDirectory, resourceDirectory, false, hostPathInManifest);
    FileUtils::writeAtomically(resourceDirectory + u"/data.json"_s,
                               jsonStringWithData(whiteListOptions).toUtf8());
}

void GeneratedAppParts::installNativeMessaging(const QString& profileDirectory,
                                               const QString& resourceDirectory, bool replaceHost,
                                               const QString& hostPathInManifest)
{
    const QString hostPath = nativeMessagingHostPath(resourceDirectory);
    writeNativeMessagingManifest(profileDirectory,
                                 hostPathInManifest.isEmpty() ? hostPath : hostPathInManifest);
    installHost(hostPath, replaceHost);
}

QString GeneratedAppParts::nativeMessagingHostPath(const QString& resourceDirectory)
{
    return resourceDirectory + QLatin1Char('/') + AppResourceNames::MessagingHost;
}

void GeneratedAppParts::clearQuarantine(const QString& path)
{
    ToolRunner::run(u"/usr/bin/xattr"_s, {u"-rd"_s, u"com.apple.quarantine"_s, path});
}

void GeneratedAppParts::installCheckIn(const QString& folder)
{
    const QString& name = AppResourceNames::CheckIn;
    const QString source = MainBundle::resourcePath() + QLatin1Char('/') + name;
    if (!FileUtils::itemExists(source))
        return;
    const QString destination = folder + QLatin1Char('/') + name;
    // A missing earlier copy is no failure.
    FileUtils::removeItem(destination);
    FileUtils::copyItem(source, destination);
}

QString GeneratedAppParts::wrapperFileSource(const QString& name)
{
    // The menu file travels inside the launcher's own bundle; the others lie beside it.
    const QString source = MainBundle::resourcePath() + QLatin1Char('/');
    const QString path = name == AppResourceNames::MainMenu
                             ? QString(source + u"Launcher.app/Contents/Resources/"_s + name)
                             : QString(source + name);
    return QFileInfo(path).canonicalFilePath();
}

QString GeneratedAppParts::launcherProgramSource()
{
    return QFileInfo(MainBundle::resourcePath() + u"/Launcher.app/Contents/MacOS/Launcher"_s)
        .canonicalFilePath();
}

bool GeneratedAppParts::writeExtensionFolder(const QString& extensionFolder, Error* error)
{
    if (!FileUtils::ensureDirectory(extensionFolder)) {
        setError(error, {u"com.vesk"_s, 0, u"Could not make \"%1\"."_s.arg(extensionFolder)});
        return false;
    }
    const QString sourceFolder = extensionBundlePath() + QLatin1Char('/') + AppResourceNames::Extension;
    for (const ExtensionFile& file : ExtensionFiles) {
        const QString source =
            QFileInfo(sourceFolder + QLatin1Char('/') + QLatin1String(file.source)).canonicalFilePath();
        const QString target = extensionFolder + QLatin1Char('/') + QLatin1String(file.target);
        if (source.isEmpty()) {
            setError(error, {u"com.vesk"_s, 0, u"The extension file \"%1\" is missing."_s.arg(file.source)});
            return false;
        }
        if (!FileUtils::copyItem(source, target, error))
            return false;
    }
    return FileUtils::writeAtomically(extensionFolder + u"/nativeHost.js"_s,
                                      u"export var nativeHost = '%1';"_s.arg(HostName).toUtf8(), error);
}

std::optional<QByteArray> GeneratedAppParts::nativeMessagingManifest(const QString& hostPath)
{
    bool ok = false;
    const QByteArray bytes = FileUtils::readCapped(
        extensionBundlePath() + QLatin1Char('/') + ManifestFileName, MaxManifestTemplateBytes, &ok);
    if (!ok)
        return std::nullopt;
    QString manifest = QString::fromUtf8(bytes);
    // The path lands inside a JSON string: a quote or backslash in a folder name must not
    // break the document.
    manifest.replace(AppResourceNames::MessagingHost, jsonStringContent(hostPath));
    return manifest.toUtf8();
}

QString GeneratedAppParts::nativeMessagingManifestName()
{
    return ManifestFileName;
}
