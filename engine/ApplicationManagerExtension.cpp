// The app's own browser extension, its allow-list options and the native-messaging host.

#include "ApplicationManager.h"

#include "GeneratedAppParts.h"

#include "platform/core/Log.h"

using namespace Qt::StringLiterals;

// Gathers the addresses an app may open and passes them, with the app's folders, to the helpers
// that write its extension and native-messaging files. Methods without an address or profile
// argument use the values in m_app; the others let the launcher step supply its own.
QVariantMap ApplicationManager::getWhiteListOptions() const
{
    return whiteListOptionsFor(m_app.appURL);
}

QVariantMap ApplicationManager::whiteListOptionsFor(const QString& appURL) const
{
    QStringList addresses;
    // Tabs replace the app's address: two tabs give exactly their two addresses. Tab mode with an
    // empty list falls back to appURL, so the list has at least one entry.
    if (m_app.needTab && !m_app.tabsList->isEmpty()) {
        for (const VKTabModelPtr& tab : std::as_const(*m_app.tabsList))
            addresses << tab->tabUrlString();
    } else {
        addresses << appURL;
    }
    return GeneratedAppParts::whiteListOptionsForAddresses(addresses, m_app.isWhitelistingEnabled);
}

QString ApplicationManager::jsonStringWithData(const QVariant& object)
{
    return GeneratedAppParts::jsonStringWithData(object);
}

void ApplicationManager::copyExtension(const QString& identifier)
{
    Q_UNUSED(identifier)
    GeneratedAppParts::writeExtensionFiles(
        m_app.resourceDirectory, m_app.profileDirectory, getWhiteListOptions(),
        finalPathOf(GeneratedAppParts::nativeMessagingHostPath(m_app.resourceDirectory)));
}

void ApplicationManager::configureNativeMessaging()
{
    configureNativeMessagingIn(m_app.profileDirectory);
}

void ApplicationManager::configureNativeMessagingIn(const QString& profileDirectory)
{
    // The host's final path is passed beside the current resource directory because the bundle may
    // be built elsewhere and moved afterwards.
    GeneratedAppParts::installNativeMessaging(
        profileDirectory, m_app.resourceDirectory, false,
        finalPathOf(GeneratedAppParts::nativeMessagingHostPath(m_app.resourceDirectory)));
    Log::nslog(u"📡 Native messaging configured: manifest at %1, binary at %2"_s.arg(
        profileDirectory + u"/NativeMessagingHosts"_s,
        GeneratedAppParts::nativeMessagingHostPath(m_app.resourceDirectory)));
}
