/*
 * Pins down the value types behind the suggestions: the fixed table of categories, and what makes
 * two suggestions or two templates equal. Equality and hash are checked together, because a set or
 * hash of these values works only if equal ones hash alike. Suggestions are built from one set of
 * sample fields, which a test copies and changes in a single place, so that a difference can be
 * traced to that field.
 */
#include "SuggestionsTestSupport.h"

#include "ui/suggestions/AppCategory.h"
#include "ui/suggestions/AppSuggestion.h"
#include "ui/suggestions/AppTemplate.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The order of the rows matters too, as they are compared with allCases() position by position. A
// new category needs its row at the same place here.
TEST(AppCategoryTest, Table)
{
    using Role = SystemColors::Role;
    struct Row
    {
        AppCategory category;
        const char* rawValue;
        const char* title;
        Role color;
        const char* icon;
    };
    const Row rows[] = {
        {AppCategory::popular, "popular", "Popular", Role::Blue, "star.fill"},
        {AppCategory::all, "all", "All", Role::Indigo, "square.grid.3x3.fill"},
        {AppCategory::workspaces, "workspaces", "Workspaces", Role::Brown, "rectangle.stack.fill"},
        {AppCategory::ai, "ai", "AI", Role::Purple, "brain.head.profile"},
        {AppCategory::communication, "communication", "Communication", Role::Green, "message.fill"},
        {AppCategory::productivity, "productivity", "Productivity", Role::Orange, "list.clipboard.fill"},
        {AppCategory::design, "design", "Design", Role::Pink, "paintbrush.fill"},
        {AppCategory::development, "development", "Development", Role::Red, "hammer.fill"},
        {AppCategory::entertainment, "entertainment", "Entertainment", Role::Yellow, "tv.fill"},
        {AppCategory::social, "social", "Social Media", Role::Cyan, "person.2.fill"},
        {AppCategory::finance, "finance", "Finance", Role::Mint, "dollarsign.circle.fill"},
        {AppCategory::education, "education", "Education", Role::Teal, "graduationcap.fill"},
        {AppCategory::other, "other", "Other", Role::Gray, "app.fill"},
    };
    const QList<AppCategory> cases = AppCategory::allCases();
    // The loop reads the rows by the index of the cases, so a longer list of cases would run past
    // the array.
    ASSERT_EQ(cases.size(), int(std::size(rows)));
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(cases.at(i), row.category) << row.rawValue;
        EXPECT_EQ(row.category.rawValue(), QLatin1String(row.rawValue));
        EXPECT_EQ(row.category.id(), QLatin1String(row.rawValue));
        EXPECT_EQ(row.category.title(), QLatin1String(row.title));
        EXPECT_EQ(row.category.color(), row.color) << row.rawValue;
        EXPECT_EQ(row.category.icon(), QLatin1String(row.icon));
        EXPECT_EQ(AppCategory::fromRawValue(QLatin1String(row.rawValue)), row.category);
        // The hash of a category is that of its raw value with the same seed.
        EXPECT_EQ(qHash(row.category, 7), qHash(QString::fromLatin1(row.rawValue), 7)) << row.rawValue;
    }
    // Near misses: raw values are matched exactly, so a capital, a trailing space, a missing
    // letter or the title in place of the raw value gives no category.
    for (const char* text : {"Social", "social ", "Social Media", "", "POPULAR", "workspace"})
        EXPECT_FALSE(AppCategory::fromRawValue(QString::fromUtf8(text)).has_value()) << text;
}

// Each value is chosen so that a change below really differs from it: the icon name is present,
// and the two tabs are unlike, so that swapping them shows.
AppSuggestion::Fields sampleFields()
{
    return {.id = u"mail"_s,
            .name = u"Mail"_s,
            .url = u"https://mail.example.com"_s,
            .iconName = u"mail-icon"_s,
            .category = AppCategory::communication,
            .description = u"Letters"_s,
            .tabs = {u"https://a.example.com"_s, u"https://b.example.com"_s},
            .isPopular = true,
            .incognito = false,
            .isTemplate = true,
            .isInstalled = false};
}

TEST(AppSuggestionTest, EqualityAndHashCoverEveryField)
{
    const AppSuggestion base(sampleFields());
    struct Change
    {
        // Names the field in the failure message, since the loop runs one check for all the
        // changes.
        const char* what;
        std::function<void(AppSuggestion::Fields&)> apply;
    };
    const Change changes[] = {
        {"id",
         [](auto& f) {
             f.id = u"mail2"_s;
         }},
        {"name",
         [](auto& f) {
             f.name = u"mail"_s;
         }},
        {"url",
         [](auto& f) {
             f.url = u"https://mail.example.com/"_s;
         }},
        {"absent icon name",
         [](auto& f) {
             f.iconName = std::nullopt;
         }},
        {"category",
         [](auto& f) {
             f.category = AppCategory::other;
         }},
        {"description",
         [](auto& f) {
             f.description = u"letters"_s;
         }},
        {"tab order",
         [](auto& f) {
             std::swap(f.tabs[0], f.tabs[1]);
         }},
        {"one tab fewer",
         [](auto& f) {
             f.tabs.removeLast();
         }},
        {"popular",
         [](auto& f) {
             f.isPopular = false;
         }},
        {"incognito",
         [](auto& f) {
             f.incognito = true;
         }},
        {"template",
         [](auto& f) {
             f.isTemplate = false;
         }},
        {"installed",
         [](auto& f) {
             f.isInstalled = true;
         }},
    };
    for (const Change& change : changes) {
        // A fresh copy for each change, so that exactly one field differs from the base. With
        // changes piling up, a field missing from the comparison would go unnoticed.
        AppSuggestion::Fields fields = sampleFields();
        change.apply(fields);
        EXPECT_FALSE(AppSuggestion(fields) == base) << change.what;
    }
    // Built separately from equal fields, so equality must rest on the contents and not on shared
    // data.
    EXPECT_EQ(AppSuggestion(sampleFields()), base);
    EXPECT_EQ(qHash(AppSuggestion(sampleFields()), 3), qHash(base, 3));

    // An absent icon name and an empty one differ, also in the hash.
    AppSuggestion::Fields absent = sampleFields();
    absent.iconName = std::nullopt;
    AppSuggestion::Fields empty = sampleFields();
    // An empty text that is present, as opposed to no icon name at all.
    empty.iconName = u""_s;
    EXPECT_FALSE(AppSuggestion(absent) == AppSuggestion(empty));
    EXPECT_NE(qHash(AppSuggestion(absent)), qHash(AppSuggestion(empty)));
}

TEST(AppSuggestionTest, OnlyInstalledChangesAfterwards)
{
    AppSuggestion suggestion(sampleFields());
    suggestion.setIsInstalled(true);
    EXPECT_TRUE(suggestion.isInstalled());
    EXPECT_FALSE(suggestion == AppSuggestion(sampleFields()));
    // Setting the mark back must restore equality in full, so the setter may leave no other trace.
    suggestion.setIsInstalled(false);
    EXPECT_EQ(suggestion, AppSuggestion(sampleFields()));
}

TEST(AppSuggestionTest, CanonicallyEquivalentTextsAreEqual)
{
    // The same word in two spellings: the first has one character for the accented letter, four in
    // all; the second has a plain e followed by a combining accent, five in all.
    const QString composed = u"Caf\u00e9"_s;
    const QString decomposed = u"Cafe\u0301"_s;
    // QString compares the characters as they are, so the two differ here; the equality below has
    // to come from the suggestion.
    ASSERT_NE(composed, decomposed);
    AppSuggestion::Fields a = sampleFields();
    AppSuggestion::Fields b = sampleFields();
    a.name = composed;
    b.name = decomposed;
    a.tabs = {u"https://example.com/" + composed};
    b.tabs = {u"https://example.com/" + decomposed};
    EXPECT_EQ(AppSuggestion(a), AppSuggestion(b));
    EXPECT_EQ(qHash(AppSuggestion(a)), qHash(AppSuggestion(b)));
    // The name comes back composed even when it was given decomposed, so the text is normalized
    // and not merely compared that way.
    EXPECT_EQ(AppSuggestion(b).name(), composed);
    // A set needs both the equal hash and the equality to recognize the second one as a duplicate.
    EXPECT_EQ(QSet<AppSuggestion>({AppSuggestion(a), AppSuggestion(b)}).size(), 1);
}

TEST(AppTemplateTest, TemplatesFromOneSourceDifferByTheirTabs)
{
    const QVariantMap source{
        {u"name"_s, u"Daily Work"_s},
        {u"tabs"_s, QVariantList{QVariantMap{{u"url"_s, u"https://a.example.com"_s}}}},
    };
    // Both templates come from the same map, so their ids and addresses agree. Each call gives its
    // tabs new ids, and those alone make the templates unequal.
    const AppTemplate first = AppSuggestionsStore::makeTemplate(source);
    const AppTemplate second = AppSuggestionsStore::makeTemplate(source);
    ASSERT_EQ(first.tabs().size(), 1);
    EXPECT_EQ(first.id(), second.id());
    EXPECT_EQ(first.tabs().first().url(), second.tabs().first().url());
    EXPECT_NE(first.tabs().first().id(), second.tabs().first().id());
    EXPECT_FALSE(first == second);
    // A copy keeps the ids of its tabs and so stays equal, unlike a second template made from the
    // source.
    EXPECT_EQ(first, AppTemplate(first));
    EXPECT_EQ(qHash(first, 5), qHash(AppTemplate(first), 5));

    // Without tabs nothing tells them apart.
    const QVariantMap tabless{{u"name"_s, u"Daily Work"_s}};
    EXPECT_EQ(AppSuggestionsStore::makeTemplate(tabless), AppSuggestionsStore::makeTemplate(tabless));
}

} // namespace
