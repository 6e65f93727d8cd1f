#include "HomescreenStore.h"

#include <QCollator>
#include <QLocale>

#include <limits>

#include <algorithm>
#include <numeric>

namespace {

// The names that contain the search text, compared in lower case of the user's language
// (accents count: "cafe" does not find "Café"). The text is taken as typed, blanks included.
QList<TessavineApp> searched(const QList<TessavineApp>& apps, const QString& searchText)
{
    if (searchText.isEmpty())
        return apps;
    const QLocale locale;
    const QString needle = locale.toLower(searchText);
    QList<TessavineApp> found;
    for (const TessavineApp& app : apps)
        if (locale.toLower(app.name).contains(needle))
            found.append(app);
    return found;
}

QList<TessavineApp> ofType(const QList<TessavineApp>& apps, HomescreenStore::AppFilter filter)
{
    if (filter == HomescreenStore::AppFilter::all)
        return apps;
    const auto wanted = filter == HomescreenStore::AppFilter::tabbed ? TessavineApp::AppType::tabbed
                                                                     : TessavineApp::AppType::standard;
    QList<TessavineApp> kept;
    for (const TessavineApp& app : apps)
        if (app.appType == wanted)
            kept.append(app);
    return kept;
}

// Sorts by keys computed once per record: a comparator whose answers change during the sort
// (a bundle touched meanwhile) would leave the order undefined. Equal keys keep their order.
template <typename Key, typename Compare>
QList<TessavineApp> sortedByKeys(const QList<TessavineApp>& apps, const QList<Key>& keys, Compare before)
{
    std::vector<qsizetype> order(size_t(apps.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype left, qsizetype right) { return before(keys[left], keys[right]); });
    QList<TessavineApp> sorted;
    sorted.reserve(apps.size());
    for (qsizetype index : order)
        sorted.append(apps[index]);
    return sorted;
}

QList<TessavineApp> sortedByName(const QList<TessavineApp>& apps, bool ascending)
{
    // The user's language, without case and without reading digit runs as numbers:
    // "App 10" comes before "App 2".
    const QLocale locale;
    if (locale.language() == QLocale::C) {
        // The collator's keys keep case in the C locale; its comparison folds case, and so
        // do these keys.
        QStringList keys;
        keys.reserve(apps.size());
        for (const TessavineApp& app : apps)
            keys.append(app.name.toCaseFolded());
        return sortedByKeys(apps, keys, [ascending](const QString& left, const QString& right) {
            return ascending ? left < right : left > right;
        });
    }
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    QList<QCollatorSortKey> keys;
    keys.reserve(apps.size());
    for (const TessavineApp& app : apps)
        keys.append(collator.sortKey(app.name));
    return sortedByKeys(apps, keys, [ascending](const QCollatorSortKey& left, const QCollatorSortKey& right) {
        const int order = left.compare(right);
        return ascending ? order < 0 : order > 0;
    });
}

QList<TessavineApp> sortedByDate(const QList<TessavineApp>& apps, const QHash<QString, qint64>& dates,
                                 bool ascending)
{
    QList<qint64> keys;
    keys.reserve(apps.size());
    for (const TessavineApp& app : apps)
        keys.append(dates.value(app.appPath, std::numeric_limits<qint64>::min()));
    return sortedByKeys(apps, keys, [ascending](qint64 left, qint64 right) {
        return ascending ? left < right : left > right;
    });
}

} // namespace

void HomescreenStore::applyFilters()
{
    const QList<TessavineApp> kept = ofType(searched(m_apps, m_searchText), m_selectedFilter);
    const bool ascending = m_sortDirection == SortDirection::ascending;
    setFilteredApps(m_sortOrder == AppSortOrder::date ? sortedByDate(kept, modificationDates(), ascending)
                                                      : sortedByName(kept, ascending));
}

const QHash<QString, qint64>& HomescreenStore::modificationDates()
{
    // Read at the first sort by date after a load and kept until the next: a keystroke in the
    // search field sorts again, and a thousand file examinations cost more than a frame.
    if (!m_modificationDates) {
        QHash<QString, qint64> dates;
        dates.reserve(m_apps.size());
        for (const TessavineApp& app : m_apps) {
            // A bundle without a date counts as the most distant past.
            const std::optional<QDateTime> date = modificationDate(app.appPath);
            dates.insert(app.appPath, date ? date->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
        }
        m_modificationDates = std::move(dates);
    }
    return *m_modificationDates;
}
