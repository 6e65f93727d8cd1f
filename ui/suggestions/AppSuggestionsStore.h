#pragma once

#include "ui/suggestions/AppCategory.h"
#include "ui/suggestions/AppSuggestion.h"
#include "ui/suggestions/AppTemplate.h"

#include "engine/VKEditorItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

using CategorizedSuggestions = QHash<AppCategory, AppSuggestionList>;
using IconMappings = QHash<QString, QString>;

/// The store behind the suggestions window: the catalogue loaded from the application's
/// "AppSuggestions.plist" (else a built-in list) with the downloaded catalogue's entries
/// appended, grouped by category, and the lists the window shows for a category.
///
/// Everything is loaded when the store is made and again on every "AppItemsDidLoad". Each
/// published property notifies `<name>Changed` on every assignment, also when the value is
/// the same, as every load republishes the whole catalogue. Main thread only.
class AppSuggestionsStore final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppSuggestionList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(CategorizedSuggestions categorizedSuggestions READ categorizedSuggestions NOTIFY
                   categorizedSuggestionsChanged)
    Q_PROPERTY(AppCategory selectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY
                   selectedCategoryChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(AppTemplateList templates READ templates NOTIFY templatesChanged)

public:
    /// The catalogue resource among the main bundle's resources.
    static const QString ResourceName;
    /// The resource is read whole; a larger file counts as unreadable.
    static constexpr qint64 MaxResourceBytes = 8 * 1024 * 1024;
    /// The notification after which the store loads everything again.
    static const QString AppItemsDidLoadNotification;

    /// Loads the catalogue and starts listening for "AppItemsDidLoad".
    explicit AppSuggestionsStore(QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(AppSuggestionsStore)

    const AppSuggestionList& suggestions() const { return m_suggestions; }
    /// Every category that at least one entry has, with its entries: popular ones first, then
    /// by name under the user's locale, ignoring case.
    const CategorizedSuggestions& categorizedSuggestions() const { return m_categorizedSuggestions; }
    AppCategory selectedCategory() const { return m_selectedCategory; }
    void setSelectedCategory(AppCategory category);
    bool isLoading() const { return m_isLoading; }
    const AppTemplateList& templates() const { return m_templates; }
    /// The working list the load steps build.
    const AppSuggestionList& allSuggestions() const { return m_allSuggestions; }
    /// Kept from the resource; nothing in the catalogue consults it.
    const IconMappings& iconMappings() const { return m_iconMappings; }

    /// Registers the store for "AppItemsDidLoad" from any sender; the registration ends
    /// with the store.
    void setupNotificationObserver();
    /// Reads the resource into templates, icon mappings and entries; the built-in list when
    /// the resource is missing or unreadable.
    void loadFromPlist();
    /// Appends the downloaded catalogue's entries whose addresses are not listed yet.
    /// Changes nothing while there is no delegate or no list.
    void mergeCatalogueItems();
    /// Replaces the entries with the eight built-in suggestions.
    void loadFallbackSuggestions();
    /// Regroups the entries by category and publishes the groups.
    void updateCategorizedSuggestions();

    /// The entries the window lists for the selected category: under `popular` the popular
    /// ones and under `all` every one, both by plain text order of the names (code points, no
    /// locale, no case folding); any other category its group.
    AppSuggestionList filteredSuggestions() const;
    /// `popular`, `all`, then every other category with entries, in declaration order.
    QList<AppCategory> availableCategories() const;

    /// A template from one value under the resource's "Templates".
    static AppTemplate makeTemplate(const QVariantMap& dictionary);
    /// An entry from one item of a resource row; defaultCategory stands in for a "category"
    /// text that names no category.
    static AppSuggestion makeSuggestion(const QVariantMap& item, AppCategory defaultCategory);
    /// An entry from one element of the downloaded catalogue; a null element or one without
    /// an app takes the defaults.
    static AppSuggestion makeSuggestionFromCatalogueItem(const VKEditorItemPtr& item, AppCategory category);
    /// The group of a downloaded element, guessed from its name, then its address.
    static AppCategory inferCategory(const VKEditorItemPtr& item);
    /// The category of a resource row's name ("SuggestionsAll" only).
    static AppCategory categoryForRowName(const QString& rowName);

Q_SIGNALS:
    void suggestionsChanged();
    void categorizedSuggestionsChanged();
    void selectedCategoryChanged();
    void isLoadingChanged();
    void templatesChanged();

private:
    void reload();
    /// Publishes allSuggestions as suggestions and regroups: how every load step ends.
    void publishAllSuggestions();
    void setIsLoading(bool loading);
    void setTemplates(const AppTemplateList& templates);

    AppSuggestionList m_suggestions;
    CategorizedSuggestions m_categorizedSuggestions;
    AppCategory m_selectedCategory = AppCategory::popular;
    bool m_isLoading = false;
    AppTemplateList m_templates;
    AppSuggestionList m_allSuggestions;
    IconMappings m_iconMappings;
};
