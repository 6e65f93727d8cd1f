#include "shell/CatalogueDownload.h"

#include "engine/BoundedFetch.h"
#include "shell/CatalogueDocument.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/gui/ImageLoader.h"

#include <QNetworkAccessManager>
#include <QPointer>

using namespace Qt::StringLiterals;

const QString CatalogueDownload::ItemsDidLoadNotification = u"AppItemsDidLoad"_s;
const QString CatalogueDownload::DocumentPath = u"/Tessavine/App+Library/tessavineapps.json"_s;

CatalogueDownload::CatalogueDownload(QObject* parent) : QObject(parent), m_address(defaultAddress()) {}

CatalogueDownload::~CatalogueDownload()
{
    cancel();
}

QUrl CatalogueDownload::defaultAddress()
{
    const QString host = QStringLiteral(TESSAVINE_CATALOGUE_HOST);
    if (host.isEmpty())
        return {};
    return QUrl(u"https://"_s + host + DocumentPath, QUrl::StrictMode);
}

void CatalogueDownload::setHostAddress(const QUrl& host)
{
    m_address =
        host.isEmpty() ? QUrl() : QUrl(host.toString(QUrl::RemovePath) + DocumentPath, QUrl::StrictMode);
}

void CatalogueDownload::cancel()
{
    m_run.reset();
}

void CatalogueDownload::start(const VKEditorItemListPtr& list)
{
    cancel();
    m_run = std::make_unique<QObject>();
    if (m_address.isEmpty()) {
        announce(list);
        return;
    }
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    new BoundedFetch(
        *m_network, m_address, CatalogueDocument::MaxBytes, DocumentTimeout,
        [this, list](const BoundedFetch::Result& result) { documentArrived(list, result.body); },
        m_run.get());
}

void CatalogueDownload::documentArrived(const VKEditorItemListPtr& list, const QByteArray& body)
{
    // Records look at the registry and at the installed bundles: off the main thread. The list
    // itself only changes on the main thread, and only while this download is the current one.
    Dispatch::global([this, run = QPointer<QObject>(m_run.get()), list, body] {
        // A failed request has an empty body, which holds no entries.
        QList<QVariantMap> entries = CatalogueDocument::entries(body);
        VKEditorItemList records = CatalogueDocument::records(entries);
        Dispatch::main([this, run, list, entries = std::move(entries), records = std::move(records)] {
            if (!run)
                return;
            list->append(records);
            announce(list);
            fetchIcons(entries, records);
        });
    });
}

void CatalogueDownload::fetchIcons(const QList<QVariantMap>& entries, const VKEditorItemList& records)
{
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QUrl address = CatalogueDocument::iconAddress(entries.at(index));
        if (address.isEmpty())
            continue;
        const VKBulkAppPtr app = records.at(index)->appItem();
        new BoundedFetch(
            *m_network, address, MaxIconBytes, IconTimeout,
            [app](const BoundedFetch::Result& result) {
                // Only a picture replaces the icon: an error page or garbage leaves it as it was.
                if (!result.ok)
                    return;
                const Image icon =
                    ImageLoader::fromData(result.body, ImageLoader::DefaultMaxSide, MaxIconBytes);
                if (!icon.isNull() && !icon.isEmpty())
                    app->setAppIcon(icon);
            },
            m_run.get());
    }
}

void CatalogueDownload::announce(const VKEditorItemListPtr& list)
{
    // On the next turn, and only while this download is still the current one.
    QMetaObject::invokeMethod(
        m_run.get(),
        [list] {
            NotificationCenter::defaultCenter().post(ItemsDidLoadNotification, QVariant::fromValue(list));
        },
        Qt::QueuedConnection);
}
