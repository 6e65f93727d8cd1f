/*
 * Turns a downloaded JSON catalogue into editor records in two steps. entries parses the body and
 * keeps the objects that pass refusal; records then builds one record for each, in the same order,
 * so a caller can pair the two lists by index. iconAddress is separate, and a bad picture address
 * doesn't cost an entry its place.
 */
#include "shell/CatalogueDocument.h"

#include "platform/core/WebAddress.h"

#include "engine/AppAddressRules.h"
#include "engine/AppNameRules.h"
#include "engine/TypedValue.h"
#include "engine/VKAppTracker.h"
#include "platform/core/Log.h"
#include "platform/gui/ResourceImages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

void logSkipped(qsizetype index, const QString& reason)
{
    Log::nslog(u"Catalogue: entry %1 skipped: %2"_s.arg(index).arg(reason));
}

// Why the entry cannot become a record, or nothing when it can.
std::optional<QString> refusal(const QVariantMap& entry)
{
    // Filled by the name check with its reason, which then goes to the log.
    QString message;
    if (!AppNameRules::isValidAppName(TypedValue::string(entry, u"name"_s), &message))
        return message;
    if (!AppAddressRules::isValidAddress(TypedValue::string(entry, u"url"_s)))
        return u"the address is not a web address"_s;
    const QVariant tabs = entry.value(u"tabs"_s);
    // Tabs are optional: a missing value or one that isn't a list is not checked here. In a list,
    // one bad element refuses the whole entry.
    if (tabs.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant& tab : tabs.toList()) {
            if (tab.metaType().id() != QMetaType::QString || !AppAddressRules::isValidAddress(tab.toString()))
                return u"a tab address is not a web address"_s;
        }
    }
    return std::nullopt;
}

} // namespace

QList<QVariantMap> CatalogueDocument::entries(const QByteArray& body)
{
    QList<QVariantMap> result;
    if (body.size() > MaxBytes)
        return result;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // Text that fails to parse gives a null document, which is not an array either.
    if (!document.isArray())
        return result;
    const QJsonArray elements = document.array();
    if (elements.size() > MaxEntries)
        Log::nslog(
            u"Catalogue: %1 entries, only the first %2 are read"_s.arg(elements.size()).arg(MaxEntries));
    // The limit counts positions, not accepted entries: of 1200 elements, indexes 0 to 999 are
    // looked at, and skipped ones are not made up for by later ones.
    for (qsizetype index = 0; index < elements.size() && index < MaxEntries; ++index) {
        const QJsonValue element = elements.at(index);
        if (!element.isObject())
            continue;
        const QVariantMap entry = element.toObject().toVariantMap();
        if (const std::optional<QString> reason = refusal(entry)) {
            logSkipped(index, *reason);
            continue;
        }
        result << entry;
    }
    return result;
}

QList<VKEditorItemPtr> CatalogueDocument::records(const QList<QVariantMap>& entries)
{
    // Filled by the first lookup and reused by the rest, so the registry isn't read when no record
    // asks for an id. The lookup refers to this local and must not be called after the function
    // returns.
    std::optional<QHash<QString, QString>> appIDs;
    const VKEditorItem::AppIdLookup lookup = [&appIDs](const QString& path) {
        if (!appIDs)
            appIDs = VKAppTracker::firstAppIDByPath();
        // A path without an app gives an empty string.
        return appIDs->value(path);
    };
    QList<VKEditorItemPtr> records;
    records.reserve(entries.size());
    for (const QVariantMap& entry : entries)
        records << VKEditorItem::initWithDictionary(entry, &ResourceImages::named, lookup);
    return records;
}

QUrl CatalogueDocument::iconAddress(const QVariantMap& entry)
{
    const QUrl address(TypedValue::string(entry, u"icon"_s), QUrl::StrictMode);
    return WebAddress::isWebURL(address) ? address : QUrl();
}
