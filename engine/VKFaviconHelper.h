#pragma once

#include "engine/BoundedFetch.h"
#include "platform/gui/Image.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

/// Finds the best icon of a web site: the icons that the site's page announces in its link
/// elements and a few well-known icon files at the site's root are downloaded one after
/// another, and the widest image wins (the first one met among equally wide images).
///
/// Every fetch is http or https only (redirects too), capped in size, bounded in time, and
/// images are decoded within limits; the page is only ever read as text.
///
/// A search runs on a background thread and calls its handler there, exactly once, with the
/// image or a null Image. Setting isCancelled stops every search of this object at its next
/// step; the handler of a running search is still called, with a null Image. The object
/// may be destroyed while its searches run.
class VKFaviconHelper final
{
public:
    using CompletionHandler = std::function<void(const Image&)>;

    /// Largest page read; a longer page is read up to this size (its head announces the icons).
    static constexpr qint64 MaxPageBytes = 2 * 1024 * 1024;
    /// Largest icon downloaded; a larger one is skipped.
    static constexpr qint64 MaxImageBytes = 1024 * 1024;
    /// Most redirects followed by one fetch.
    static constexpr int MaxRedirects = BoundedFetch::MaxRedirects;
    /// Longest time one fetch may take, from the request to the last byte.
    static constexpr std::chrono::milliseconds DefaultTimeout{15000};

    static const QByteArray UserAgent;
    /// Searches that run at once, for every helper of the process; later ones wait their turn.
    static constexpr int MaxConcurrentSearches = 16;

    VKFaviconHelper();
    ~VKFaviconHelper();
    Q_DISABLE_COPY_MOVE(VKFaviconHelper)

    bool isCancelled() const;
    void setIsCancelled(bool cancelled);

    /// Starts a search for the site's icon and returns at once. When already cancelled
    /// nothing happens and the handler is never called; otherwise it is called exactly once,
    /// on a background thread. An empty handler is allowed.
    void getFaviconWithAppURL(const QUrl& appURL, CompletionHandler completionHandler);
    /// The same search for callers that always pass a completion.
    void getFaviconWithAppURLCompletion(const QUrl& appURL, CompletionHandler completion);

    /// The widest image announced by the page's icon link elements, resolved against url and
    /// downloaded one after another; a null Image when there is none. Blocks while downloading.
    Image iconFromHTML(const QByteArray& data, const QString& textEncodingName, const QUrl& url) const;
    /// The widest image among the names at the root of url's site (its scheme, host and port);
    /// a null Image when there is none. Blocks while downloading.
    Image searchURLForImages(const QUrl& url, const QStringList& names) const;
    /// The root icon names for the main screen.
    QStringList defaultNames() const;
    /// The accepted link relations for the main screen, joined with "|".
    QString acceptedRelationshipAttributesRegex() const;
    /// The URL's host.
    static QString keyForURL(const QUrl& url);

    /// Replaces where the main screen's scale factor is read (for tests).
    void setScaleFactorSource(std::function<qreal()> source);
    /// Replaces the time limit of each fetch (for tests).
    void setTimeout(std::chrono::milliseconds timeout);

private:
    struct Shared;
    class Search;

    void start(const QUrl& appURL, CompletionHandler handler);

    std::shared_ptr<Shared> m_shared;
};
