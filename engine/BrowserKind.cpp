#include "BrowserKind.h"

#include "platform/core/Paths.h"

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

const QList<BrowserKindInfo>& BrowserKinds::all()
{
    static const QList<BrowserKindInfo> kinds{
        {ApplicationTypeChrome, QStringLiteral("Google Chrome"), QStringLiteral("Chrome"), QStringLiteral("chrome"),
         QStringLiteral("Google Chrome Framework.framework"), QStringLiteral("chromePath"),
         QStringLiteral("/opt/google/chrome/chrome"), QStringLiteral("/.config/google-chrome/")},
        {ApplicationTypeCanary, QStringLiteral("Google Chrome Canary"), QStringLiteral("Chrome Canary"),
         QStringLiteral("canary"), QStringLiteral("Google Chrome Framework.framework"), QStringLiteral("canaryPath"),
         QStringLiteral("/opt/google/chrome-unstable/chrome"), QStringLiteral("/.config/google-chrome-unstable/")},
        {ApplicationTypeBrave, QStringLiteral("Brave Browser"), QStringLiteral("Brave"), QStringLiteral("brave"),
         QStringLiteral("Brave Browser Framework.framework"), QStringLiteral("bravePath"),
         QStringLiteral("/opt/brave.com/brave/brave"), QStringLiteral("/.config/BraveSoftware/Brave-Browser/")},
        {ApplicationTypeEdge, QStringLiteral("Microsoft Edge"), QStringLiteral("Edge"), QStringLiteral("edge"),
         QStringLiteral("Microsoft Edge Framework.framework"), QStringLiteral("edgePath"),
         QStringLiteral("/opt/microsoft/msedge/msedge"), QStringLiteral("/.config/microsoft-edge/")},
        {ApplicationTypeOpera, QStringLiteral("Opera"), QStringLiteral("Opera"), QStringLiteral("opera"),
         QStringLiteral("Opera Framework.framework"), QStringLiteral("operaPath"),
         QStringLiteral("/usr/lib/x86_64-linux-gnu/opera/opera"), QStringLiteral("/.config/opera/")},
        {ApplicationTypeChromium, QStringLiteral("Chromium"), QStringLiteral("Chromium"), QStringLiteral("chromium"),
         QStringLiteral("Chromium Framework.framework"), QStringLiteral("chromiumPath"),
         QStringLiteral("/usr/lib/chromium/chromium"), QStringLiteral("/.config/chromium/")},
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

QString BrowserKinds::browsersFolder()
{
    return Paths::applicationSupport() + QStringLiteral("/Tessavine/Browsers");
}
