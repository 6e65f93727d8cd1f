// Reading the catalogue resource: templates, icon mappings and the two suggestion sections.

#include "AppSuggestionsStore.h"

#include "engine/TypedValue.h"
#include "platform/core/Log.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include <QFileInfo>
#include <QSet>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString IconMappingsKey = u"IconMappings"_s;
const QString TemplatesKey = u"Templates"_s;
const QString AllSectionKey = u"SuggestionsAll"_s;
const QString LessSectionKey = u"SuggestionsLess"_s;

bool isText(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString;
}

bool isDictionary(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

// Arrays and dictionaries are checked whole: one element of the wrong kind makes the whole
// value count as absent.

/// The elements (of a list, or the values of a map) as dictionaries; nothing when one of them
/// is not a dictionary.
template <typename Elements> std::optional<QList<QVariantMap>> asDictionaries(const Elements& elements)
{
    QList<QVariantMap> dictionaries;
    for (const QVariant& element : elements) {
        if (!isDictionary(element))
            return std::nullopt;
        dictionaries.append(element.toMap());
    }
    return dictionaries;
}

/// An array whose every element is a dictionary.
std::optional<QList<QVariantMap>> dictionaryArray(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    return asDictionaries(value.toList());
}

/// A dictionary whose every value is a dictionary, in key order.
std::optional<QList<QVariantMap>> dictionaryValues(const QVariant& value)
{
    if (!isDictionary(value))
        return std::nullopt;
    return asDictionaries(value.toMap());
}

/// A dictionary whose every value is a text.
std::optional<IconMappings> textDictionary(const QVariant& value)
{
    if (!isDictionary(value))
        return std::nullopt;
    IconMappings texts;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!isText(it.value()))
            return std::nullopt;
        texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

std::optional<QString> optionalText(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    return isText(value) ? std::optional<QString>(value.toString()) : std::nullopt;
}

/// An item the reader takes: not empty, with a text "name" and a text "url".
bool isUsableItem(const QVariantMap& item)
{
    return !item.isEmpty() && isText(item.value(u"name"_s)) && isText(item.value(u"url"_s));
}

/// The category an item's "category" text names, else the fallback.
AppCategory namedCategoryOr(const QVariantMap& item, AppCategory fallback)
{
    return AppCategory::fromRawValue(TypedValue::string(item, u"category"_s)).value_or(fallback);
}

/// The template dictionary's tabs: an element needs a text "url"; its name defaults to it.
QList<TabConfiguration> templateTabs(const QVariant& value)
{
    QList<TabConfiguration> tabs;
    const std::optional<QList<QVariantMap>> elements = dictionaryArray(value);
    if (!elements)
        return tabs;
    for (const QVariantMap& element : *elements) {
        const std::optional<QString> url = optionalText(element, u"url"_s);
        if (!url)
            continue;
        tabs.append(TabConfiguration(optionalText(element, u"name"_s).value_or(*url), *url));
    }
    return tabs;
}

/// An item's "tabs": texts as they are, dictionaries by their text "url", nothing else.
QStringList itemTabs(const QVariant& value)
{
    QStringList tabs;
    if (value.metaType().id() != QMetaType::QVariantList)
        return tabs;
    for (const QVariant& element : value.toList()) {
        if (isText(element))
            tabs.append(element.toString());
        else if (isDictionary(element))
            if (const std::optional<QString> url = optionalText(element.toMap(), u"url"_s))
                tabs.append(*url);
    }
    return tabs;
}

/// The root dictionary of the resource, or nothing when it is missing or unusable.
std::optional<QVariantMap> readResource()
{
    const QString path = MainBundle::resourcePath() + u'/' + AppSuggestionsStore::ResourceName;
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QVariant root = Plist::read(path, AppSuggestionsStore::MaxResourceBytes);
    if (!isDictionary(root))
        return std::nullopt;
    return root.toMap();
}

/// The entries of "SuggestionsAll": each row needs "items" and a "rowName".
AppSuggestionList readAllSection(const QVariant& section)
{
    AppSuggestionList suggestions;
    for (const QVariantMap& row : dictionaryArray(section).value_or(QList<QVariantMap>())) {
        const std::optional<QList<QVariantMap>> items = dictionaryArray(row.value(u"items"_s));
        const std::optional<QString> rowName = optionalText(row, u"rowName"_s);
        if (row.isEmpty() || !items || !rowName)
            continue;
        const AppCategory rowCategory = AppSuggestionsStore::categoryForRowName(*rowName);
        for (const QVariantMap& item : *items) {
            if (!isUsableItem(item))
                continue;
            suggestions.append(AppSuggestionsStore::makeSuggestion(item, namedCategoryOr(item, rowCategory)));
        }
    }
    return suggestions;
}

/// Appends the entries of "SuggestionsLess", each unless an entry of the same name and
/// address is already listed.
void appendLessSection(const QVariant& section, AppSuggestionList& suggestions)
{
    QSet<std::pair<QString, QString>> listed;
    for (const AppSuggestion& suggestion : std::as_const(suggestions))
        listed.insert({suggestion.name(), suggestion.url()});
    for (const QVariantMap& row : dictionaryArray(section).value_or(QList<QVariantMap>())) {
        const std::optional<QList<QVariantMap>> items = dictionaryArray(row.value(u"items"_s));
        if (row.isEmpty() || !items)
            continue;
        for (const QVariantMap& item : *items) {
            if (!isUsableItem(item))
                continue;
            const AppSuggestion suggestion =
                AppSuggestionsStore::makeSuggestion(item, namedCategoryOr(item, AppCategory::popular));
            const std::pair<QString, QString> key{suggestion.name(), suggestion.url()};
            if (listed.contains(key))
                continue;
            listed.insert(key);
            suggestions.append(suggestion);
        }
    }
}

} // namespace

void AppSuggestionsStore::loadFromPlist()
{
    const std::optional<QVariantMap> root = readResource();
    if (!root) {
        Log::print(u"Failed to load AppSuggestions.plist, falling back to hardcoded suggestions"_s);
        loadFallbackSuggestions();
        return;
    }

    if (const std::optional<IconMappings> mappings = textDictionary(root->value(IconMappingsKey)))
        m_iconMappings = *mappings;

    if (const std::optional<QList<QVariantMap>> dictionaries = dictionaryValues(root->value(TemplatesKey))) {
        AppTemplateList templates;
        for (const QVariantMap& dictionary : *dictionaries)
            templates.append(makeTemplate(dictionary));
        setTemplates(templates);
        Log::print(u"📱 Loaded %1 templates from plist"_s.arg(templates.size()));
    } else {
        Log::print(u"⚠️ No templates found in plist"_s);
    }

    AppSuggestionList suggestions = readAllSection(root->value(AllSectionKey));
    appendLessSection(root->value(LessSectionKey), suggestions);
    m_allSuggestions = std::move(suggestions);
    publishAllSuggestions();
}

AppTemplate AppSuggestionsStore::makeTemplate(const QVariantMap& dictionary)
{
    const QString name = optionalText(dictionary, u"name"_s).value_or(u"Unknown Template"_s);
    return AppTemplate({
        .id = name.toLower().replace(u' ', u'-'),
        .name = name,
        .description = TypedValue::string(dictionary, u"description"_s),
        .iconName = optionalText(dictionary, u"iconFileName"_s),
        .incognito = false,
        .tabs = templateTabs(dictionary.value(u"tabs"_s)),
    });
}

AppSuggestion AppSuggestionsStore::makeSuggestion(const QVariantMap& item, AppCategory defaultCategory)
{
    const QString name = TypedValue::string(item, u"name"_s);
    const bool hasCategoryText = isText(item.value(u"category"_s));
    return AppSuggestion({
        .id = name,
        .name = name,
        .url = TypedValue::string(item, u"url"_s),
        .iconName = optionalText(item, u"iconFileName"_s),
        .category = hasCategoryText ? namedCategoryOr(item, defaultCategory) : AppCategory::other,
        .description = TypedValue::string(item, u"description"_s),
        .tabs = itemTabs(item.value(u"tabs"_s)),
        .isPopular = TypedValue::boolean(item, u"isPopular"_s),
        .incognito = false,
        .isTemplate = TypedValue::boolean(item, u"isTemplate"_s),
        .isInstalled = false,
    });
}

AppCategory AppSuggestionsStore::categoryForRowName(const QString& rowName)
{
    static const std::pair<const char*, AppCategory::Case> RowNames[] = {
        {"popular apps", AppCategory::popular},      {"ai", AppCategory::ai},
        {"productivity", AppCategory::productivity}, {"communication", AppCategory::communication},
        {"social media", AppCategory::social},       {"design", AppCategory::design},
        {"development", AppCategory::development},   {"entertainment", AppCategory::entertainment},
        {"finance", AppCategory::finance},           {"education", AppCategory::education},
    };
    const QString lowered = rowName.toLower();
    for (const auto& [text, category] : RowNames)
        if (lowered == QLatin1String(text))
            return category;
    return AppCategory::other;
}
