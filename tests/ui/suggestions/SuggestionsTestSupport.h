#pragma once

#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "ui/suggestions/AppSuggestionsStore.h"
#include "ui/suggestions/CatalogueItemsSource.h"

#include "engine/VKBulkApp.h"
#include "engine/VKEditorItem.h"
#include "engine/VKTabModel.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

// Readable failure messages for the catalogue's types.
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

inline void PrintTo(AppCategory category, std::ostream* out)
{
    *out << category.rawValue().toStdString();
}

inline void PrintTo(const AppSuggestion& suggestion, std::ostream* out)
{
    *out << suggestion.id().toStdString() << " (" << suggestion.name().toStdString() << ")";
}

namespace SuggestionsTestSupport {

/// A bundle in the test home whose Resources folder holds the given catalogue resource
/// (bytes as they are); MainBundle looks there until the next resetHome().
inline void installResourceBytes(const QByteArray& bytes)
{
    const QString bundle = TestEnvironment::home() + QStringLiteral("/Fixture.app");
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    TestEnvironment::writeFile(
        bundle + QStringLiteral("/Contents/Resources/") + AppSuggestionsStore::ResourceName, bytes);
    MainBundle::setBundlePathOverride(bundle);
}

/// The same with a property-list value as the resource's root.
inline void installResource(const QVariant& root)
{
    installResourceBytes(Plist::toXml(root));
}

/// A bundle without the resource.
inline void installNoResource()
{
    const QString bundle = TestEnvironment::home() + QStringLiteral("/Empty.app");
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    MainBundle::setBundlePathOverride(bundle);
}

/// One item of a resource row: a name, an address and further keys.
inline QVariantMap item(const QString& name, const QString& url, const QVariantMap& more = {})
{
    QVariantMap entry = more;
    entry.insert(QStringLiteral("name"), name);
    entry.insert(QStringLiteral("url"), url);
    return entry;
}

inline QVariantMap row(const QString& rowName, const QVariantList& items)
{
    return {{QStringLiteral("rowName"), rowName}, {QStringLiteral("items"), items}};
}

/// A resource root with one "SuggestionsAll" section of the given rows.
inline QVariantMap allSection(const QVariantList& rows)
{
    return {{QStringLiteral("SuggestionsAll"), rows}};
}

/// A downloaded catalogue element as the start-up download makes one.
inline VKEditorItemPtr catalogueItem(const QString& name, const QString& url, const QStringList& tabs = {},
                                     bool installed = false)
{
    auto app = std::make_shared<VKBulkApp>();
    app->setAppName(name);
    app->setAppURL(url);
    VKTabList tabList;
    for (const QString& tab : tabs)
        tabList.append(VKTabModel::initWithUrlString(tab));
    app->setTabsList(makeTabList(tabList));
    auto element = std::make_shared<VKEditorItem>();
    element->setAppItem(app);
    element->setInstalled(installed);
    return element;
}

/// Stands in for the application delegate's catalogue list while it lives.
class CatalogueStandIn final
{
public:
    explicit CatalogueStandIn(
        std::optional<CatalogueItemsSource::Items> items = CatalogueItemsSource::Items())
        : m_items(std::make_shared<std::optional<CatalogueItemsSource::Items>>(std::move(items)))
    {
        CatalogueItemsSource::install([items = m_items] { return *items; });
    }
    ~CatalogueStandIn() { CatalogueItemsSource::install({}); }
    CatalogueStandIn(const CatalogueStandIn&) = delete;
    CatalogueStandIn& operator=(const CatalogueStandIn&) = delete;

    /// What the delegate holds from now on.
    void set(std::optional<CatalogueItemsSource::Items> items) { *m_items = std::move(items); }

private:
    std::shared_ptr<std::optional<CatalogueItemsSource::Items>> m_items;
};

inline QStringList names(const AppSuggestionList& suggestions)
{
    QStringList list;
    for (const AppSuggestion& suggestion : suggestions)
        list.append(suggestion.name());
    return list;
}

inline QStringList urls(const AppSuggestionList& suggestions)
{
    QStringList list;
    for (const AppSuggestion& suggestion : suggestions)
        list.append(suggestion.url());
    return list;
}

/// Every test starts in an empty home with the build's bundle and no delegate.
class SuggestionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        CatalogueItemsSource::install({});
    }
    void TearDown() override { CatalogueItemsSource::install({}); }
};

} // namespace SuggestionsTestSupport
