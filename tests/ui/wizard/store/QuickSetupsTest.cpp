/*
 * Checks how the wizard store keeps a user's quick setups: as a JSON array of bytes under one
 * defaults key, read by a new store and written back when setups are added, edited or applied. The
 * helpers write and read that key directly, so a test can plant entries or inspect the result
 * without going through the store under test. A test usually acts on one AppCreationWizardStore
 * and then builds another to see what was really saved, because the list in memory keeps its order
 * until the next load. The last tests cover the way from tabs to setups: applying, saving, and the
 * suggested texts.
 */
#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Seconds since 1 January 2001 UTC, as stored.
double storedSeconds(const QDateTime& date)
{
    // The constant is 1 January 2001 in milliseconds since 1970. Dividing by 1000.0 rather than
    // 1000 keeps the fraction: one and a quarter seconds into 2001 gives 1.25, not 1.
    return double(date.toMSecsSinceEpoch() - 978307200000) / 1000.0;
}

// Builds one entry in the stored form, with all the keys a readable entry needs. Without a
// lastUsed argument the key is absent rather than null; a test that wants null, or a broken entry,
// changes the returned object itself.
QJsonObject setupObject(const QString& id, const QString& name, double createdAt,
                        std::optional<double> lastUsed = std::nullopt)
{
    QJsonObject object{{u"id"_s, id},
                       {u"name"_s, name},
                       {u"description"_s, u"d"_s},
                       {u"urls"_s, QJsonArray{u"https://a.example"_s}},
                       {u"createdAt"_s, createdAt}};
    if (lastUsed)
        object.insert(u"lastUsed"_s, *lastUsed);
    return object;
}

void storeSetups(const QJsonArray& setups)
{
    // The value must be a QByteArray. The same JSON stored as a string counts as unreadable, as
    // the "a text, not data" case below shows.
    UserDefaults::standard().setObject(AppCreationWizardStore::CustomQuickSetupsKey,
                                       QJsonDocument(setups).toJson(QJsonDocument::Compact));
}

QJsonArray storedSetups()
{
    // A missing or malformed value gives an empty array here, because fromJson() then returns a
    // null document. Tests that must tell "nothing stored" from "something unreadable" look at the
    // raw defaults value instead.
    return QJsonDocument::fromJson(
               UserDefaults::standard().data(AppCreationWizardStore::CustomQuickSetupsKey))
        .array();
}

QStringList names(const CustomQuickSetupList& setups)
{
    QStringList result;
    for (const CustomQuickSetup& setup : setups)
        result.append(setup.name);
    return result;
}

class QuickSetupsTest : public ::testing::Test
{
protected:
    // The setups live in the shared defaults, so each test has to start from a new home; otherwise
    // the checks for an empty list or a missing key would see entries of an earlier test.
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(QuickSetupsTest, SetupsAreStoredAsJsonAndReadBackByANewStore)
{
    // The 250 milliseconds matter: they show that the stored time keeps more than whole seconds.
    const QDateTime created(QDate(2026, 3, 1), QTime(9, 30, 15, 250), Qt::UTC);
    QDateTime now = created;
    // The clock holds a reference, so changing now moves the time for the stores that were given
    // this clock. The variable has to outlive them.
    const auto clock = [&now] {
        return now;
    };
    {
        AppCreationWizardStore store;
        store.setClock(clock);
        EXPECT_TRUE(store.customQuickSetups().isEmpty());
        store.addCustomQuickSetup(u"Work"_s, u"Mail and chat"_s,
                                  {u"https://mail.example"_s, u" chat.example "_s});
        // Two milliseconds are enough to make "Empty" strictly newer. With equal times the next
        // load would keep the stored order, and "Work" would come first.
        now = now.addMSecs(2); // a later creation time
        store.addCustomQuickSetup(u"Empty"_s, QString(), {});
        EXPECT_EQ(names(store.customQuickSetups()), (QStringList{u"Work"_s, u"Empty"_s}));
    }

    const QJsonArray stored = storedSetups();
    ASSERT_EQ(stored.size(), 2);
    const QJsonObject work = stored.at(0).toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and does not show
    // the order of writing.
    EXPECT_EQ(QStringList(work.keys()),
              (QStringList{u"createdAt"_s, u"description"_s, u"id"_s, u"name"_s, u"urls"_s}))
        << "no lastUsed before the first use, no other key";
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(work.value(u"id"_s).toString())
                    .hasMatch())
        << work.value(u"id"_s).toString().toStdString();
    // The second address keeps its outer spaces: adding a setup stores the pages as given, unlike
    // saving the tabs, which trims them.
    EXPECT_EQ(work.value(u"urls"_s).toArray(), (QJsonArray{u"https://mail.example"_s, u" chat.example "_s}));
    const double createdAt = work.value(u"createdAt"_s).toDouble();
    // Half a millisecond of tolerance allows for the rounding of a double but not for a lost
    // millisecond.
    EXPECT_NEAR(createdAt, storedSeconds(created), 0.0005);

    // Moves the time past both creations, so that the use recorded below outranks the creation
    // time of "Empty" at the next load.
    now = now.addSecs(60);
    AppCreationWizardStore reader;
    reader.setClock(clock);
    const CustomQuickSetupList loaded = reader.customQuickSetups();
    ASSERT_EQ(names(loaded), (QStringList{u"Empty"_s, u"Work"_s})) << "newest first";
    // QUuid writes lower-case digits while the stored identifier is upper-case, hence toUpper().
    EXPECT_EQ(loaded.at(1).id.toString(QUuid::WithoutBraces).toUpper(), work.value(u"id"_s).toString());
    EXPECT_EQ(loaded.at(1).description, u"Mail and chat"_s);
    EXPECT_FALSE(loaded.at(1).lastUsed.has_value());

    // Applying records the use in place; the order changes only at the next load.
    reader.applyQuickSetup(loaded.at(1));
    EXPECT_EQ(names(reader.customQuickSetups()), (QStringList{u"Empty"_s, u"Work"_s}));
    // "Work" was stored at index 0 and is now at index 1: recording the use saved the list in the
    // order in which this reader had loaded it.
    EXPECT_TRUE(storedSetups().at(1).toObject().contains(u"lastUsed"_s));
    AppCreationWizardStore later;
    EXPECT_EQ(names(later.customQuickSetups()), (QStringList{u"Work"_s, u"Empty"_s}));
}

TEST_F(QuickSetupsTest, LoadingOrdersByLastUseElseCreationAndKeepsTiesInStoredOrder)
{
    // The ages are in days before now. Sorted by last use, else by creation, they are 0, 1, 9, 9
    // and 20. "used yesterday" was created 30 days ago and would come last if creation alone
    // counted, and the two entries at 9 days keep their stored order.
    const double now = storedSeconds(QDateTime::currentDateTimeUtc());
    const double day = 86400;
    // Lower-case identifiers, a null last use and unknown keys are read too.
    QJsonObject nullUse =
        setupObject(u"5555aaaa-5555-5555-5555-555555555555"_s, u"null use"_s, now - 20 * day);
    // A null last use must count as none, so this entry is placed by its creation 20 days ago.
    nullUse.insert(u"lastUsed"_s, QJsonValue::Null);
    nullUse.insert(u"extra"_s, 1);
    storeSetups({
        setupObject(u"11111111-1111-1111-1111-111111111111"_s, u"used yesterday"_s, now - 30 * day,
                    now - day),
        setupObject(u"22222222-2222-2222-2222-222222222222"_s, u"old"_s, now - 9 * day),
        setupObject(u"33333333-3333-3333-3333-333333333333"_s, u"created today"_s, now),
        setupObject(u"44444444-4444-4444-4444-444444444444"_s, u"old twin"_s, now - 9 * day),
        nullUse,
    });

    AppCreationWizardStore store;
    EXPECT_EQ(names(store.customQuickSetups()),
              (QStringList{u"created today"_s, u"used yesterday"_s, u"old"_s, u"old twin"_s, u"null use"_s}));
    // The comparison is by value, so the lower-case identifier stored above equals the upper-case
    // one here.
    EXPECT_EQ(store.customQuickSetups().last().id, QUuid(u"5555AAAA-5555-5555-5555-555555555555"_s));

    // A new setup stands at the end until the next load.
    store.addCustomQuickSetup(u"new"_s, QString(), {});
    EXPECT_EQ(names(store.customQuickSetups()).last(), u"new"_s);
    EXPECT_EQ(names(AppCreationWizardStore().customQuickSetups()).first(), u"new"_s);
}

TEST_F(QuickSetupsTest, UnreadableStoredSetupsAreMovedAsideOnceAndSavingGoesOn)
{
    const QString id = u"11111111-1111-1111-1111-111111111111"_s;
    // Each broken entry starts from a valid one and has a single fault, so a failing case points
    // at the one rule that was not applied.
    QJsonObject withoutCreation = setupObject(id, u"a"_s, 1.0);
    withoutCreation.remove(u"createdAt"_s);
    QJsonObject numericName = setupObject(id, u"a"_s, 1.0);
    numericName.insert(u"name"_s, 3);
    QJsonObject badId = setupObject(u"not-a-uuid"_s, u"a"_s, 1.0);
    QJsonObject textDate = setupObject(id, u"a"_s, 1.0);
    textDate.insert(u"lastUsed"_s, u"yesterday"_s);

    // The values are QVariants because the stored type is part of the test: the last case holds
    // valid JSON, but as text. The "no createdAt" case puts a good entry before the bad one, to
    // show that one bad entry makes the whole value unreadable.
    const QList<std::pair<const char*, QVariant>> cases{
        {"not JSON", QByteArrayLiteral("[{\"id\":")},
        {"an object, not an array", QJsonDocument(setupObject(id, u"a"_s, 1.0)).toJson()},
        {"no createdAt", QJsonDocument(QJsonArray{setupObject(id, u"b"_s, 1.0), withoutCreation}).toJson()},
        {"a number for a name", QJsonDocument(QJsonArray{numericName}).toJson()},
        {"an id that is no UUID", QJsonDocument(QJsonArray{badId}).toJson()},
        {"a text for a date", QJsonDocument(QJsonArray{textDate}).toJson()},
        {"a text, not data", u"[]"_s},
    };
    UserDefaults& defaults = UserDefaults::standard();
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        // Each case needs its own empty home, or the list of values set aside would grow from case
        // to case and the counts of one below would fail.
        TestEnvironment::resetHome();
        defaults.setObject(AppCreationWizardStore::CustomQuickSetupsKey, value);

        LogCapture log;
        AppCreationWizardStore store;
        // Both stores are made while the unreadable value is still in place, so this one saves
        // later from a reading that is out of date by then.
        AppCreationWizardStore other;
        EXPECT_TRUE(store.customQuickSetups().isEmpty());
        EXPECT_TRUE(log.contains(u"⚠️ Saved quick setups could not be read; they will be kept under "
                                 "\"CustomQuickSetupsUnreadable\" when quick setups are next saved"_s));
        EXPECT_EQ(defaults.object(AppCreationWizardStore::CustomQuickSetupsKey), value)
            << "reading alone changes nothing";

        store.addCustomQuickSetup(u"new"_s, QString(), {u"https://a.example"_s});
        EXPECT_TRUE(log.contains(
            u"⚠️ Saved quick setups that could not be read were moved to \"CustomQuickSetupsUnreadable\""_s));
        const QVariantList aside = defaults.array(AppCreationWizardStore::UnreadableQuickSetupsKey);
        ASSERT_EQ(aside.size(), 1);
        // The value must keep its type when it is moved: byte data stays data and the text case
        // stays text.
        EXPECT_EQ(aside.first().metaType(), value.metaType());
        EXPECT_EQ(aside.first(), value);
        EXPECT_EQ(names(AppCreationWizardStore().customQuickSetups()), QStringList{u"new"_s})
            << "the new setup is saved and read back";

        // The second wizard, which read the same value, finds it moved and does not move it again.
        other.addCustomQuickSetup(u"other"_s, QString(), {u"https://b.example"_s});
        EXPECT_EQ(defaults.array(AppCreationWizardStore::UnreadableQuickSetupsKey).size(), 1);
        store.addCustomQuickSetup(u"third"_s, QString(), {u"https://c.example"_s});
        EXPECT_EQ(defaults.array(AppCreationWizardStore::UnreadableQuickSetupsKey).size(), 1);
        // Three setups were added through two stores, yet two are read back: a save replaces the
        // stored list and does not merge what another open wizard wrote.
        EXPECT_EQ(names(AppCreationWizardStore().customQuickSetups()).size(), 2);
    }

    // A value found unreadable later joins the one kept before.
    defaults.setObject(AppCreationWizardStore::CustomQuickSetupsKey, QByteArrayLiteral("{"));
    AppCreationWizardStore later;
    later.addCustomQuickSetup(u"later"_s, QString(), {u"https://d.example"_s});
    EXPECT_EQ(defaults.array(AppCreationWizardStore::UnreadableQuickSetupsKey),
              (QVariantList{cases.last().second, QByteArrayLiteral("{")}));
}

TEST_F(QuickSetupsTest, UpdatingChangesOnlyTheTextsAndPagesOfAKnownSetup)
{
    AppCreationWizardStore store;
    store.addCustomQuickSetup(u"Work"_s, u"d"_s, {u"a.example"_s});
    const CustomQuickSetup original = store.customQuickSetups().first();
    // Keeps the raw bytes, so that any difference in the stored text shows, not just one in the
    // fields read back.
    const QByteArray before = UserDefaults::standard().data(AppCreationWizardStore::CustomQuickSetupsKey);

    // A fresh random identifier matches no setup, so the call must change neither the list nor the
    // stored bytes.
    store.updateCustomQuickSetup(QUuid::createUuid(), u"Other"_s, QString(), {});
    EXPECT_EQ(store.customQuickSetups().first(), original);
    EXPECT_EQ(UserDefaults::standard().data(AppCreationWizardStore::CustomQuickSetupsKey), before);

    store.updateCustomQuickSetup(original.id, u"Play"_s, u"games"_s, {u"b.example"_s, QString()});
    // Read through a new store, so the checks are about what was saved and not about the list in
    // memory.
    const CustomQuickSetup changed = AppCreationWizardStore().customQuickSetups().first();
    EXPECT_EQ(changed.id, original.id);
    EXPECT_EQ(changed.name, u"Play"_s);
    EXPECT_EQ(changed.description, u"games"_s);
    EXPECT_EQ(changed.urls, (QStringList{u"b.example"_s, QString()}));
    EXPECT_EQ(changed.createdAt, original.createdAt);
    EXPECT_FALSE(changed.lastUsed.has_value());
}

TEST_F(QuickSetupsTest, ApplyingAppendsThePagesAsStoredAndTurnsTabbedModeOn)
{
    AppCreationWizardStore store;
    setTabURLs(store, {u"https://one.example"_s, u"https://two.example"_s});
    // Two tabs alone do not turn tabbed mode on, so the change seen at the end comes from applying
    // the setup.
    ASSERT_FALSE(store.isTabbedApp());

    CustomQuickSetup unknown;
    unknown.id = QUuid::createUuid();
    // The empty page and the spaces around "four" must arrive in the tabs unchanged; applying
    // neither trims nor filters.
    unknown.urls = {u"three.example"_s, QString(), u" four "_s};
    store.applyQuickSetup(unknown);

    EXPECT_EQ(tabURLs(store), (QStringList{u"https://one.example"_s, u"https://two.example"_s,
                                           u"three.example"_s, QString(), u" four "_s}));
    EXPECT_TRUE(store.isTabbedApp());
    EXPECT_FALSE(UserDefaults::standard().object(AppCreationWizardStore::CustomQuickSetupsKey).isValid())
        << "a setup that is not in the list is not saved";
}

TEST_F(QuickSetupsTest, SavingTheTabsStoresOnlyTheirTrimmedAddresses)
{
    AppCreationWizardStore store;
    // Tabs that hold nothing but whitespace leave nothing to save, so the call below adds no setup
    // and does not even create the defaults key.
    setTabURLs(store, {u"  "_s, QString()});
    EXPECT_FALSE(store.hasSavableTabs());
    store.saveTabsAsQuickSetup(u"Nothing"_s, QString());
    EXPECT_TRUE(store.customQuickSetups().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().object(AppCreationWizardStore::CustomQuickSetupsKey).isValid());

    // Four tabs give two pages: whitespace is cut from both ends, the line break included, and the
    // tabs left empty are dropped.
    setTabURLs(store, {u" https://a.example \n"_s, QString(), u"\t"_s, u"b.example"_s});
    EXPECT_TRUE(store.hasSavableTabs());
    store.saveTabsAsQuickSetup(u"Mine"_s, u"two"_s);
    ASSERT_EQ(store.customQuickSetups().size(), 1);
    EXPECT_EQ(store.customQuickSetups().first().urls, (QStringList{u"https://a.example"_s, u"b.example"_s}));
    EXPECT_EQ(storedSetups().size(), 1);
}

TEST_F(QuickSetupsTest, SuggestedNamesAndDescriptionsFollowTheTabs)
{
    struct Case
    {
        QStringList tabs;
        QString name;
        QString description;
    };
    const QList<Case> cases{
        {{}, u"My Setup"_s, u"Custom tab configuration"_s},
        {{u" "_s, QString()}, u"My Setup"_s, u"Custom tab configuration"_s},
        {{u"www.github.com/me"_s}, u"Github.com Setup"_s, u"Single site configuration"_s},
        {{u"https://mail.example.com"_s, u"docs.example.com"_s},
         u"Mail.example.com + Docs.example.com Setup"_s,
         u"2 sites configuration"_s},
        {{u"a.test"_s, u"b.test"_s, u"c d.test"_s}, u"A.test + B.test Setup"_s, u"3 sites configuration"_s},
        {{u"exa mple.com"_s}, u"My Setup"_s, u"Single site configuration"_s},
        {{u"exa mple.com"_s, u"http://"_s}, u"My Setup"_s, u"2 sites configuration"_s},
        {{u"a.test"_s, u"b.test"_s, u"c.test"_s, u"d.test"_s},
         u"Multi-Site Setup"_s,
         u"Multi-site configuration with 4 tabs"_s},
        {{u"a.test"_s, u"b.test"_s, u"c.test"_s, u"d.test"_s, u"e.test"_s},
         u"Multi-Site Setup"_s,
         u"Multi-site configuration with 5 tabs"_s},
    };
    // One store serves all cases, so the suggestions must be worked out from the present tabs and
    // not kept from an earlier call.
    AppCreationWizardStore store;
    for (const Case& c : cases) {
        setTabURLs(store, c.tabs);
        EXPECT_EQ(store.suggestedQuickSetupName(), c.name) << c.tabs.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(store.quickSetupDescription(), c.description)
            << c.tabs.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
