#include "AppSuggestionsStore.h"

#include "platform/core/NotificationCenter.h"

#include <QCollator>
#include <QLocale>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString AppSuggestionsStore::ResourceName = u"AppSuggestions.plist"_s;
const QString AppSuggestionsStore::AppItemsDidLoadNotification = u"AppItemsDidLoad"_s;

namespace {

/// The order of a UTF-16 code unit among code points: surrogates stand for code points above
/// U+FFFF, so they rank above U+E000 to U+FFFF.
char16_t codePointRank(char16_t unit)
{
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

/// Plain text order: Unicode code points, no locale, no case folding. Names are composed
/// (NFC) when an entry is made, so canonically equivalent names sort alike. Compares the
/// UTF-16 units in place, which gives the code-point order without converting every name.
bool precedesInPlainOrder(const AppSuggestion& a, const AppSuggestion& b)
{
    const QStringView x = a.name();
    const QStringView y = b.name();
    const char16_t* const xEnd = x.utf16() + x.size();
    const char16_t* const yEnd = y.utf16() + y.size();
    const auto [u, v] = std::mismatch(x.utf16(), xEnd, y.utf16(), yEnd);
    if (u == xEnd || v == yEnd)
        return u == xEnd && v != yEnd;
    return codePointRank(*u) < codePointRank(*v);
}

AppSuggestionList sortedInPlainOrder(AppSuggestionList list)
{
    std::stable_sort(list.begin(), list.end(), precedesInPlainOrder);
    return list;
}

/// Popular entries first, then by name under the user's locale, ignoring case; entries that
/// compare equal keep their order. (The collator's sort keys would be quicker, but in the C
/// locale they ignore the case setting.)
void sortGroup(AppSuggestionList& group, const QCollator& collator)
{
    std::stable_sort(group.begin(), group.end(), [&](const AppSuggestion& a, const AppSuggestion& b) {
        if (a.isPopular() != b.isPopular())
            return a.isPopular();
        return collator.compare(a.name(), b.name()) < 0;
    });
}

} // namespace

AppSuggestionsStore::AppSuggestionsStore(QObject* parent) : QObject(parent)
{
    setIsLoading(true);
    loadFromPlist();
    mergeCatalogueItems();
    setIsLoading(false);
    setupNotificationObserver();
}

void AppSuggestionsStore::setSelectedCategory(AppCategory category)
{
    m_selectedCategory = category;
    Q_EMIT selectedCategoryChanged();
}

void AppSuggestionsStore::setupNotificationObserver()
{
    // The registration is bound to the store, so a notification after the store is gone
    // finds no handler; the guard covers a delivery already queued when it went.
    QPointer<AppSuggestionsStore> store(this);
    NotificationCenter::defaultCenter().addObserver(
        AppItemsDidLoadNotification, this,
        [store](const Notification&) {
            if (store)
                store->reload();
        },
        NotificationCenter::Delivery::Main);
}

void AppSuggestionsStore::reload()
{
    setIsLoading(true);
    loadFromPlist();
    mergeCatalogueItems();
    setIsLoading(false);
}

void AppSuggestionsStore::updateCategorizedSuggestions()
{
    CategorizedSuggestions groups;
    for (const AppSuggestion& suggestion : std::as_const(m_allSuggestions))
        groups[suggestion.category()].append(suggestion);
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (AppSuggestionList& group : groups)
        sortGroup(group, collator);
    m_categorizedSuggestions = std::move(groups);
    Q_EMIT categorizedSuggestionsChanged();
}

AppSuggestionList AppSuggestionsStore::filteredSuggestions() const
{
    switch (m_selectedCategory.value()) {
    case AppCategory::popular: {
        AppSuggestionList popular;
        std::copy_if(m_allSuggestions.cbegin(), m_allSuggestions.cend(), std::back_inserter(popular),
                     [](const AppSuggestion& suggestion) { return suggestion.isPopular(); });
        return sortedInPlainOrder(std::move(popular));
    }
    case AppCategory::all:
        return sortedInPlainOrder(m_allSuggestions);
    default:
        return m_categorizedSuggestions.value(m_selectedCategory);
    }
}

QList<AppCategory> AppSuggestionsStore::availableCategories() const
{
    QList<AppCategory> categories{AppCategory::popular, AppCategory::all};
    for (AppCategory category : AppCategory::allCases()) {
        if (category == AppCategory::popular || category == AppCategory::all)
            continue;
        if (!m_categorizedSuggestions.value(category).isEmpty())
            categories.append(category);
    }
    return categories;
}

void AppSuggestionsStore::publishAllSuggestions()
{
    m_suggestions = m_allSuggestions;
    Q_EMIT suggestionsChanged();
    updateCategorizedSuggestions();
}

void AppSuggestionsStore::setIsLoading(bool loading)
{
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void AppSuggestionsStore::setTemplates(const AppTemplateList& templates)
{
    m_templates = templates;
    Q_EMIT templatesChanged();
}
