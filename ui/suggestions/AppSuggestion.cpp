#include "AppSuggestion.h"

#include "ui/suggestions/RecordHashing.h"

AppSuggestion::AppSuggestion(Fields fields) : m_fields(std::move(fields))
{
    m_fields.id = RecordHashing::canonical(m_fields.id);
    m_fields.name = RecordHashing::canonical(m_fields.name);
    m_fields.url = RecordHashing::canonical(m_fields.url);
    m_fields.iconName = RecordHashing::canonical(m_fields.iconName);
    m_fields.description = RecordHashing::canonical(m_fields.description);
    m_fields.tabs = RecordHashing::canonical(m_fields.tabs);
}

bool operator==(const AppSuggestion& a, const AppSuggestion& b)
{
    const AppSuggestion::Fields& x = a.m_fields;
    const AppSuggestion::Fields& y = b.m_fields;
    return x.id == y.id && x.name == y.name && x.url == y.url && x.iconName == y.iconName &&
           x.category == y.category && x.description == y.description && x.tabs == y.tabs &&
           x.isPopular == y.isPopular && x.incognito == y.incognito && x.isTemplate == y.isTemplate &&
           x.isInstalled == y.isInstalled;
}

size_t qHash(const AppSuggestion& suggestion, size_t seed)
{
    return RecordHashing::Combiner(seed)
        .add(suggestion.id())
        .add(suggestion.name())
        .add(suggestion.url())
        .add(suggestion.iconName())
        .add(suggestion.category())
        .add(suggestion.description())
        .add(suggestion.tabs())
        .add(suggestion.isPopular())
        .add(suggestion.incognito())
        .add(suggestion.isTemplate())
        .add(suggestion.isInstalled())
        .value();
}
