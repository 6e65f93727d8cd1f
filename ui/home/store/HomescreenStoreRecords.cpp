/*
 * Turns items of the engine's list into the records the store holds. makeApp() starts from a
 * default record and overwrites it with what the item provides, so an absent text falls back to
 * something that can be shown. Two steps depend on fields settled before them: the browser kind on
 * the browser name, and the flags on the identifier. The file date read here feeds the sort by
 * date.
 */
#include "AppConfigFlags.h"
#include "HomescreenStore.h"

#include "engine/VKAppTracker.h"

#include <QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The browser kind named by the display name the engine reports; any other name is Chrome.
BrowserType browserTypeForName(const QString& browserName)
{
    static const QList<QPair<QString, BrowserType>> table{
        {u"Google Chrome Canary"_s, BrowserType::canary}, {u"Brave Browser"_s, BrowserType::brave},
        {u"Microsoft Edge"_s, BrowserType::edge},         {u"Opera"_s, BrowserType::opera},
        {u"Chromium"_s, BrowserType::chromium},
    };
    // Canonically equivalent spellings count as the same name.
    const QString name = browserName.normalized(QString::NormalizationForm_C);
    // Whole names are compared, case included, so "brave browser" ends as chrome.
    for (const auto& [text, type] : table)
        if (name == text)
            return type;
    return BrowserType::chrome;
}

// An absent (null) text takes the default; an empty one is kept.
QString textOr(const QString& value, const QString& fallback)
{
    return value.isNull() ? fallback : value;
}

} // namespace

TessavineApp HomescreenStore::defaultRecord()
{
    TessavineApp app;
    app.id = VKAppTracker::uuid();
    app.name = u"Unknown App"_s;
    app.appPath = u""_s;
    app.appType = TessavineApp::AppType::standard;
    app.browserType = BrowserType::chrome;
    app.browserName = u"Google Chrome"_s;
    return app;
}

TessavineApp HomescreenStore::makeApp(const VKAppItemPtr& item)
{
    if (!item)
        return defaultRecord();
    TessavineApp app = defaultRecord();
    // An item without an identifier keeps the default record's new one, so its record does not
    // equal the one from the previous load.
    app.id = textOr(item->appId(), app.id);
    app.name = textOr(item->name(), app.name);
    // The icon is decoded only when a row draws it.
    app.iconImage = DeferredImage([item] { return item->appIcon(); });
    app.appPath = textOr(item->path(), app.appPath);
    app.appType = item->type().contains(u"Tabbed"_s, Qt::CaseSensitive) ? TessavineApp::AppType::tabbed
                                                                        : TessavineApp::AppType::standard;
    app.browserName = textOr(item->browserName(), app.browserName);
    // Uses the name after its fallback: a null name has become "Google Chrome" and gives chrome,
    // while an empty one stays empty and gives chrome through the table's default.
    app.browserType = browserTypeForName(app.browserName);
    app.urls = item->urls();
    const AppConfigFlags::Flags flags = AppConfigFlags::forApp(app.id);
    app.registerAsBrowser = flags.registerAsBrowser;
    app.enableIncognito = flags.useIncognito;
    app.enableWhitelisting = flags.whitelistingEnabled;
    return app;
}

std::optional<QDateTime> HomescreenStore::modificationDate(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    // The seconds are widened to 64 bits before the multiplication. 5 s and 250,999,999 ns give
    // 5250 ms; the remaining nanoseconds are cut off.
    const qint64 milliseconds = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

QString HomescreenStore::appSupportDirectory()
{
    return VKAppTracker::getAppBundle();
}
