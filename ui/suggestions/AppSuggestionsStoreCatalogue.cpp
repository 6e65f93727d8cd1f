// The downloaded catalogue's entries, the built-in list and the category guess.

#include "AppSuggestionsStore.h"

#include "ui/suggestions/CatalogueItemsSource.h"

#include <QHashSeed>
#include <QSet>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Both keyword lists must be in lower case, since the texts are lowered before an exact substring
// test.
struct KeywordRule
{
    AppCategory::Case category;
    QList<QLatin1String> nameKeywords;
    QList<QLatin1String> addressKeywords;
};

// Tested in this order, the name before the address; the first match decides.
const QList<KeywordRule>& keywordRules()
{
    // The list is built once, on first use. Order matters where keywords of two rules fit: "Google
    // Chat" holds "chat" and "google", and becomes `ai` because that rule stands before
    // `productivity`.
    static const QList<KeywordRule> rules{
        {AppCategory::ai,
         {"chat"_L1, "ai"_L1, "gpt"_L1, "claude"_L1, "gemini"_L1, "copilot"_L1, "perplexity"_L1},
         {"openai"_L1, "claude"_L1, "gemini"_L1, "copilot"_L1}},
        {AppCategory::communication,
         {"slack"_L1, "discord"_L1, "zoom"_L1, "teams"_L1, "whatsapp"_L1, "telegram"_L1},
         {"slack"_L1, "discord"_L1, "zoom"_L1}},
        {AppCategory::productivity,
         {"notion"_L1, "trello"_L1, "office"_L1, "google"_L1, "asana"_L1},
         {"notion"_L1, "trello"_L1, "office"_L1, "asana"_L1}},
        {AppCategory::development,
         {"github"_L1, "gitlab"_L1, "codepen"_L1, "vercel"_L1, "stackoverflow"_L1, "bitbucket"_L1},
         {"github"_L1, "gitlab"_L1, "codepen"_L1}},
        {AppCategory::design, {"figma"_L1, "sketch"_L1, "adobe"_L1}, {"figma"_L1, "sketch"_L1, "adobe"_L1}},
        {AppCategory::entertainment,
         {"youtube"_L1, "netflix"_L1, "spotify"_L1, "twitch"_L1, "hulu"_L1},
         {"youtube"_L1, "netflix"_L1, "spotify"_L1}},
        {AppCategory::social,
         {"twitter"_L1, "instagram"_L1, "facebook"_L1, "linkedin"_L1, "reddit"_L1, "mastodon"_L1},
         {"twitter"_L1, "x.com"_L1, "instagram"_L1}},
    };
    return rules;
}

// Matches anywhere in the text, not just whole words, and is case-sensitive, so callers pass
// lowered text. An empty text matches none of the keywords used here.
bool containsAny(const QString& text, const QList<QLatin1String>& keywords)
{
    return std::any_of(keywords.cbegin(), keywords.cend(),
                       [&](QLatin1String keyword) { return text.contains(keyword); });
}

/// Names and addresses of the services that are shown as popular.
bool looksPopular(const QString& name, const QString& url)
{
    static const QList<QLatin1String> NameWords{"gmail"_L1,  "google"_L1, "slack"_L1,
                                                "notion"_L1, "github"_L1, "figma"_L1};
    static const QList<QLatin1String> AddressWords{"google"_L1, "slack"_L1, "notion"_L1, "github"_L1,
                                                   "figma"_L1};
    return containsAny(name.toLower(), NameWords) || containsAny(url.toLower(), AddressWords);
}

/// The entry of an element that cannot be read: a random id and the placeholder name.
AppSuggestion unknownEntry(AppCategory category, bool installed)
{
    // With no address to derive an id from, a random one keeps several such entries apart. The
    // address stays empty and the entry is not popular.
    return AppSuggestion({
        .id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
        .name = u"Unknown App"_s,
        .category = category,
        .isInstalled = installed,
    });
}

/// The element's name and address; nothing when either is absent.
std::optional<std::pair<QString, QString>> nameAndAddress(const VKEditorItemPtr& item)
{
    // Only null texts count as absent; an empty name or address is passed on and simply matches no
    // keyword.
    const VKBulkAppPtr app = item ? item->appItem() : nullptr;
    if (!app || app->appName().isNull() || app->appURL().isNull())
        return std::nullopt;
    return std::pair{app->appName(), app->appURL()};
}

} // namespace

// Has to run after the load step that fills the working list, because it compares with that list
// and appends to it. New entries go to the end, which decides their place among equal names, as
// the later sorts are stable.
void AppSuggestionsStore::mergeCatalogueItems()
{
    const std::optional<CatalogueItemsSource::Items> items = CatalogueItemsSource::current();
    if (!items)
        return;
    QSet<QString> listedAddresses;
    for (const AppSuggestion& suggestion : std::as_const(m_allSuggestions))
        listedAddresses.insert(suggestion.url());
    // Only entries listed before this merge count: two elements of one address both stay.
    AppSuggestionList added;
    for (const VKEditorItemPtr& item : *items) {
        AppSuggestion suggestion = makeSuggestionFromCatalogueItem(item, inferCategory(item));
        if (!listedAddresses.contains(suggestion.url()))
            added.append(std::move(suggestion));
    }
    m_allSuggestions.append(added);
    // Runs even if nothing was added, so an empty downloaded list still republishes the catalogue.
    publishAllSuggestions();
}

AppSuggestion AppSuggestionsStore::makeSuggestionFromCatalogueItem(const VKEditorItemPtr& item,
                                                                   AppCategory category)
{
    if (!item)
        return unknownEntry(category, false);
    const VKBulkAppPtr app = item->appItem();
    // An element without an app still knows whether it is installed, so that flag is kept; a null
    // element counts as not installed.
    if (!app)
        return unknownEntry(category, item->installed());

    // Null and empty differ here: a null name becomes "Unknown App", while an empty one stays
    // empty and gets the bare description "Web application".
    const QString name = app->appName().isNull() ? u"Unknown App"_s : app->appName();
    const QString url = app->appURL().isNull() ? u""_s : app->appURL();
    QStringList tabs;
    // Tabs that are null or have no address are skipped and the rest keep their order. The entry
    // is a template only if a tab remains, so a list of address-less tabs makes a plain site.
    if (const VKTabListPtr tabList = app->tabsList()) {
        for (const VKTabModelPtr& tab : std::as_const(*tabList))
            if (tab && !tab->tabUrlString().isNull())
                tabs.append(tab->tabUrlString());
    }
    // The id lasts for one run only: the hash is seeded anew in every process.
    const qint64 addressHash = qint64(qHash(url, QHashSeed::globalSeed()));
    // "Google Docs" gets the id "google-docs-" followed by the address hash. The hash is read as a
    // signed number, so a negative one gives two hyphens in a row.
    return AppSuggestion({
        .id = name.toLower().replace(u' ', u'-') + u'-' + QString::number(addressHash),
        .name = name,
        .url = url,
        .iconName = std::nullopt,
        .category = category,
        .description = name.isEmpty() ? u"Web application"_s : name + u" - Web application"_s,
        .tabs = tabs,
        .isPopular = looksPopular(name, url),
        .incognito = false,
        .isTemplate = !tabs.isEmpty(),
        .isInstalled = item->installed(),
    });
}

AppCategory AppSuggestionsStore::inferCategory(const VKEditorItemPtr& item)
{
    const std::optional<std::pair<QString, QString>> texts = nameAndAddress(item);
    if (!texts)
        return AppCategory::other;
    const QString name = texts->first.toLower();
    const QString url = texts->second.toLower();
    for (const KeywordRule& rule : keywordRules()) {
        if (containsAny(name, rule.nameKeywords) || containsAny(url, rule.addressKeywords))
            return rule.category;
    }
    return AppCategory::other;
}

void AppSuggestionsStore::loadFallbackSuggestions()
{
    // Marks each built-in entry popular, so the list also fills the `popular` view, which is the
    // one selected at the start.
    const auto entry = [](AppSuggestion::Fields fields) {
        fields.isPopular = true;
        return AppSuggestion(std::move(fields));
    };
    // Assigning drops whatever the working list held; templates and icon mappings are left alone.
    // `isTemplate` has to be set by hand beside the tabs, as the constructor does not derive it
    // from them.
    m_allSuggestions = {
        entry({.id = u"chatgpt"_s,
               .name = u"ChatGPT"_s,
               .url = u"https://chatgpt.com"_s,
               .category = AppCategory::ai,
               .description = u"Advanced AI assistant for conversation and tasks"_s}),
        entry({.id = u"gmail"_s,
               .name = u"Gmail"_s,
               .url = u"https://mail.google.com"_s,
               .iconName = u"gmail"_s,
               .category = AppCategory::productivity,
               .description = u"Google's email service"_s}),
        entry({.id = u"slack"_s,
               .name = u"Slack"_s,
               .url = u"https://app.slack.com"_s,
               .category = AppCategory::communication,
               .description = u"Team collaboration and messaging"_s}),
        entry({.id = u"notion"_s,
               .name = u"Notion"_s,
               .url = u"https://www.notion.so"_s,
               .category = AppCategory::productivity,
               .description = u"All-in-one workspace for notes and collaboration"_s}),
        entry({.id = u"figma"_s,
               .name = u"Figma"_s,
               .url = u"https://www.figma.com"_s,
               .category = AppCategory::design,
               .description = u"Collaborative design tool"_s}),
        entry({.id = u"github"_s,
               .name = u"GitHub"_s,
               .url = u"https://github.com"_s,
               .category = AppCategory::development,
               .description = u"Code repository and collaboration platform"_s}),
        entry({.id = u"google-workspace"_s,
               .name = u"Google Workspace"_s,
               .url = u"https://drive.google.com"_s,
               .iconName = u"google-workspace"_s,
               .category = AppCategory::productivity,
               .description = u"Complete Google productivity suite"_s,
               .tabs = {u"https://drive.google.com"_s, u"https://docs.google.com"_s,
                        u"https://sheets.google.com"_s, u"https://slides.google.com"_s,
                        u"https://mail.google.com"_s, u"https://calendar.google.com"_s},
               .isTemplate = true}),
        entry({.id = u"whatsapp"_s,
               .name = u"WhatsApp"_s,
               .url = u"https://web.whatsapp.com"_s,
               .category = AppCategory::communication,
               .description = u"WhatsApp messaging for web"_s,
               .incognito = true}),
    };
    // Regrouping sorts by name here, since all entries are popular: `productivity` becomes Gmail,
    // Google Workspace, Notion. A merge that follows skips downloaded entries with one of these
    // addresses.
    publishAllSuggestions();
}
