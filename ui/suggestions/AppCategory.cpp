/*
 * Keeps the facts about each category in one constant table and answers lookups from it. Going
 * from a category to its texts, colour role or symbol indexes the table by the case number, while
 * going from a raw text to a category scans the rows. The list of cases comes from the same rows,
 * so the enum and the table must change together.
 */
#include "AppCategory.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The texts are plain pointers to literals, which lets the table be a compile-time constant; the
// accessors make a QString at each call.
struct CategoryInfo
{
    AppCategory::Case category;
    const char* rawValue;
    const char* title;
    SystemColors::Role color;
    const char* icon;
};

using Role = SystemColors::Role;

// One row per case, in declaration order.
constexpr CategoryInfo Categories[] = {
    {AppCategory::popular, "popular", QT_TRANSLATE_NOOP("AppCategory", "Popular"), Role::Blue, "star.fill"},
    {AppCategory::all, "all", QT_TRANSLATE_NOOP("AppCategory", "All"), Role::Indigo, "square.grid.3x3.fill"},
    {AppCategory::workspaces, "workspaces", QT_TRANSLATE_NOOP("AppCategory", "Workspaces"), Role::Brown,
     "rectangle.stack.fill"},
    {AppCategory::ai, "ai", QT_TRANSLATE_NOOP("AppCategory", "AI"), Role::Purple, "brain.head.profile"},
    {AppCategory::communication, "communication", QT_TRANSLATE_NOOP("AppCategory", "Communication"),
     Role::Green, "message.fill"},
    {AppCategory::productivity, "productivity", QT_TRANSLATE_NOOP("AppCategory", "Productivity"),
     Role::Orange, "list.clipboard.fill"},
    {AppCategory::design, "design", QT_TRANSLATE_NOOP("AppCategory", "Design"), Role::Pink,
     "paintbrush.fill"},
    {AppCategory::development, "development", QT_TRANSLATE_NOOP("AppCategory", "Development"), Role::Red,
     "hammer.fill"},
    {AppCategory::entertainment, "entertainment", QT_TRANSLATE_NOOP("AppCategory", "Entertainment"),
     Role::Yellow, "tv.fill"},
    {AppCategory::social, "social", QT_TRANSLATE_NOOP("AppCategory", "Social Media"), Role::Cyan,
     "person.2.fill"},
    {AppCategory::finance, "finance", QT_TRANSLATE_NOOP("AppCategory", "Finance"), Role::Mint,
     "dollarsign.circle.fill"},
    {AppCategory::education, "education", QT_TRANSLATE_NOOP("AppCategory", "Education"), Role::Teal,
     "graduationcap.fill"},
    {AppCategory::other, "other", QT_TRANSLATE_NOOP("AppCategory", "Other"), Role::Gray, "app.fill"},
};

// The case number is the row number, so `ai`, case 3, reads the fourth row. A row missing or out
// of order would give later categories the data of a neighbour. The index is not checked, so the
// value must be a declared case.
const CategoryInfo& infoOf(AppCategory category)
{
    return Categories[category.value()];
}

} // namespace

// Titles are not accepted: "social" gives the case, "Social Media" gives nothing.
std::optional<AppCategory> AppCategory::fromRawValue(const QString& rawValue)
{
    for (const CategoryInfo& info : Categories)
        if (rawValue == QLatin1String(info.rawValue))
            return AppCategory(info.category);
    return std::nullopt;
}

QList<AppCategory> AppCategory::allCases()
{
    QList<AppCategory> cases;
    cases.reserve(std::size(Categories));
    for (const CategoryInfo& info : Categories)
        cases.append(info.category);
    return cases;
}

QString AppCategory::rawValue() const
{
    return QString::fromLatin1(infoOf(*this).rawValue);
}

QString AppCategory::title() const
{
    // The context must be the one the table's titles are marked with, or no translation is found
    // and the English title is returned. The lookup runs at each call, so a translator installed
    // later takes effect.
    return QCoreApplication::translate("AppCategory", infoOf(*this).title);
}

SystemColors::Role AppCategory::color() const
{
    return infoOf(*this).color;
}

QString AppCategory::icon() const
{
    return QString::fromLatin1(infoOf(*this).icon);
}

size_t qHash(AppCategory category, size_t seed) noexcept
{
    return qHash(category.rawValue(), seed);
}
