#include "SuggestionsTestSupport.h"

#include <QHashSeed>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace SuggestionsTestSupport;

namespace {

using Items = CatalogueItemsSource::Items;

// Shared by the resource's entry and the catalogue so that one address matches to the letter and
// the variants differ from it in one detail.
const QString BotAddress = u"https://bot.example.com/chat"_s;

/// A resource with one entry, so the merge has something to compare with.
void installOneEntry()
{
    installResource(allSection({row(u"Design"_s, {item(u"Board"_s, BotAddress)})}));
}

using MergeTest = SuggestionsTest;

// Addresses are compared as plain text: another name does not save an entry with a listed address,
// while a capital in the host or a slash at the end makes it a new one.
TEST_F(MergeTest, AddressesAlreadyListedAreDroppedExactly)
{
    installOneEntry();
    const CatalogueStandIn catalogue(Items{
        catalogueItem(u"Other name"_s, BotAddress),
        catalogueItem(u"Upper"_s, u"https://BOT.example.com/chat"_s),
        catalogueItem(u"Slash"_s, BotAddress + u'/'),
        catalogueItem(u"Twin"_s, u"https://twin.example.com"_s),
        catalogueItem(u"Twin"_s, u"https://twin.example.com"_s),
    });
    const AppSuggestionsStore store;
    // Both twins stay, because a catalogue entry is compared with what was listed before the merge
    // and not with the other new entries.
    EXPECT_EQ(names(store.allSuggestions()),
              (QStringList{u"Board"_s, u"Upper"_s, u"Slash"_s, u"Twin"_s, u"Twin"_s}));
    // The id is made from the name and the address, so equal twins share it; ids are not unique in
    // the list.
    EXPECT_EQ(store.allSuggestions().at(3).id(), store.allSuggestions().at(4).id());
    EXPECT_EQ(store.suggestions(), store.allSuggestions());
}

// The rows fix the order of the guesses and the matching inside words. "Hotmail" contains "ai" and
// lands there, "slack" wins over the figma.com address, and dropbox.com ends in "x.com" and so
// counts as social. "Stack Overflow" with a space matches nothing and stays other.
TEST_F(MergeTest, InferredCategories)
{
    const struct
    {
        const char* name;
        const char* url;
        AppCategory category;
    } cases[] = {
        {"Hotmail", "https://outlook.example.com", AppCategory::ai},
        {"Chatter", "https://example.com", AppCategory::ai},
        {"Tool", "https://api.openai.com", AppCategory::ai},
        {"slack", "https://figma.com/slack", AppCategory::communication},
        {"Teams", "https://example.com", AppCategory::communication},
        {"Tool", "https://zoom.us", AppCategory::communication},
        {"Google Drive", "https://drive.example.com", AppCategory::productivity},
        {"Tasks", "https://app.asana.com", AppCategory::productivity},
        {"Asana", "https://example.com", AppCategory::productivity},
        {"Stackoverflow", "https://example.com", AppCategory::development},
        {"Bitbucket", "https://example.com", AppCategory::development},
        {"Pens", "https://codepen.io", AppCategory::development},
        {"Sketchbook", "https://example.com", AppCategory::design},
        {"Tool", "https://www.adobe.com", AppCategory::design},
        {"Twitch", "https://example.com", AppCategory::entertainment},
        {"Hulu", "https://example.com", AppCategory::entertainment},
        {"Music", "https://open.spotify.com", AppCategory::entertainment},
        {"Reddit", "https://example.com", AppCategory::social},
        {"Posts", "https://x.com", AppCategory::social},
        {"Files", "https://www.dropbox.com", AppCategory::social},
        {"Tool", "https://twitter.com", AppCategory::social},
        {"Bank", "https://bank.example.com", AppCategory::other},
        {"Stack Overflow", "https://example.com", AppCategory::other},
    };
    for (const auto& test : cases) {
        const VKEditorItemPtr element =
            catalogueItem(QString::fromUtf8(test.name), QString::fromUtf8(test.url));
        EXPECT_EQ(AppSuggestionsStore::inferCategory(element), test.category) << test.name << " " << test.url;
    }
}

TEST_F(MergeTest, UnreadableElementsTakeTheDefaults)
{
    // An element without an app still carries its installed mark, which must survive although the
    // other fields take their defaults.
    auto withoutApp = std::make_shared<VKEditorItem>();
    withoutApp->setInstalled(true);
    // A null text stands for an absent name, which is not the same as the empty name tested
    // further down.
    auto nameless = catalogueItem(QString(), u"https://chat.example.com"_s);
    auto addressless = catalogueItem(u"Chat"_s, QString());
    const struct
    {
        const char* what;
        VKEditorItemPtr element;
        bool installed;
    } cases[] = {{"null element", nullptr, false}, {"no app", withoutApp, true}};
    // Without an app there is no name or address to build an id from, so a random one in capitals
    // and without braces is expected.
    const QRegularExpression uuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    for (const auto& test : cases) {
        EXPECT_EQ(AppSuggestionsStore::inferCategory(test.element), AppCategory::other) << test.what;
        // The category passed in is kept, even though the guess for the same element is other.
        const AppSuggestion suggestion =
            AppSuggestionsStore::makeSuggestionFromCatalogueItem(test.element, AppCategory::design);
        EXPECT_TRUE(uuid.match(suggestion.id()).hasMatch()) << test.what;
        EXPECT_EQ(suggestion.name(), u"Unknown App"_s) << test.what;
        EXPECT_TRUE(suggestion.url().isEmpty()) << test.what;
        EXPECT_TRUE(suggestion.description().isEmpty()) << test.what;
        EXPECT_EQ(suggestion.category(), AppCategory::design) << test.what;
        EXPECT_FALSE(suggestion.isPopular() || suggestion.isTemplate()) << test.what;
        EXPECT_EQ(suggestion.isInstalled(), test.installed) << test.what;
    }
    // Two suggestions from null elements must not share an id, so it has to be drawn anew on each
    // call.
    EXPECT_NE(AppSuggestionsStore::makeSuggestionFromCatalogueItem(nullptr, AppCategory::other).id(),
              AppSuggestionsStore::makeSuggestionFromCatalogueItem(nullptr, AppCategory::other).id());

    // An absent name or address leaves the guess at other, however the rest reads.
    EXPECT_EQ(AppSuggestionsStore::inferCategory(nameless), AppCategory::other);
    // "Chat" alone would read as ai, and so would the chat address of the nameless element; both
    // need the other half to be present.
    EXPECT_EQ(AppSuggestionsStore::inferCategory(addressless), AppCategory::other);
    const AppSuggestion unnamed =
        AppSuggestionsStore::makeSuggestionFromCatalogueItem(nameless, AppCategory::other);
    EXPECT_EQ(unnamed.name(), u"Unknown App"_s);
    // The description is built from the substitute name, not from the absent one.
    EXPECT_EQ(unnamed.description(), u"Unknown App - Web application"_s);
}

TEST_F(MergeTest, SuggestionFromAnElement)
{
    // The name in small letters with hyphens for its spaces, then a hyphen and the hash of the
    // address. The number is signed, so it may bring a minus of its own.
    const QRegularExpression idPattern(u"^my-mail-box-(-?\\d+)$"_s);
    const AppSuggestion mail = AppSuggestionsStore::makeSuggestionFromCatalogueItem(
        catalogueItem(u"My Mail Box"_s, u"https://box.example.com"_s, {}, true), AppCategory::ai);
    const QRegularExpressionMatch match = idPattern.match(mail.id());
    ASSERT_TRUE(match.hasMatch()) << mail.id().toStdString();
    // Qt normally picks the global hash seed anew for each process, so the expected number is
    // computed here; a fixed one would fail in the next run.
    EXPECT_EQ(match.captured(1).toLongLong(),
              qint64(qHash(u"https://box.example.com"_s, QHashSeed::globalSeed())));
    EXPECT_EQ(mail.description(), u"My Mail Box - Web application"_s);
    EXPECT_EQ(mail.category(), AppCategory::ai);
    EXPECT_TRUE(mail.isInstalled());
    EXPECT_FALSE(mail.iconName().has_value());
    EXPECT_FALSE(mail.incognito());
    EXPECT_FALSE(mail.isTemplate());

    // An empty name is kept and not replaced by "Unknown App". The description then loses its
    // first half, and the id begins with the hyphen before the hash.
    const AppSuggestion empty = AppSuggestionsStore::makeSuggestionFromCatalogueItem(
        catalogueItem(u""_s, u"https://e.example.com"_s), AppCategory::other);
    EXPECT_EQ(empty.description(), u"Web application"_s);
    EXPECT_TRUE(empty.id().startsWith(u'-'));

    auto tabbed = catalogueItem(u"Suite"_s, u"https://suite.example.com"_s, {u"https://one.example.com"_s});
    // A null tab must be skipped. The one real tab left is enough to make the suggestion a
    // template.
    tabbed->appItem()->tabsList()->append(nullptr);
    const AppSuggestion suite =
        AppSuggestionsStore::makeSuggestionFromCatalogueItem(tabbed, AppCategory::other);
    EXPECT_EQ(suite.tabs(), QStringList{u"https://one.example.com"_s});
    EXPECT_TRUE(suite.isTemplate());
}

// The name and the address are judged by different words: "My Gmail" is popular through its name,
// but gmail in the address of "Mail" does not count, while drive.google.com does.
TEST_F(MergeTest, Popularity)
{
    const struct
    {
        const char* name;
        const char* url;
        bool popular;
    } cases[] = {
        {"Notes", "https://www.notion.so", true},  {"Files", "https://drive.google.com", true},
        {"My Gmail", "https://example.com", true}, {"Mail", "https://gmail.example.com", false},
        {"Figma", "https://example.com", true},    {"Board", "https://board.example.com", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(
            AppSuggestionsStore::makeSuggestionFromCatalogueItem(
                catalogueItem(QString::fromUtf8(test.name), QString::fromUtf8(test.url)), AppCategory::other)
                .isPopular(),
            test.popular)
            << test.name << " " << test.url;
}

TEST_F(MergeTest, NoDelegateOrNoListChangesNothing)
{
    installOneEntry();
    for (bool delegate : {false, true}) {
        std::optional<CatalogueStandIn> catalogue;
        if (delegate)
            catalogue.emplace(std::nullopt);
        AppSuggestionsStore store;
        // The spies are attached after the store was built, so they count just the signals of the
        // merge called below.
        QSignalSpy suggestions(&store, &AppSuggestionsStore::suggestionsChanged);
        QSignalSpy groups(&store, &AppSuggestionsStore::categorizedSuggestionsChanged);
        store.mergeCatalogueItems();
        EXPECT_EQ(suggestions.count(), 0) << delegate;
        EXPECT_EQ(groups.count(), 0) << delegate;
        EXPECT_EQ(names(store.allSuggestions()), QStringList{u"Board"_s}) << delegate;
    }
}

TEST_F(MergeTest, EmptyListStillRepublishes)
{
    installOneEntry();
    const CatalogueStandIn catalogue;
    AppSuggestionsStore store;
    QSignalSpy suggestions(&store, &AppSuggestionsStore::suggestionsChanged);
    QSignalSpy groups(&store, &AppSuggestionsStore::categorizedSuggestionsChanged);
    store.mergeCatalogueItems();
    EXPECT_EQ(suggestions.count(), 1);
    EXPECT_EQ(groups.count(), 1);
    EXPECT_EQ(names(store.suggestions()), QStringList{u"Board"_s});
}

TEST_F(MergeTest, FallbackThenNewCatalogueEntries)
{
    installNoResource();
    const CatalogueStandIn catalogue(Items{
        catalogueItem(u"Another Slack"_s, u"https://app.slack.com"_s),
        catalogueItem(u"Ledger"_s, u"https://ledger.example.com"_s),
        catalogueItem(u"Chats"_s, u"https://chats.example.com"_s, {u"https://a"_s, u"https://b"_s}),
    });
    const AppSuggestionsStore store;
    const AppSuggestionList list = store.allSuggestions();
    // Eight fallback entries and two of the three from the catalogue make ten; "Another Slack" is
    // dropped because its address is already in the fallback. The assertion guards the fixed
    // positions read below.
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.at(0).id(), u"chatgpt"_s);
    EXPECT_EQ(list.at(7).id(), u"whatsapp"_s);
    EXPECT_EQ(list.at(8).name(), u"Ledger"_s);
    EXPECT_EQ(list.at(8).category(), AppCategory::other);
    // "Chats" contains "chat" and is filed under ai; its two tabs make it a template.
    EXPECT_EQ(list.at(9).category(), AppCategory::ai);
    EXPECT_TRUE(list.at(9).isTemplate());
    EXPECT_EQ(store.categorizedSuggestions().value(AppCategory::other).size(), 1);
}

} // namespace
