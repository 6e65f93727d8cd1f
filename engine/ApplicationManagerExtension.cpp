// The app's own browser extension, its allow-list options and the native-messaging host.

#include "ApplicationManager.h"

#include "VKWhiteListPatterns.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString HostName = u"com.quenzel.tessavine.helper"_s;
const QString ManifestFileName = u"com.quenzel.tessavine.helper.json"_s;
const QString HostExecutableName = u"tessavinemessaginghost"_s;
const QString ExtensionFolderName = u"Tessavine_Extension"_s;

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

/// The allow-list rule of one address: schemes removed, then the first label of a host
/// with more than two labels dropped. Only the host part is split, so dots in a path or
/// query never decide what is dropped; the rest of the address stays attached.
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
    bool ok = false;
    const QByteArray bytes = FileUtils::readCapped(
        extensionBundlePath() + QLatin1Char('/') + ManifestFileName, MaxManifestTemplateBytes, &ok);
    if (!ok)
        return;
    QString manifest = QString::fromUtf8(bytes);
    // The path lands inside a JSON string: a quote or backslash in a folder name must not
    // break the document.
    manifest.replace(HostExecutableName, jsonStringContent(hostPath));
    FileUtils::writeAtomically(folder + QLatin1Char('/') + ManifestFileName, manifest.toUtf8());
}

void installHost(const QString& hostPath, bool replace)
{
    if (replace)
        QFile::remove(hostPath);
    if (FileUtils::itemExists(hostPath))
        return;
    if (!QFile::copy(MainBundle::resourcePath() + QLatin1Char('/') + HostExecutableName, hostPath))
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

} // namespace

QVariantMap ApplicationManager::getWhiteListOptions() const
{
    QStringList addresses;
    if (m_needTab && !m_tabsList->isEmpty()) {
        for (const VKTabModelPtr& tab : std::as_const(*m_tabsList))
            addresses << tab->tabUrlString();
    } else {
        addresses << m_appURL;
    }
    return whiteListOptionsForAddresses(addresses, m_isWhitelistingEnabled);
}

QVariantMap ApplicationManager::whiteListOptionsForAddresses(const QStringList& addresses, bool allowRules)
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

QString ApplicationManager::jsonStringWithData(const QVariant& object)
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

void ApplicationManager::copyExtension(const QString& identifier)
{
    Q_UNUSED(identifier)
    writeExtensionFiles(m_resourceDirectory, m_profileDirectory, getWhiteListOptions());
}

void ApplicationManager::writeExtensionFiles(const QString& resourceDirectory,
                                             const QString& profileDirectory,
                                             const QVariantMap& whiteListOptions)
{
    const QString extensionFolder = resourceDirectory + QLatin1Char('/') + ExtensionFolderName;
    FileUtils::ensureDirectory(extensionFolder);
    const QString sourceFolder = extensionBundlePath() + QLatin1Char('/') + ExtensionFolderName;
    for (const ExtensionFile& file : ExtensionFiles) {
        const QString target = extensionFolder + QLatin1Char('/') + QLatin1String(file.target);
        if (!FileUtils::itemExists(target))
            QFile::copy(sourceFolder + QLatin1Char('/') + QLatin1String(file.source), target);
    }
    FileUtils::writeAtomically(extensionFolder + u"/nativeHost.js"_s,
                               u"export var nativeHost = '%1';"_s.arg(HostName).toUtf8());

    installNativeMessaging(profileDirectory, resourceDirectory, false);
    FileUtils::writeAtomically(resourceDirectory + u"/data.json"_s,
                               jsonStringWithData(whiteListOptions).toUtf8());
}

void ApplicationManager::installNativeMessaging(const QString& profileDirectory,
                                                const QString& resourceDirectory, bool replaceHost)
{
    const QString hostPath = resourceDirectory + QLatin1Char('/') + HostExecutableName;
    writeNativeMessagingManifest(profileDirectory, hostPath);
    installHost(hostPath, replaceHost);
}

void ApplicationManager::configureNativeMessaging()
{
    const QString hostPath = m_resourceDirectory + QLatin1Char('/') + HostExecutableName;
    installNativeMessaging(m_profileDirectory, m_resourceDirectory, false);
    Log::nslog(u"📡 Native messaging configured: manifest at %1, binary at %2"_s.arg(
        m_profileDirectory + u"/NativeMessagingHosts"_s, hostPath));
}
