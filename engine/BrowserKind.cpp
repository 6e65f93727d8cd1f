/*
 * Describes the supported browsers in one fixed table and derives paths, settings and download
 * pages from its entries. Callers get an entry by kind, token or display name, then ask it for its
 * executable or its page; the two text and number lookups differ in how they treat an unknown
 * value. User settings can override the executable, and a replaceable map can stand in for the
 * download pages. The table is built on first use and not changed afterwards, so references and
 * pointers to its entries stay valid while the program runs.
 */
#include "BrowserKind.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"

#include <QCoreApplication>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QMap<int, QString>& downloadPagesForTesting()
{
    // One map for the whole process, handed out by reference: setDownloadPagesForTesting() writes
    // to the same object that downloadPage() reads, and its content stays until it is set again.
    static QMap<int, QString> pages;
    return pages;
}

} // namespace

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
    // The binary carries the bundle's own name, as on a Mac: for Chromium the path ends in
    // Chromium.app/Contents/MacOS/Chromium.
    return bundleFolder() + u"/Contents/MacOS/"_s + displayName;
}

QString BrowserKindInfo::configuredExecutable() const
{
    const QVariant stored = UserDefaults::standard().object(pathSetting);
    // An unset value and one of another type both mean that nothing usable was chosen.
    if (stored.metaType().id() != QMetaType::QString)
        return defaultExecutable();
    const QString path = stored.toString();
    // Settings carried over from a Mac name the browser where it lives there; here the
    // bundle-shaped folder stands in for that location.
    const QString macLocation = u"/Applications/"_s + displayName + u".app/Contents/MacOS/"_s + displayName;
    // For Chromium, "/Applications/Chromium.app/Contents/MacOS/Chromium" gives the default. The
    // comparison is exact, so a path that differs in any way is returned as it stands, with no
    // check that the file exists.
    if (path.isEmpty() || path == macLocation)
        return defaultExecutable();
    return path;
}

QString BrowserKindInfo::downloadPage() const
{
    const QMap<int, QString>& replaced = downloadPagesForTesting();
    // One replacement switches off the built-in settings for all kinds: a kind without an entry in
    // the map then gets an empty text and so no page.
    const QString page = replaced.isEmpty() ? downloadPageSetting : replaced.value(kind);
    // The pages are build settings; anything but a well-formed https address opens nothing.
    // A tolerant reading would mend a malformed one into an address nobody chose.
    const QUrl url(page, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return {};
    return page;
}

bool BrowserKindInfo::openDownloadPage() const
{
    const QString page = downloadPage();
    // False covers both a missing page and a failed opening; only the second is logged.
    if (page.isEmpty())
        return false;
    Error error;
    if (!Workspace::openURL(QUrl(page, QUrl::StrictMode), &error)) {
        Log::nslog(
            u"Could not open the download page of %1: %2"_s.arg(displayName, error.localizedDescription));
        return false;
    }
    return true;
}

const QList<BrowserKindInfo>& BrowserKinds::all()
{
    // forKind() uses the kind as a position in this list, so the order has to follow the
    // ApplicationType values; an entry put in the wrong place would give callers another browser's
    // paths. The profile folders need their slash at both ends, because they are joined to the
    // home folder and to file names without one.
    static const QList<BrowserKindInfo> kinds{
        {
            .kind = ApplicationTypeChrome,
            .displayName = u"Google Chrome"_s,
            .shortName = u"Chrome"_s,
            .token = u"chrome"_s,
            .frameworkFolder = u"Google Chrome Framework.framework"_s,
            .pathSetting = u"chromePath"_s,
            .linuxBinary = u"/opt/google/chrome/chrome"_s,
            .profileDataFolder = u"/.config/google-chrome/"_s,
            .engineShortName = u"Chrome"_s,
            .bundleIdentifier = u"com.google.Chrome"_s,
            .manifestFolderInScript = u"~/Library/Application\\ Support/Google/Chrome/NativeMessagingHosts"_s,
            .downloadPageSetting = QString::fromUtf8(TESSAVINE_DOWNLOAD_PAGE_CHROME),
            .ignoresOwnExtension = true,
        },
        {
            .kind = ApplicationTypeCanary,
            .displayName = u"Google Chrome Canary"_s,
            .shortName = u"Chrome Canary"_s,
            .token = u"canary"_s,
            .frameworkFolder = u"Google Chrome Framework.framework"_s,
            .pathSetting = u"canaryPath"_s,
            .linuxBinary = u"/opt/google/chrome-unstable/chrome"_s,
            .profileDataFolder = u"/.config/google-chrome-unstable/"_s,
            .engineShortName = u"Chrome"_s,
            .bundleIdentifier = u"com.google.Chrome.canary"_s,
            .manifestFolderInScript =
                u"~/Library/Application\\ Support/Google/Chrome\\ Canary/NativeMessagingHosts"_s,
            .downloadPageSetting = QString::fromUtf8(TESSAVINE_DOWNLOAD_PAGE_CANARY),
            .ignoresOwnExtension = true,
        },
        {
            .kind = ApplicationTypeBrave,
            .displayName = u"Brave Browser"_s,
            .shortName = u"Brave"_s,
            .token = u"brave"_s,
            .frameworkFolder = u"Brave Browser Framework.framework"_s,
            .pathSetting = u"bravePath"_s,
            .linuxBinary = u"/opt/brave.com/brave/brave"_s,
            .profileDataFolder = u"/.config/BraveSoftware/Brave-Browser/"_s,
            .engineShortName = u"Brave"_s,
            .bundleIdentifier = u"com.brave.Browser"_s,
            .manifestFolderInScript =
                u"~/Library/Application\\ Support/BraveSoftware/Brave-Browser/NativeMessagingHosts"_s,
            .downloadPageSetting = QString::fromUtf8(TESSAVINE_DOWNLOAD_PAGE_BRAVE),
        },
        {
            .kind = ApplicationTypeEdge,
            .displayName = u"Microsoft Edge"_s,
            .shortName = u"Edge"_s,
            .token = u"edge"_s,
            .frameworkFolder = u"Microsoft Edge Framework.framework"_s,
            .pathSetting = u"edgePath"_s,
            .linuxBinary = u"/opt/microsoft/msedge/msedge"_s,
            .profileDataFolder = u"/.config/microsoft-edge/"_s,
            .engineShortName = u"Edge"_s,
            .bundleIdentifier = u"com.microsoft.edgemac"_s,
            .manifestFolderInScript =
                u"~/Library/Application\\ Support/Microsoft\\ Edge/NativeMessagingHosts"_s,
            .downloadPageSetting = QString::fromUtf8(TESSAVINE_DOWNLOAD_PAGE_EDGE),
        },
        {
            .kind = ApplicationTypeOpera,
            .displayName = u"Opera"_s,
            .shortName = u"Opera"_s,
            .token = u"opera"_s,
            .frameworkFolder = u"Opera Framework.framework"_s,
            .pathSetting = u"operaPath"_s,
            .linuxBinary = u"/usr/lib/x86_64-linux-gnu/opera/opera"_s,
            .profileDataFolder = u"/.config/opera/"_s,
            .engineShortName = u"Opera"_s,
            .bundleIdentifier = u"com.operasoftware.Opera"_s,
            .manifestFolderInScript =
                u"~/Library/Application\\ Support/com.operasoftware.Opera/NativeMessagingHosts"_s,
            .downloadPageSetting = QString::fromUtf8(TESSAVINE_DOWNLOAD_PAGE_OPERA),
        },
        {
            .kind = ApplicationTypeChromium,
            .displayName = u"Chromium"_s,
            .shortName = u"Chromium"_s,
            .token = u"chromium"_s,
            .frameworkFolder = u"Chromium Framework.framework"_s,
            .pathSetting = u"chromiumPath"_s,
            .linuxBinary = u"/usr/lib/chromium/chromium"_s,
            .profileDataFolder = u"/.config/chromium/"_s,
            .engineShortName = u"Chromium"_s,
            .bundleIdentifier = u"org.chromium.Chromium"_s,
            .manifestFolderInScript = u"~/Library/Application\\ Support/Google/Chrome/NativeMessagingHosts"_s,
            .downloadPageSetting = QString::fromUtf8(TESSAVINE_DOWNLOAD_PAGE_CHROMIUM),
        },
    };
    return kinds;
}

const BrowserKindInfo& BrowserKinds::forKind(int kind)
{
    const auto& kinds = all();
    // A number outside the table, such as -1 or 6, gives the first entry, Chrome, so callers have
    // no missing case to handle but also cannot see that the kind was unknown.
    if (kind < 0 || kind >= kinds.size())
        return kinds.first();
    return kinds.at(kind);
}

const BrowserKindInfo& BrowserKinds::forToken(const QString& token)
{
    // The match is exact, including case: "Brave" is not "brave" and falls back to Chrome like any
    // unknown token.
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
    // Unlike the two lookups above there is no fallback, so callers have to test for null before
    // using the entry.
    return nullptr;
}

QString BrowserKinds::extensionNotice()
{
    return QCoreApplication::translate(
        "BrowserKinds",
        "Google Chrome 137 and later ignore the app's own extension, so the allow list and "
        "tab restore do not work with it. Chromium, Brave or Microsoft Edge are recommended.");
}

void BrowserKinds::setDownloadPagesForTesting(const QMap<int, QString>& pages)
{
    // Replaces the whole map and does not merge into it; passing an empty one brings the built-in
    // settings back.
    downloadPagesForTesting() = pages;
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
        // The error is new for each browser, so a text from one cannot be logged for the next. A
        // browser that is simply not there, with no error text, is passed over in silence, and a
        // failure for one does not stop the others. The kinds come out in table order.
        if (BrowserBundles::present(browsersFolder(),
                                    {info.displayName, info.bundleIdentifier, {info.linuxBinary}}, &error))
            installed << info.kind;
        else if (!error.localizedDescription.isEmpty())
            Log::nslog(error.localizedDescription);
    }
    return installed;
}
