/*
 * Keeps a fixed table of browsers and answers questions about its rows: how a title reads, whether
 * the program is installed, what its picture is and which browser to start on. Lookups by token go
 * through classicBrowser(), so a token without a row ends as null, false or an empty picture. The
 * starting browser is found in steps that build on this: the stored token is checked against the
 * table, then for being installed, and only then are the other kinds tried.
 */
#include "ClassicBrowsers.h"

#include "ui/kit/KitPainting.h"
#include "ui/model/BrowserPickerOrder.h"
#include "ui/model/BrowserType.h"

#include "engine/BrowserKind.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace {

const QString SelectedBrowserKey = u"SELECTED_BROWSER"_s;

} // namespace

QString ClassicBrowser::displayTitle() const
{
    // The context has to match the one in the QT_TRANSLATE_NOOP marks of the table, or the lookup
    // finds no translation and gives back the English title.
    return QCoreApplication::translate("ClassicBrowsers", title.toUtf8().constData());
}

const QList<ClassicBrowser>& classicBrowsers()
{
    // Built on the first call and never changed afterwards, which is why classicBrowser() can hand
    // out pointers into it.
    static const QList<ClassicBrowser> rows{
        {u"chrome"_s, u"chromePath"_s, QStringLiteral(QT_TRANSLATE_NOOP("ClassicBrowsers", "Google Chrome")),
         u"Chrome"_s},
        {u"canary"_s, u"canaryPath"_s, QStringLiteral(QT_TRANSLATE_NOOP("ClassicBrowsers", "Chrome Canary")),
         u"canary"_s},
        {u"brave"_s, u"bravePath"_s, QStringLiteral(QT_TRANSLATE_NOOP("ClassicBrowsers", "Brave Browser")),
         u"brave"_s},
        {u"edge"_s, u"edgePath"_s, QStringLiteral(QT_TRANSLATE_NOOP("ClassicBrowsers", "Microsoft Edge")),
         u"edge"_s},
        {u"opera"_s, u"operaPath"_s, QStringLiteral(QT_TRANSLATE_NOOP("ClassicBrowsers", "Opera")),
         u"opera"_s},
        {u"chromium"_s, u"chromiumPath"_s, QStringLiteral(QT_TRANSLATE_NOOP("ClassicBrowsers", "Chromium")),
         u"Chrome"_s},
    };
    return rows;
}

const ClassicBrowser* classicBrowser(const QString& token)
{
    for (const ClassicBrowser& row : classicBrowsers()) {
        if (row.token == token)
            return &row;
    }
    return nullptr;
}

bool isClassicBrowserInstalled(const QString& token)
{
    // Both lists must know the token: the rows here and the BrowserType values.
    const std::optional<BrowserType> kind = BrowserType::fromRawValue(token);
    if (!classicBrowser(token) || !kind)
        return false;
    // A configured program settles the question either way: when it is reported as not running,
    // the answer is false even if the default executable exists. Only an absent value leads on to
    // the default.
    if (const std::optional<bool> runs = kind->configuredProgramRuns())
        return *runs;
    return QFileInfo(BrowserKinds::forToken(token).defaultExecutable()).isFile();
}

namespace {

// The browser's picture at the screen's scale; null for an unknown token or an empty size.
QImage classicBrowserPicture(const QString& token, QSize size)
{
    const ClassicBrowser* row = classicBrowser(token);
    if (!row || size.isEmpty())
        return {};
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Our pictures are drawings: read at the wanted size rather than scaled afterwards.
    QImageReader reader(u":/images/"_s + row->imageName);
    // A size of 48 by 48 at ratio 2 asks for 96 by 96 pixels; a picture of 100 by 50 is then read
    // at 96 by 48. Without a known natural size the full pixel size is used.
    const QSize pixels = size * ratio;
    const QSize natural = reader.size();
    reader.setScaledSize(natural.isValid() ? natural.scaled(pixels, Qt::KeepAspectRatio) : pixels);
    QImage image = reader.read();
    // Makes those 96 pixels count as 48 points when drawn.
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

QPixmap classicBrowserImage(const QString& token, QSize size)
{
    return QPixmap::fromImage(classicBrowserPicture(token, size));
}

QPixmap classicBrowserImage(const QString& token, QSize size, const QColor& tint)
{
    const QImage picture = classicBrowserPicture(token, size);
    return QPixmap::fromImage(tint.isValid() ? KitPainting::inColor(picture, tint) : picture);
}

QString classicSelectedBrowserToken()
{
    const QString stored = UserDefaults::standard().string(SelectedBrowserKey);
    return classicBrowser(stored) ? stored : u"chrome"_s;
}

QString classicPreferredBrowserToken()
{
    const QString remembered = classicSelectedBrowserToken();
    if (isClassicBrowserInstalled(remembered))
        return remembered;
    // A set is enough, since the order of preference comes from preferredInitialBrowser() and not
    // from this loop.
    QSet<BrowserType> installed;
    for (BrowserType kind : BrowserType::allCases())
        if (isClassicBrowserInstalled(kind.rawValue()))
            installed.insert(kind);
    // With nothing installed, the remembered browser is as good as any other.
    return installed.isEmpty() ? remembered : preferredInitialBrowser(installed).rawValue();
}
