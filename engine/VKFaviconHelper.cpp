#include "VKFaviconHelper.h"

#include "engine/BoundedFetch.h"

#include "platform/core/Log.h"
#include "platform/core/WebAddress.h"
#include "platform/gui/ImageLoader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Set once the application object goes away: running searches stop at their next step, so
// that quitting waits for one fetch at most, not for a whole search.
std::atomic_bool s_quitting{false};

QThreadPool& searchPool()
{
    // Searches spend their time waiting on the network, one fetch after another; a pool of
    // their own keeps them from starving the shared background pool.
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(VKFaviconHelper::MaxConcurrentSearches);
        // Runs while the application object is being destroyed: stop the searches and let
        // them end before static destruction, which would otherwise wait on a fetch or pull
        // objects away from under a running search.
        qAddPostRoutine([] {
            s_quitting = true;
            pool.waitForDone(5000);
        });
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

qreal mainScreenScaleFactor()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 1.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QString charsetOf(const QString& contentType)
{
    static const QRegularExpression charset(u"charset\\s*=\\s*[\"']?([^\"';\\s]+)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return charset.match(contentType).captured(1);
}

std::optional<QString> decodeStrictly(const QByteArray& data, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString decodePage(const QByteArray& data, const QString& textEncodingName)
{
    if (!textEncodingName.isEmpty()) {
        if (const auto encoding =
                QStringConverter::encodingForName(textEncodingName.toLatin1().constData())) {
            if (auto text = decodeStrictly(data, *encoding))
                return *text;
        }
    }
    // ISO Latin 1 takes every byte sequence, so the later fallbacks of the list (UTF-16,
    // ISO Latin 2) are never reached.
    if (auto text = decodeStrictly(data, QStringConverter::Utf8))
        return *text;
    return QString::fromLatin1(data);
}

int widthOf(const Image& image)
{
    return image.isNull() ? 0 : image.largestRepresentation().width();
}

struct FetchResult
{
    QByteArray body;
    QUrl finalURL;
    QString charset;
    bool ok = false;
};

} // namespace

const QByteArray VKFaviconHelper::UserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/90.0.4430.93 Safari/537.36");

struct VKFaviconHelper::Shared
{
    std::atomic_bool cancelled{false};
    std::atomic<qint64> timeoutMs{DefaultTimeout.count()};
    QMutex mutex;
    std::function<qreal()> scaleFactor = mainScreenScaleFactor;
};

/// One search, on the thread that runs it: a network access manager of its own and the
/// settings of the helper as they were when it began.
class VKFaviconHelper::Search final
{
public:
    explicit Search(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
    {
        QMutexLocker lock(&m_shared->mutex);
        m_scaleFactor = m_shared->scaleFactor ? m_shared->scaleFactor() : 1.0;
    }

    bool cancelled() const { return m_shared->cancelled || s_quitting; }
    bool highResolution() const { return m_scaleFactor > 1.0; }

    void run(const QUrl& appURL, const CompletionHandler& handler)
    {
        Image best;
        // A search cancelled while it waited for a thread fetches nothing; its handler still
        // hears the end, as for a search cancelled while its page loaded.
        if (!cancelled())
            best = search(appURL);
        if (handler)
            handler(best);
    }

    Image search(const QUrl& appURL)
    {
        Image best;
        const FetchResult page = fetch(appURL, MaxPageBytes, BoundedFetch::Overflow::Truncate, true);
        if (!cancelled())
            best = iconFromHTML(page.body, page.charset, page.finalURL);
        Log::nslog(u"response.URL:"_s + page.finalURL.toString());
        if (!cancelled()) {
            const Image root = searchURLForImages(page.finalURL, defaultNames(highResolution()));
            if (!root.isNull() && (best.isNull() || widthOf(best) < widthOf(root)))
                best = root;
        }
        return best;
    }

    Image iconFromHTML(const QByteArray& data, const QString& textEncodingName, const QUrl& url)
    {
        if (data.isEmpty())
            return {};
        const QString text = decodePage(data, textEncodingName);
        const QRegularExpression linkElement(
            u"<link[^>]*rel=(?:\"|')(%1)(?:\"|')[^>]*/?>"_s.arg(relations(highResolution())),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression href(u"href=(?:\"|')([^\"']*)(?:\"|')"_s,
                                             QRegularExpression::CaseInsensitiveOption);
        Image best;
        // Every match of the element expression lies between a "<link" and the first ">"
        // after it, so each such stretch is matched on its own: the work stays linear even
        // for a page full of unclosed tags.
        qsizetype from = 0;
        while (true) {
            const qsizetype start = text.indexOf(QLatin1String("<link"), from, Qt::CaseInsensitive);
            if (start < 0)
                break;
            const qsizetype end = text.indexOf(QLatin1Char('>'), start);
            if (end < 0)
                break;
            from = end + 1;
            const QStringView tag = QStringView(text).mid(start, end + 1 - start);
            if (!linkElement
                     .match(tag, 0, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption)
                     .hasMatch())
                continue;
            if (cancelled())
                break;
            const QRegularExpressionMatch address = href.match(tag);
            if (!address.hasMatch())
                continue;
            consider(url.resolved(QUrl(address.captured(1))), best);
        }
        return best;
    }

    Image searchURLForImages(const QUrl& url, const QStringList& names)
    {
        if (!WebAddress::isWebURL(url))
            return {};
        // The root is the site's own origin: a site served on its own port (a local server,
        // a development host) keeps it, or the icons would be asked of another server.
        QUrl root;
        root.setScheme(url.scheme());
        root.setHost(url.host());
        root.setPort(url.port());
        root.setPath(u"/"_s);
        Image best;
        for (const QString& name : names) {
            if (cancelled())
                break;
            consider(root.resolved(QUrl(name)), best);
        }
        return best;
    }

    static QStringList defaultNames(bool highResolution)
    {
        if (!highResolution)
            return {u"favicon.ico"_s};
        return {u"favicon.ico"_s, u"apple-touch-icon-precomposed.png"_s, u"apple-touch-icon.png"_s,
                u"touch-icon-iphone.png"_s};
    }

    static QString relations(bool highResolution)
    {
        return highResolution ? u"icon|shortcut icon|apple-touch-icon"_s : u"icon|shortcut icon"_s;
    }

private:
    // Downloads one candidate; it replaces best only when strictly wider.
    void consider(const QUrl& address, Image& best)
    {
        const FetchResult result = fetch(address, MaxImageBytes, BoundedFetch::Overflow::Fail, false);
        Log::nslog(address.toString());
        if (!result.ok)
            return;
        const Image image = ImageLoader::fromData(result.body, ImageLoader::DefaultMaxSide, MaxImageBytes);
        if (!image.isNull() && !image.isEmpty() && (best.isNull() || widthOf(image) > widthOf(best)))
            best = image;
    }

    FetchResult fetch(const QUrl& url, qint64 maxBytes, BoundedFetch::Overflow overflow, bool withUserAgent)
    {
        FetchResult result;
        if (!WebAddress::isWebURL(url))
            return result;
        if (!m_network)
            m_network = std::make_unique<QNetworkAccessManager>();

        // This thread runs no event loop of its own: the search waits here for each answer.
        QEventLoop loop;
        QObject owner;
        const BoundedFetch::Limits limits{maxBytes, std::chrono::milliseconds(m_shared->timeoutMs.load()),
                                          overflow, withUserAgent ? UserAgent : QByteArray()};
        bool done = false;
        // An answer with an error status still has a body (an error page); a fetch that got
        // no answer at all, was stopped, or ended on a redirect it was not allowed to follow
        // has failed.
        const QPointer<BoundedFetch> request = new BoundedFetch(
            *m_network, url, limits,
            [&](const BoundedFetch::Result& answer) {
                done = true;
                if (answer.answered) {
                    result.ok = true;
                    result.body = answer.body;
                    result.finalURL = answer.url;
                    result.charset = charsetOf(answer.contentType);
                }
                loop.quit();
            },
            &owner);
        // Quitting must not wait for a slow server.
        QTimer quitWatch;
        QObject::connect(&quitWatch, &QTimer::timeout, &loop, [&] {
            if (s_quitting && request)
                request->abort();
        });
        quitWatch.start(std::chrono::milliseconds(50));
        if (!done)
            loop.exec();
        return result;
    }

    std::shared_ptr<Shared> m_shared;
    qreal m_scaleFactor = 1.0;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

VKFaviconHelper::VKFaviconHelper() : m_shared(std::make_shared<Shared>()) {}

VKFaviconHelper::~VKFaviconHelper() = default;

bool VKFaviconHelper::isCancelled() const
{
    return m_shared->cancelled;
}

void VKFaviconHelper::setIsCancelled(bool cancelled)
{
    m_shared->cancelled = cancelled;
}

void VKFaviconHelper::getFaviconWithAppURL(const QUrl& appURL, CompletionHandler completionHandler)
{
    if (isCancelled())
        return;
    Log::nslog(u"appURL:"_s + appURL.toString());
    start(appURL, std::move(completionHandler));
}

void VKFaviconHelper::getFaviconWithAppURLCompletion(const QUrl& appURL, CompletionHandler completion)
{
    Q_ASSERT(completion);
    if (isCancelled())
        return;
    start(appURL, std::move(completion));
}

void VKFaviconHelper::start(const QUrl& appURL, CompletionHandler handler)
{
    auto search = std::make_shared<Search>(m_shared);
    searchPool().start([search, appURL, handler = std::move(handler)]() mutable {
        search->run(appURL, handler);
        // The handler's captures go on this thread, not wherever the pool drops the task.
        handler = nullptr;
    });
}

Image VKFaviconHelper::iconFromHTML(const QByteArray& data, const QString& textEncodingName,
                                    const QUrl& url) const
{
    return Search(m_shared).iconFromHTML(data, textEncodingName, url);
}

Image VKFaviconHelper::searchURLForImages(const QUrl& url, const QStringList& names) const
{
    return Search(m_shared).searchURLForImages(url, names);
}

QStringList VKFaviconHelper::defaultNames() const
{
    return Search::defaultNames(Search(m_shared).highResolution());
}

QString VKFaviconHelper::acceptedRelationshipAttributesRegex() const
{
    return Search::relations(Search(m_shared).highResolution());
}

QString VKFaviconHelper::keyForURL(const QUrl& url)
{
    return url.host();
}

void VKFaviconHelper::setScaleFactorSource(std::function<qreal()> source)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->scaleFactor = std::move(source);
}

void VKFaviconHelper::setTimeout(std::chrono::milliseconds timeout)
{
    m_shared->timeoutMs = timeout.count();
}
