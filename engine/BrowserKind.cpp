#include "BrowserKind.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"

using namespace Qt::StringLiterals;

QString BrowserKindInfo::escapedDisplayName() const
{
    QString escaped = displayName;
    return escaped.replace(QLatin1Char(' '), QLatin1String("\\ "));
}

QString BrowserKindInfo::bundleFolder() const
{
    return BrowserKinds::browsersFolder() + QLatin1Char('/') + displayName + u".app"_s;
}

QString BrowserKindInfo::defaultExecutable() const
{
    return bundleFolder() + u"/Contents/MacOS/"_s + displayName;
}

QString BrowserKindInfo::configuredExecutable() const
{
    const QVariant stored = UserDefaults::standard().object(pathSetting);
    if (stored.metaType().id() != QMetaType::QString)
        return defaultExecutable();
    const QString path = stored.toString();
    // Settings carried over from a Mac name the browser where it lives there; here the
    // bundle-shaped folder stands in for that location.
    const QString macLocation = u"/Applications/"_s + displayName + u".app/Contents/MacOS/"_s + displayName;
    if (path.isEmpty() || path == macLocation)
        return defaultExecutable();
    return path;
}

const QList<BrowserKindInfo>& BrowserKinds::all()
{
    static const QList<BrowserKindInfo> kinds{
        {ApplicationTypeChrome, u"Google Chrome"_s, u"Chrome"_s, u"chrome"_s,
         u"Google Chrome Framework.framework"_s, u"chromePath"_s, u"/opt/google/chrome/chrome"_s,
         u"/.config/google-chrome/"_s, u"Chrome"_s, u"com.google.Chrome"_s,
         u"~/Library/Application\\ Support/Google/Chrome/NativeMessagingHosts"_s},
        {ApplicationTypeCanary, u"Google Chrome Canary"_s, u"Chrome Canary"_s, u"canary"_s,
         u"Google Chrome Framework.framework"_s, u"canaryPath"_s, u"/opt/google/chrome-unstable/chrome"_s,
         u"/.config/google-chrome-unstable/"_s, u"Chrome"_s, u"com.google.Chrome.canary"_s,
         u"~/Library/Application\\ Support/Google/Chrome\\ Canary/NativeMessagingHosts"_s},
        {ApplicationTypeBrave, u"Brave Browser"_s, u"Brave"_s, u"brave"_s,
         u"Brave Browser Framework.framework"_s, u"bravePath"_s, u"/opt/brave.com/brave/brave"_s,
         u"/.config/BraveSoftware/Brave-Browser/"_s, u"Brave"_s, u"com.brave.Browser"_s,
         u"~/Library/Application\\ Support/BraveSoftware/Brave-Browser/NativeMessagingHosts"_s},
        {ApplicationTypeEdge, u"Microsoft Edge"_s, u"Edge"_s, u"edge"_s,
         u"Microsoft Edge Framework.framework"_s, u"edgePath"_s, u"/opt/microsoft/msedge/msedge"_s,
         u"/.config/microsoft-edge/"_s, u"Edge"_s, u"com.microsoft.edgemac"_s,
         u"~/Library/Application\\ Support/Microsoft\\ Edge/NativeMessagingHosts"_s},
        {ApplicationTypeOpera, u"Opera"_s, u"Opera"_s, u"opera"_s, u"Opera Framework.framework"_s,
         u"operaPath"_s, u"/usr/lib/x86_64-linux-gnu/opera/opera"_s, u"/.config/opera/"_s, u"Opera"_s,
         u"com.operasoftware.Opera"_s,
         u"~/Library/Application\\ Support/com.operasoftware.Opera/NativeMessagingHosts"_s},
        {ApplicationTypeChromium, u"Chromium"_s, u"Chromium"_s, u"chromium"_s,
         u"Chromium Framework.framework"_s, u"chromiumPath"_s, u"/usr/lib/chromium/chromium"_s,
         u"/.config/chromium/"_s, u"Chromium"_s, u"org.chromium.Chromium"_s,
         u"~/Library/Application\\ Support/Google/Chrome/NativeMessagingHosts"_s},
    };
    return kinds;
}

const BrowserKindInfo& BrowserKinds::forKind(int kind)
{
    const auto& kinds = all();
    if (kind < 0 || kind >= kinds.size())
        return kinds.first();
    return kinds.at(kind);
}

const BrowserKindInfo& BrowserKinds::forToken(const QString& token)
{
    for (const BrowserKindInfo& info : all())
        if (info.token == token)
            return info;
    return all().first();
}

const BrowserKindInfo* BrowserKinds::forDisplayName(const QString& displayName)
{
    for (const BrowserKindInfo& info : all()) {
        if (info.displayName == displayName)
            return &info;
    }
    return nullptr;
}

QString BrowserKinds::browsersFolder()
{
    return Paths::applicationSupport() + u"/Tessavine/Browsers"_s;
}

QList<int> BrowserKinds::presentInstalledBrowsers()
{
    QList<int> installed;
    for (const BrowserKindInfo& info : all()) {
        Error error;
        if (BrowserBundles::present(browsersFolder(),
                                    {info.displayName, info.bundleIdentifier, {info.linuxBinary}}, &error))
            installed << info.kind;
        else if (!error.localizedDescription.isEmpty())
            Log::nslog(error.localizedDescription);
    }
    return installed;
}
