/*
 * Builds catalogue entries with their texts in one canonical form, then compares and hashes them
 * by value. Because the constructor does the normalising, equality and hashing can use the stored
 * texts as they are.
 */
#include "AppSuggestion.h"

#include "ui/suggestions/RecordHashing.h"

AppSuggestion::AppSuggestion() : d(new Data) {}

AppSuggestion::AppSuggestion(Fields fields) : d(new Data)
{
    Fields& own = d->fields;
    own = std::move(fields);
    // The six text fields pass through the same step; a new text field needs it too, or equivalent
    // spellings would compare unequal.
    own.id = RecordHashing::canonical(own.id);
    own.name = RecordHashing::canonical(own.name);
    own.url = RecordHashing::canonical(own.url);
    own.iconName = RecordHashing::canonical(own.iconName);
    own.description = RecordHashing::canonical(own.description);
    own.tabs = RecordHashing::canonical(own.tabs);
}

bool operator==(const AppSuggestion& a, const AppSuggestion& b)
{
    // Copies that still share their data are equal without comparing any field.
    if (a.d == b.d)
        return true;
    const AppSuggestion::Fields& x = a.d->fields;
    const AppSuggestion::Fields& y = b.d->fields;
    return x.id == y.id && x.name == y.name && x.url == y.url && x.iconName == y.iconName &&
           x.category == y.category && x.description == y.description && x.tabs == y.tabs &&
           x.isPopular == y.isPopular && x.incognito == y.incognito && x.isTemplate == y.isTemplate &&
           x.isInstalled == y.isInstalled;
}

// Must cover no field that equality ignores. As `isInstalled` counts, changing it changes the
// hash.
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
