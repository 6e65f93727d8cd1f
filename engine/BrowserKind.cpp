#include "BrowserKind.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"

QString BrowserKindInfo::escapedDisplayName() const
{
    QString escaped = displayName;
    return escaped.replace(QLatin1Char(' '), QLatin1String("\\ "));
}

QString BrowserKindInfo::bundleFolder() const
{
    return BrowserKinds::browsersFolder() + QLatin1Char('/') + displayName + QStringLiteral(".app");
}

QString BrowserKindInfo::defaultExecutable() const
{
    return bundleFolder() + QStringLiteral("/Contents/MacOS/") + displayName;
}

QString BrowserKindInfo::configuredExecutable() const
{
    const QVariant stored = UserDefaults::standard().object(pathSetting);
    if (stored.metaType().id() != QMetaType::QString)
        return defaultExecutable();
    const QString path = stored.toString();
    // Settings carried over from a Mac name the browser where it lives there; here the
    // bundle-shaped folder stands in for that location.
    const QString macLocation =
        QStringLiteral("/Applications/") + displayName + QStringLiteral(".app/Contents/MacOS/") + displayName;
    if (path.isEmpty() || path == macLocation)
        return defaultExecutable();
    return path;
}

const QList<BrowserKindInfo>& BrowserKinds::all()
{
    static const QList<BrowserKindInfo> kinds{
        {ApplicationTypeChrome, QStringLiteral("Google Chrome"), QStringLiteral("Chrome"),
         QStringLiteral("chrome"), QStringLiteral("Google Chrome Framework.framework"),
         QStringLiteral("chromePath"), QStringLiteral("/opt/google/chrome/chrome"),
         QStringLiteral("/.config/google-chrome/"), QStringLiteral("Chrome"),
         QStringLiteral("com.google.Chrome"),
         QStringLiteral("~/Library/Application\\ Support/Google/Chrome/NativeMessagingHosts")},
        {ApplicationTypeCanary, QStringLiteral("Google Chrome Canary"), QStringLiteral("Chrome Canary"),
         QStringLiteral("canary"), QStringLiteral("Google Chrome Framework.framework"),
         QStringLiteral("canaryPath"), QStringLiteral("/opt/google/chrome-unstable/chrome"),
         QStringLiteral("/.config/google-chrome-unstable/"), QStringLiteral("Chrome"),
         QStringLiteral("com.google.Chrome.canary"),
         QStringLiteral("~/Library/Application\\ Support/Google/Chrome\\ Canary/NativeMessagingHosts")},
        {ApplicationTypeBrave, QStringLiteral("Brave Browser"), QStringLiteral("Brave"),
         QStringLiteral("brave"), QStringLiteral("Brave Browser Framework.framework"),
         QStringLiteral("bravePath"), QStringLiteral("/opt/brave.com/brave/brave"),
         QStringLiteral("/.config/BraveSoftware/Brave-Browser/"), QStringLiteral("Brave"),
         QStringLiteral("com.brave.Browser"),
         QStringLiteral("~/Library/Application\\ Support/BraveSoftware/Brave-Browser/NativeMessagingHosts")},
        {ApplicationTypeEdge, QStringLiteral("Microsoft Edge"), QStringLiteral("Edge"),
         QStringLiteral("edge"), QStringLiteral("Microsoft Edge Framework.framework"),
         QStringLiteral("edgePath"), QStringLiteral("/opt/microsoft/msedge/msedge"),
         QStringLiteral("/.config/microsoft-edge/"), QStringLiteral("Edge"),
         QStringLiteral("com.microsoft.edgemac"),
         QStringLiteral("~/Library/Application\\ Support/Microsoft\\ Edge/NativeMessagingHosts")},
        {ApplicationTypeOpera, QStringLiteral("Opera"), QStringLiteral("Opera"), QStringLiteral("opera"),
         QStringLiteral("Opera Framework.framework"), QStringLiteral("operaPath"),
         QStringLiteral("/usr/lib/x86_64-linux-gnu/opera/opera"), QStringLiteral("/.config/opera/"),
         QStringLiteral("Opera"), QStringLiteral("com.operasoftware.Opera"),
         QStringLiteral("~/Library/Application\\ Support/com.operasoftware.Opera/NativeMessagingHosts")},
        {ApplicationTypeChromium, QStringLiteral("Chromium"), QStringLiteral("Chromium"),
         QStringLiteral("chromium"), QStringLiteral("Chromium Framework.framework"),
         QStringLiteral("chromiumPath"), QStringLiteral("/usr/lib/chromium/chromium"),
         QStringLiteral("/.config/chromium/"), QStringLiteral("Chromium"),
         QStringLiteral("org.chromium.Chromium"),
         QStringLiteral("~/Library/Application\\ Support/Google/Chrome/NativeMessagingHosts")},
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
    return Paths::applicationSupport() + QStringLiteral("/Tessavine/Browsers");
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
