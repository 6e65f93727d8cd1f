/*
 * Checks how AppSuggestionsStore turns a property-list resource into suggestions, templates and
 * icon mappings, and what it holds when that resource can't be used. All tests but the last
 * install a fixture bundle through the support helpers and then construct a store, whose
 * constructor already loads. They read the result back from the store's lists. Where log lines
 * matter, a LogCapture is opened after the install and before the store, so it holds the lines of
 * that one load. The last test installs nothing and reads the resource of the build's own bundle.
 */
#include "SuggestionsTestSupport.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace SuggestionsTestSupport;

namespace {

// Compared with the logged line as a whole, so any change of wording in the store has to be
// repeated here.
const QString FailureLine = u"Failed to load AppSuggestions.plist, falling back to hardcoded suggestions"_s;
const QString NoTemplatesLine = u"⚠️ No templates found in plist"_s;

// The order counts: the tests compare whole lists, and FallbackEntries picks entries by their
// position here.
const QStringList FallbackIds{u"chatgpt"_s,          u"gmail"_s,   u"slack"_s,
                              u"notion"_s,           u"figma"_s,   u"github"_s,
                              u"google-workspace"_s, u"whatsapp"_s};

// Ids rather than names, because the two differ in the built-in list: the entry named "Gmail" has
// the id "gmail".
QStringList ids(const AppSuggestionList& suggestions)
{
    QStringList list;
    for (const AppSuggestion& suggestion : suggestions)
        list.append(suggestion.id());
    return list;
}

using PlistTest = SuggestionsTest;

// Each way to spoil the resource must end the same: one failure line, the built-in suggestions and
// no templates.
TEST_F(PlistTest, UnusableResourceFallsBackToTheBuiltInList)
{
    struct Case
    {
        const char* what;
        std::function<void()> install;
    };
    const Case cases[] = {
        {"no resource",
         [] {
             installNoResource();
         }},
        {"array root",
         [] {
             // The section inside the array is well formed, so the type of the root is the only
             // thing wrong.
             installResource(QVariantList{allSection({})});
         }},
        {"text root",
         [] {
             installResource(u"SuggestionsAll"_s);
         }},
        {"not a property list",
         [] {
             // Text that starts like a property list but breaks off after a key, so the parser
             // itself has to fail.
             installResourceBytes("<plist><dict><key>a</key>");
         }},
        {"empty file",
         [] {
             installResourceBytes(QByteArray());
         }},
        {"over the cap",
         [] {
             // An empty section would load without a fallback, so this document is usable until it
             // grows too long.
             QByteArray bytes = Plist::toXml(allSection({}));
             // The blanks go in front of the root element, where XML allows them. MaxResourceBytes
             // blanks plus the document itself exceed the cap, while the content stays well
             // formed, so only the size can cause the refusal.
             bytes.insert(bytes.indexOf("<plist"), QByteArray(AppSuggestionsStore::MaxResourceBytes, ' '));
             installResourceBytes(bytes);
         }},
    };
    for (const Case& test : cases) {
        // The bundle override of the previous round would otherwise stay in force, and its files
        // would remain in the home.
        TestEnvironment::resetHome();
        test.install();
        const LogCapture log;
        const AppSuggestionsStore store;
        // Comparing the whole list also proves that a failed load logs nothing about templates.
        EXPECT_EQ(log.printLines(), QStringList{FailureLine}) << test.what;
        EXPECT_EQ(ids(store.allSuggestions()), FallbackIds) << test.what;
        EXPECT_EQ(store.suggestions(), store.allSuggestions()) << test.what;
        EXPECT_TRUE(store.templates().isEmpty()) << test.what;
    }
}

// Looks into the built-in entries themselves; the positions used below are those of FallbackIds.
TEST_F(PlistTest, FallbackEntries)
{
    installNoResource();
    const AppSuggestionsStore store;
    const AppSuggestionList list = store.allSuggestions();
    // Stops the test here if the list is shorter, since at(7) below would be out of range.
    ASSERT_EQ(list.size(), 8);
    for (const AppSuggestion& entry : list) {
        EXPECT_TRUE(entry.isPopular()) << entry.id().toStdString();
        EXPECT_FALSE(entry.isInstalled()) << entry.id().toStdString();
        EXPECT_TRUE(entry.url().startsWith(u"https://"_s)) << entry.id().toStdString();
    }
    EXPECT_EQ(list.at(1).name(), u"Gmail"_s);
    EXPECT_EQ(list.at(1).iconName(), u"gmail"_s);
    // A missing icon is an empty optional, not an empty text.
    EXPECT_FALSE(list.at(0).iconName().has_value());
    // Position 6 is "google-workspace", the one entry that opens several tabs.
    const AppSuggestion& suite = list.at(6);
    EXPECT_TRUE(suite.isTemplate());
    EXPECT_EQ(suite.tabs().size(), 6);
    // The address of a template entry is that of its first tab, so code that knows only url()
    // still gets a usable one.
    EXPECT_EQ(suite.url(), suite.tabs().first());
    EXPECT_EQ(suite.category(), AppCategory::productivity);
    EXPECT_TRUE(list.at(7).incognito());
    EXPECT_EQ(list.at(7).category(), AppCategory::communication);
    // Together with the check of position 6 this shows that no other entry is a template.
    int templates = 0;
    for (const AppSuggestion& entry : list)
        templates += entry.isTemplate() ? 1 : 0;
    EXPECT_EQ(templates, 1);
}

// A failed reload replaces the suggestions with the built-in list but leaves templates and icon
// mappings as the last good load set them.
TEST_F(PlistTest, FailureKeepsEarlierTemplatesAndMappings)
{
    installResource(QVariantMap{
        {u"IconMappings"_s, QVariantMap{{u"mail"_s, u"envelope"_s}}},
        {u"Templates"_s, QVariantMap{{u"a"_s, QVariantMap{{u"name"_s, u"Work"_s}}}}},
    });
    AppSuggestionsStore store;
    ASSERT_EQ(store.templates().size(), 1);
    installNoResource();
    // The constructor has already loaded, so the changed bundle is seen only after this explicit
    // call.
    store.loadFromPlist();
    EXPECT_EQ(store.templates().size(), 1);
    EXPECT_EQ(store.iconMappings().value(u"mail"_s), u"envelope"_s);
    EXPECT_EQ(ids(store.allSuggestions()), FallbackIds);
}

// Covers the template fields, their defaults and the id made from the name.
TEST_F(PlistTest, TemplatesAndIconMappings)
{
    // Of the four tab dictionaries only the first and the last have an address. The other two are
    // skipped one by one, which leaves two tabs and does not spoil the template.
    const QVariantMap work{
        {u"description"_s, u"Daily tools"_s},
        {u"iconFileName"_s, u"work"_s},
        {u"tabs"_s, QVariantList{QVariantMap{{u"url"_s, u"https://a.example.com"_s}, {u"name"_s, u"A"_s}},
                                 QVariantMap{{u"name"_s, u"No address"_s}}, QVariantMap{},
                                 QVariantMap{{u"url"_s, u"https://b.example.com"_s}}}},
    };
    // The plain "work" map stays without a name, to show the default name and the id derived from
    // it.
    QVariantMap named = work;
    named.insert(u"name"_s, u"My Daily Work"_s);
    // QVariantMap sorts by key, so "1", "2" and "3" fix the order in which the templates are
    // expected below.
    installResource(QVariantMap{
        {u"IconMappings"_s, QVariantMap{{u"Mail"_s, u"envelope"_s}}},
        {u"Templates"_s, QVariantMap{{u"1"_s, named}, {u"2"_s, work}, {u"3"_s, named}}},
    });
    const LogCapture log;
    const AppSuggestionsStore store;
    EXPECT_EQ(log.printLines(), QStringList{u"📱 Loaded 3 templates from plist"_s});
    ASSERT_EQ(store.templates().size(), 3);
    const AppTemplate& first = store.templates().at(0);
    // The id is the name in lower case with hyphens for blanks: "My Daily Work" gives
    // "my-daily-work".
    EXPECT_EQ(first.id(), u"my-daily-work"_s);
    EXPECT_EQ(first.name(), u"My Daily Work"_s);
    EXPECT_EQ(first.description(), u"Daily tools"_s);
    EXPECT_EQ(first.iconName(), u"work"_s);
    EXPECT_FALSE(first.incognito());
    ASSERT_EQ(first.tabs().size(), 2);
    EXPECT_EQ(first.tabs().at(0).name(), u"A"_s);
    // A tab without a name shows its address instead.
    EXPECT_EQ(first.tabs().at(1).name(), u"https://b.example.com"_s);
    EXPECT_EQ(store.templates().at(1).name(), u"Unknown Template"_s);
    EXPECT_EQ(store.templates().at(1).id(), u"unknown-template"_s);
    // Equal names give equal ids and both templates stay, so a template id is not a unique key.
    EXPECT_EQ(store.templates().at(2).id(), first.id());
    EXPECT_EQ(store.iconMappings(), (IconMappings{{u"Mail"_s, u"envelope"_s}}));
    EXPECT_TRUE(store.allSuggestions().isEmpty()) << "no section is no fallback";
}

// A value of the wrong shape empties its own part only; the suggestions of the same resource still
// load.
TEST_F(PlistTest, SpoiledTemplatesAndMappingsCountAsAbsent)
{
    struct Case
    {
        const char* what;
        // An invalid QVariant means that the key is left out of the resource altogether.
        QVariant templates;
        QVariant mappings;
        const char* line;
        int templateCount;
    };
    const QVariantMap good{{u"name"_s, u"Work"_s}};
    // An empty dictionary is present and logs "Loaded 0", whereas one bad value makes the whole
    // dictionary count as missing: "a" is a good template, but the text under "b" leaves 0
    // templates. Mappings follow the same rule, so the number 1 under "b" also loses "x". In the
    // last case the text among the tabs costs the template all its tabs, but not its place in the
    // list.
    const Case cases[] = {
        {"missing", QVariant(), QVariant(), "⚠️ No templates found in plist", 0},
        {"empty dictionary", QVariantMap{}, QVariantMap{}, "📱 Loaded 0 templates from plist", 0},
        {"one value no dictionary", QVariantMap{{u"a"_s, good}, {u"b"_s, u"text"_s}},
         QVariantMap{{u"a"_s, u"x"_s}, {u"b"_s, 1}}, "⚠️ No templates found in plist", 0},
        {"an array", QVariantList{good}, QVariantList{}, "⚠️ No templates found in plist", 0},
        {"tabs not all dictionaries",
         QVariantMap{{u"a"_s, QVariantMap{{u"name"_s, u"W"_s},
                                          {u"tabs"_s, QVariantList{QVariantMap{{u"url"_s, u"https://x"_s}},
                                                                   u"https://y"_s}}}}},
         QVariant(), "📱 Loaded 1 templates from plist", 1},
    };
    for (const Case& test : cases) {
        TestEnvironment::resetHome();
        // One good item in every round, so that a fallback or a lost section would show in the
        // names.
        QVariantMap root = allSection({row(u"AI"_s, {item(u"Bot"_s, u"https://bot.example.com"_s)})});
        if (test.templates.isValid())
            root.insert(u"Templates"_s, test.templates);
        if (test.mappings.isValid())
            root.insert(u"IconMappings"_s, test.mappings);
        installResource(root);
        const LogCapture log;
        const AppSuggestionsStore store;
        EXPECT_EQ(log.printLines(), QStringList{QString::fromUtf8(test.line)}) << test.what;
        EXPECT_EQ(store.templates().size(), test.templateCount) << test.what;
        // Only the case with the spoiled tabs yields a template; first() must not be called on the
        // empty lists of the others.
        if (test.templateCount == 1) {
            EXPECT_TRUE(store.templates().first().tabs().isEmpty()) << test.what;
        }
        EXPECT_TRUE(store.iconMappings().isEmpty()) << test.what;
        EXPECT_EQ(names(store.allSuggestions()), QStringList{u"Bot"_s}) << test.what;
    }
}

// Shows which row names lead to a category, both through a full load and through
// categoryForRowName() directly.
TEST_F(PlistTest, RowNamesGiveCategories)
{
    // Case is ignored ("ai", "FINANCE") but blanks are not trimmed (" ai" is other). The title
    // counts, not the raw value: "Social Media" gives social while "social" gives other, and
    // "Popular Apps" matches while "Popular" does not.
    const struct
    {
        const char* rowName;
        AppCategory category;
    } rows[] = {
        {"Popular Apps", AppCategory::popular},
        {"AI", AppCategory::ai},
        {"ai", AppCategory::ai},
        {" ai", AppCategory::other},
        {"Productivity", AppCategory::productivity},
        {"Communication", AppCategory::communication},
        {"Social Media", AppCategory::social},
        {"social", AppCategory::other},
        {"Design", AppCategory::design},
        {"Development", AppCategory::development},
        {"Entertainment", AppCategory::entertainment},
        {"FINANCE", AppCategory::finance},
        {"Education", AppCategory::education},
        {"workspaces", AppCategory::other},
        {"all", AppCategory::other},
        {"Popular", AppCategory::other},
    };
    QVariantList rowList;
    for (const auto& test : rows) {
        const QString name = QString::fromUtf8(test.rowName);
        // The text "nope" is needed: an unknown category text falls back to the row's category,
        // but an item with no text at all becomes other, and the row name would then have no
        // effect.
        rowList.append(
            row(name, {item(name, u"https://example.com/"_s + name, {{u"category"_s, u"nope"_s}})}));
    }
    installResource(allSection(rowList));
    const AppSuggestionsStore store;
    // Nothing is dropped or reordered, so position i in the store belongs to rows[i] in the loop
    // below.
    ASSERT_EQ(store.allSuggestions().size(), int(std::size(rows)));
    for (qsizetype i = 0; i < store.allSuggestions().size(); ++i) {
        EXPECT_EQ(store.allSuggestions().at(i).category(), rows[i].category) << rows[i].rowName;
        EXPECT_EQ(AppSuggestionsStore::categoryForRowName(QString::fromUtf8(rows[i].rowName)),
                  rows[i].category);
    }
}

// An item's own category text is tried first; the section decides only what an unknown text falls
// back to.
TEST_F(PlistTest, ItemCategoriesInBothSections)
{
    // An invalid QVariant leaves the key out, which differs from a key with a value of the wrong
    // type.
    const auto withCategory = [](const char* name, const QVariant& category) {
        QVariantMap more;
        if (category.isValid())
            more.insert(u"category"_s, category);
        return item(QString::fromUtf8(name), u"https://"_s + QString::fromUtf8(name), more);
    };
    // Only the exact raw value counts for an item: "social" matches, while "Social" and "social
    // media" do not, although row names ignore case.
    const QVariantList items{
        withCategory("raw", u"social"_s),
        withCategory("capital", u"Social"_s),
        withCategory("title", u"social media"_s),
        withCategory("absent", QVariant()),
        withCategory("number", 3),
        withCategory("raw popular", u"popular"_s),
    };
    installResource(QVariantMap{
        {u"SuggestionsAll"_s, QVariantList{row(u"Design"_s, items)}},
        {u"SuggestionsLess"_s, QVariantList{QVariantMap{{u"items"_s, items}}}},
    });
    const AppSuggestionsStore store;
    // The two unknown texts take the row's category, design. The absent one and the number become
    // other, without a look at the row.
    const QList<AppCategory> inAll{AppCategory::social, AppCategory::design, AppCategory::design,
                                   AppCategory::other,  AppCategory::other,  AppCategory::popular};
    // The row in this section has no name, and here the same two unknown texts become popular.
    const QList<AppCategory> inLess{AppCategory::social, AppCategory::popular, AppCategory::popular,
                                    AppCategory::other,  AppCategory::other,   AppCategory::popular};
    // Every "SuggestionsLess" item repeats a name and address of "SuggestionsAll": dropped.
    ASSERT_EQ(store.allSuggestions().size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(store.allSuggestions().at(i).category(), inAll.at(i)) << i;

    // Without the other section nothing is a repeat, so the items of "SuggestionsLess" stay and
    // their categories can be seen.
    installResource(QVariantMap{{u"SuggestionsLess"_s, QVariantList{QVariantMap{{u"items"_s, items}}}}});
    const AppSuggestionsStore less;
    ASSERT_EQ(less.allSuggestions().size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(less.allSuggestions().at(i).category(), inLess.at(i)) << i;
}

// Shows which fields reach a suggestion, and whether a defect costs one item or its whole row.
TEST_F(PlistTest, ItemFieldsAndLeftOutRowsAndItems)
{
    // A tab may be a text or a dictionary with an address. The number 7 and the dictionary whose
    // address is a number are skipped, so two of the four remain.
    const QVariantMap full =
        item(u"Board"_s, u"https://board.example.com"_s,
             {{u"iconFileName"_s, u"board"_s},
              {u"description"_s, u"Cards on a board"_s},
              {u"isPopular"_s, true},
              {u"isTemplate"_s, true},
              {u"tabs"_s, QVariantList{u"https://one.example.com"_s,
                                       QVariantMap{{u"url"_s, u"https://two.example.com"_s}}, 7,
                                       QVariantMap{{u"url"_s, 8}}}}});
    // Values that many conversions would take for true; only a real Boolean sets a flag.
    const QVariantMap textFlags =
        item(u"Flags"_s, u"https://flags.example.com"_s, {{u"isPopular"_s, u"true"_s}, {u"isTemplate"_s, 1}});
    // In the first row the three items lacking a name or an address are skipped singly. The next
    // three rows lack a name, items or both and are left out. In the second "AI" row the text
    // among the items drops the good "Spoiled" item too, but the "Finance" row after it still
    // loads.
    installResource(allSection({
        row(u"Productivity"_s, {full, textFlags, QVariantMap{}, QVariantMap{{u"name"_s, u"No address"_s}},
                                QVariantMap{{u"url"_s, u"https://nameless.example.com"_s}},
                                item(u"Board"_s, u"https://board.example.com"_s)}),
        QVariantMap{},
        QVariantMap{{u"items"_s, QVariantList{item(u"Unnamed row"_s, u"https://x.example.com"_s)}}},
        QVariantMap{{u"rowName"_s, u"AI"_s}},
        row(u"AI"_s, {item(u"Spoiled"_s, u"https://s.example.com"_s), u"not an item"_s}),
        row(u"Finance"_s, {item(u"Ledger"_s, u"https://ledger.example.com"_s)}),
    }));
    const AppSuggestionsStore store;
    ASSERT_EQ(names(store.allSuggestions()), (QStringList{u"Board"_s, u"Flags"_s, u"Board"_s, u"Ledger"_s}));
    const AppSuggestion& board = store.allSuggestions().at(0);
    // A suggestion's id is its name unchanged, unlike the lower-case id of a template.
    EXPECT_EQ(board.id(), u"Board"_s);
    EXPECT_EQ(board.iconName(), u"board"_s);
    EXPECT_EQ(board.description(), u"Cards on a board"_s);
    EXPECT_TRUE(board.isPopular());
    EXPECT_TRUE(board.isTemplate());
    EXPECT_FALSE(board.incognito());
    EXPECT_FALSE(board.isInstalled());
    EXPECT_EQ(board.tabs(), (QStringList{u"https://one.example.com"_s, u"https://two.example.com"_s}));
    EXPECT_EQ(board.category(), AppCategory::other) << "no category text";
    const AppSuggestion& flags = store.allSuggestions().at(1);
    EXPECT_FALSE(flags.isPopular()) << "a text is no Boolean";
    EXPECT_FALSE(flags.isTemplate());
    EXPECT_FALSE(flags.iconName().has_value());
    EXPECT_TRUE(flags.description().isEmpty());
    // Two "SuggestionsAll" items of one name and address both stay, with one id.
    EXPECT_EQ(store.allSuggestions().at(2).id(), board.id());
}

// An item of "SuggestionsLess" is dropped only when both name and address match one already taken.
TEST_F(PlistTest, LessSectionDropsRepeatedNameAndAddress)
{
    // "Bot" at .com is in the first section and goes. "Bot" at .org has another address and "bot"
    // differs in case, so both stay, as does "Pad". The second row repeats "Pad" and the .org
    // "Bot", which shows that items taken earlier from this same section count as well. One plus
    // three gives the four addresses below.
    installResource(QVariantMap{
        {u"SuggestionsAll"_s, QVariantList{row(u"AI"_s, {item(u"Bot"_s, u"https://bot.example.com"_s)})}},
        {u"SuggestionsLess"_s,
         QVariantList{QVariantMap{{u"items"_s, QVariantList{item(u"Bot"_s, u"https://bot.example.com"_s),
                                                            item(u"Bot"_s, u"https://bot.example.org"_s),
                                                            item(u"bot"_s, u"https://bot.example.com"_s),
                                                            item(u"Pad"_s, u"https://pad.example.com"_s)}}},
                      QVariantMap{{u"rowName"_s, u"ignored"_s},
                                  {u"items"_s, QVariantList{item(u"Pad"_s, u"https://pad.example.com"_s),
                                                            item(u"Bot"_s, u"https://bot.example.org"_s)}}}}},
    });
    const AppSuggestionsStore store;
    EXPECT_EQ(urls(store.allSuggestions()),
              (QStringList{u"https://bot.example.com"_s, u"https://bot.example.org"_s,
                           u"https://bot.example.com"_s, u"https://pad.example.com"_s}));
    // The second "Bot" keeps the same id as the first, so ids can repeat in the loaded list.
    EXPECT_EQ(store.allSuggestions().at(1).id(), u"Bot"_s);
    EXPECT_EQ(store.allSuggestions().at(3).category(), AppCategory::other);
}

// A resource without templates is still a good one: it logs the missing templates, not the
// failure, and no built-in entries appear.
TEST_F(PlistTest, OnlyTheAllSectionStillLoads)
{
    installResource(allSection({row(u"Education"_s, {item(u"Class"_s, u"https://class.example.com"_s)})}));
    const LogCapture log;
    const AppSuggestionsStore store;
    EXPECT_EQ(log.printLines(), QStringList{NoTemplatesLine});
    EXPECT_EQ(names(store.suggestions()), QStringList{u"Class"_s});
    // An item without a "category" text is other, whatever its row.
    EXPECT_EQ(store.categorizedSuggestions().keys(), QList<AppCategory>{AppCategory::other});
}

// SetUp() has reset the home, so the store reads the build's own bundle here.
TEST_F(PlistTest, ShippedResourceFillsEveryRowCategory)
{
    const LogCapture log;
    const AppSuggestionsStore store;
    // Looks for the unwanted lines instead of comparing the whole log, so that the number of
    // templates may change.
    EXPECT_FALSE(log.contains(FailureLine));
    EXPECT_FALSE(log.contains(NoTemplatesLine));
    EXPECT_GE(store.templates().size(), 2);
    // These are the categories a row name can give, apart from other.
    for (AppCategory category :
         {AppCategory::popular, AppCategory::ai, AppCategory::productivity, AppCategory::communication,
          AppCategory::social, AppCategory::design, AppCategory::development, AppCategory::entertainment,
          AppCategory::finance, AppCategory::education})
        EXPECT_FALSE(store.categorizedSuggestions().value(category).isEmpty())
            << category.rawValue().toStdString();
    for (const AppSuggestion& suggestion : store.allSuggestions())
        EXPECT_TRUE(suggestion.url().startsWith(u"https://"_s)) << suggestion.url().toStdString();
}

} // namespace
