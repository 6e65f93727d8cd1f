#pragma once

#include "engine/VKEditorItem.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

/// The list of catalogue records that the delegate keeps and announces.
using VKEditorItemList = QList<VKEditorItemPtr>;
using VKEditorItemListPtr = std::shared_ptr<VKEditorItemList>;
Q_DECLARE_METATYPE(VKEditorItemListPtr)

/// Downloads the catalogue of suggested apps, fills a list with its records (made on the
/// background pool, added on the main thread) and announces the list with "AppItemsDidLoad"
/// on the turn after that, once per download (with an empty list when the download fails),
/// then fetches each record's icon. A new download
/// cancels a running one, which then changes and announces nothing.
class CatalogueDownload final : public QObject
{
    Q_OBJECT

public:
    static const QString ItemsDidLoadNotification; ///< "AppItemsDidLoad"
    /// The document's path on the download host; the "+" is part of the path as it stands.
    static const QString DocumentPath;
    static constexpr std::chrono::milliseconds DocumentTimeout{30000};
    static constexpr std::chrono::milliseconds IconTimeout{15000};
    static constexpr qint64 MaxIconBytes = 1024 * 1024;

    explicit CatalogueDownload(QObject* parent = nullptr);
    ~CatalogueDownload() override;
    Q_DISABLE_COPY_MOVE(CatalogueDownload)

    /// https://<download host><DocumentPath> for the host the build names; empty when it
    /// names none, and then nothing is requested.
    static QUrl defaultAddress();
    /// The host part for tests ("http://127.0.0.1:<port>"); the path is always DocumentPath.
    void setHostAddress(const QUrl& host);
    QUrl address() const { return m_address; }

    /// Fills list (which should be empty) and announces it.
    void start(const VKEditorItemListPtr& list);
    /// Stops a running download; its list stays as it is and is not announced.
    void cancel();

private:
    void documentArrived(const VKEditorItemListPtr& list, const QByteArray& body);
    void fetchIcons(const QList<QVariantMap>& entries, const VKEditorItemList& records);
    void announce(const VKEditorItemListPtr& list);

    QUrl m_address;
    std::unique_ptr<QNetworkAccessManager> m_network;
    /// Parent of everything the current download has running; deleting it cancels them.
    std::unique_ptr<QObject> m_run;
};
