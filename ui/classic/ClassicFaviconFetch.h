#pragma once

#include "platform/gui/Image.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class ActivitySpinner;
class QLineEdit;
class VKFaviconHelper;

/// The favicon search of a classic page, for the address in the page's address field. One
/// search runs at a time; an address without a scheme is searched over http, and the field
/// then shows it so; the spinner shows while a search runs. The search answers on a thread
/// of its own: its result reaches the page on the main thread, and only while this object,
/// a child of the page, is still there.
class ClassicFaviconFetch final : public QObject
{
    Q_OBJECT

public:
    /// Starts of a search, and their results: the icon found, or a null Image when the search
    /// was cancelled or found nothing.
    using StartHandler = std::function<void()>;
    using ResultHandler = std::function<void(const Image& icon)>;

    ClassicFaviconFetch(QLineEdit* addressField, ActivitySpinner* indicator, QObject* page);
    ~ClassicFaviconFetch() override;
    Q_DISABLE_COPY_MOVE(ClassicFaviconFetch)

    void setStartHandler(StartHandler handler) { m_started = std::move(handler); }
    void setResultHandler(ResultHandler handler) { m_result = std::move(handler); }

    VKFaviconHelper& helper() const { return *m_helper; }
    /// A search is running.
    bool isFetching() const { return m_fetching; }
    void setFetching(bool fetching) { m_fetching = fetching; }
    /// The address of the last search.
    QUrl lastURL() const { return m_lastURL; }
    void setLastURL(const QUrl& url) { m_lastURL = url; }

    /// Each press of a page's button looks once: a new address starts a search; an empty
    /// field, the address of the last search, or a search still running starts nothing.
    void fetchNewAddress();
    /// Starts a search for the field's address; an empty field starts nothing.
    void fetch();
    /// Stops the running search at its next step; it still ends, with nothing found.
    void cancel();

private:
    void finish(const Image& image);

    QLineEdit* m_addressField;
    ActivitySpinner* m_indicator;
    std::unique_ptr<VKFaviconHelper> m_helper;
    // Read and written on the main thread only: results come back there.
    bool m_fetching = false;
    QUrl m_lastURL;
    StartHandler m_started;
    ResultHandler m_result;
};
