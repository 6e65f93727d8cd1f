#include "HostMessageHandlers.h"

#include "HostJson.h"
#include "HostLog.h"
#include "PropertyWrapperClass.h"

#include "platform/base/WebLink.h"
#include "platform/core/Error.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Workspace.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUtf8StringView>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QByteArray OptionsPrefix = QByteArrayLiteral("{\"options\": ");
constexpr qsizetype MaxWindowIdLength = 64;

bool isValidUtf8(const QByteArray& bytes)
{
    return QUtf8StringView(bytes).isValidUtf8();
}

// The value when the text is exactly one JSON value, so that the reply is one valid object.
std::optional<QJsonValue> singleJsonValue(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError || !wrapped.isArray() || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().first();
}

} // namespace

HostMessageHandlers::HostMessageHandlers(PropertyWrapperClass& propertyWrapper, QString folder,
                                         ReplySender sendReply)
    : m_propertyWrapper(propertyWrapper), m_folder(std::move(folder)), m_sendReply(std::move(sendReply))
{}

void HostMessageHandlers::sendOptions()
{
    PropertyWrapperClass::WorkingScope working(m_propertyWrapper);
    HostLog::write(u"AppPAth: "_s + m_folder);

    bool readable = false;
    const QByteArray bytes = FileUtils::readCapped(m_folder + u"/data.json"_s,
                                                   MaxReplyLength - OptionsPrefix.size() - 1, &readable);
    if (!readable)
        return;
    if (!isValidUtf8(bytes)) {
        HostLog::write(u"Empty json read"_s);
        return;
    }
    const std::optional<QJsonValue> value = singleJsonValue(bytes);
    if (!value)
        return;
    QByteArray options = bytes;
    // Only a hand edit puts a raw tab or the like into a text; the browser refuses such a
    // reply, and the app would then run without its allow list.
    if (!HostJson::isStrict(bytes)) {
        HostLog::write(u"data.json is not strict JSON: its value is sent written out again"_s);
        options = HostJson::qtCompact(*value);
        if (OptionsPrefix.size() + options.size() + 1 > MaxReplyLength)
            return;
    }
    const QString text = QString::fromUtf8(options);
    HostLog::write(text);
    m_sendReply(OptionsPrefix + options + '}');
    HostLog::write(text);
}

void HostMessageHandlers::openURLExternally(const QString& address)
{
    if (m_propertyWrapper.suspend())
        return;
    PropertyWrapperClass::WorkingScope working(m_propertyWrapper);
    HostLog::write(u"Received: "_s + m_folder);

    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return;
    // Tolerant: the browser leaves characters such as "|" in a query as they are.
    const auto link = WebLink::parse(address.toStdString(), WebLink::Parsing::Tolerant);
    if (!link || !WebLink::isWebAddress(*link)) {
        HostLog::write(u"Refused to open a link that is not http or https with a host: "_s + address);
        return;
    }
    Error error;
    if (!Workspace::openURL(url, &error))
        HostLog::write(u"Error: "_s + error.localizedDescription);
}

void HostMessageHandlers::saveRestoreState(const QString& text)
{
    PropertyWrapperClass::WorkingScope working(m_propertyWrapper);
    HostLog::write(u"AppPAth: "_s + m_folder);
    replaceFile(u"restore.json"_s, HostJson::compact(QJsonObject{{u"restore"_s, text}}));
}

void HostMessageHandlers::saveWindowTabs(const QJsonObject& windows)
{
    PropertyWrapperClass::WorkingScope working(m_propertyWrapper);
    if (windows.isEmpty())
        return;
    const QString windowId = windows.constBegin().key();
    HostLog::write(u"AppPAth: "_s + m_folder);
    if (!isSafeWindowId(windowId)) {
        HostLog::write(u"Error: Refused a window id that cannot be part of a file name: "_s + windowId);
        return;
    }
    replaceFile(tabsFileName(windowId), HostJson::compact(QJsonObject{{u"tabs"_s, windows}}));
}

void HostMessageHandlers::removeWindowTabs(const QString& windowId)
{
    PropertyWrapperClass::WorkingScope working(m_propertyWrapper);
    HostLog::write(u"AppPAth: "_s + m_folder);
    if (!isSafeWindowId(windowId)) {
        HostLog::write(u"Error: Refused a window id that cannot be part of a file name: "_s + windowId);
        return;
    }
    removeFile(tabsFileName(windowId));
}

void HostMessageHandlers::beginBatch()
{
    m_batching = true;
}

void HostMessageHandlers::endBatch()
{
    m_batching = false;
    if (m_pendingFiles.empty())
        return;
    PropertyWrapperClass::WorkingScope working(m_propertyWrapper);
    const auto pending = std::exchange(m_pendingFiles, {});
    for (const auto& [name, bytes] : pending)
        applyFileChange(name, bytes);
}

bool HostMessageHandlers::isSafeWindowId(const QString& windowId)
{
    if (windowId.isEmpty() || windowId.size() > MaxWindowIdLength)
        return false;
    for (const QChar c : windowId) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                             (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

QString HostMessageHandlers::tabsFileName(const QString& windowId)
{
    return u"tabs-"_s + windowId + u".json"_s;
}

void HostMessageHandlers::replaceFile(const QString& name, const QByteArray& bytes)
{
    if (m_batching)
        m_pendingFiles[name] = bytes;
    else
        applyFileChange(name, bytes);
}

void HostMessageHandlers::removeFile(const QString& name)
{
    if (m_batching)
        m_pendingFiles[name] = std::nullopt;
    else
        applyFileChange(name, std::nullopt);
}

void HostMessageHandlers::applyFileChange(const QString& name, const std::optional<QByteArray>& bytes)
{
    const QString path = m_folder + QLatin1Char('/') + name;
    if (!bytes) {
        // A missing file is not an error.
        QFile file(path);
        if (FileUtils::itemExists(path) && !file.remove())
            HostLog::write(u"Error: "_s + file.errorString());
        return;
    }
    // Written beside the target and renamed over it, so the launcher never reads a missing
    // or half-written file, even when the host is killed midway. The temporary name starts
    // with a dot, so the launcher's "tabs-*.json" cannot match it. The extension sends tabs
    // on every change; waiting for the disk each time would make the host fall behind.
    Error error;
    if (!FileUtils::writeAtomicallyWithoutSync(path, *bytes, &error))
        HostLog::write(u"Error: "_s + error.localizedDescription);
}
