#include "TestEnvironment.h"
#include "WizardStoreTestSupport.h"

#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Seconds since 1 January 2001 UTC, as stored.
double storedSeconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - 978307200000) / 1000.0;
}

QJsonObject setupObject(const QString& id, const QString& name, double createdAt,
                        std::optional<double> lastUsed = std::nullopt)
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("description"), QStringLiteral("d")},
                       {QStringLiteral("urls"), QJsonArray{QStringLiteral("https://a.example")}},
                       {QStringLiteral("createdAt"), createdAt}};
    if (lastUsed)
        object.insert(QStringLiteral("lastUsed"), *lastUsed);
    return object;
}

void storeSetups(const QJsonArray& setups)
{
    UserDefaults::standard().setObject(AppCreationWizardStore::CustomQuickSetupsKey,
                                       QJsonDocument(setups).toJson(QJsonDocument::Compact));
}

QJsonArray storedSetups()
{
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
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(QuickSetupsTest, SetupsAreStoredAsJsonAndReadBackByANewStore)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    {
        AppCreationWizardStore store;
        EXPECT_TRUE(store.customQuickSetups().isEmpty());
        store.addCustomQuickSetup(QStringLiteral("Work"), QStringLiteral("Mail and chat"),
                                  {QStringLiteral("https://mail.example"), QStringLiteral(" chat.example ")});
        QTest::qWait(2); // a later creation time
        store.addCustomQuickSetup(QStringLiteral("Empty"), QString(), {});
        EXPECT_EQ(names(store.customQuickSetups()),
                  (QStringList{QStringLiteral("Work"), QStringLiteral("Empty")}));
    }
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const QJsonArray stored = storedSetups();
    ASSERT_EQ(stored.size(), 2);
    const QJsonObject work = stored.at(0).toObject();
    EXPECT_EQ(QStringList(work.keys()),
              (QStringList{QStringLiteral("createdAt"), QStringLiteral("description"), QStringLiteral("id"),
                           QStringLiteral("name"), QStringLiteral("urls")}))
        << "no lastUsed before the first use, no other key";
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(work.value(QStringLiteral("id")).toString())
            .hasMatch())
        << work.value(QStringLiteral("id")).toString().toStdString();
    EXPECT_EQ(work.value(QStringLiteral("urls")).toArray(),
              (QJsonArray{QStringLiteral("https://mail.example"), QStringLiteral(" chat.example ")}));
    const double createdAt = work.value(QStringLiteral("createdAt")).toDouble();
    EXPECT_GE(createdAt, storedSeconds(before) - 0.001);
    EXPECT_LE(createdAt, storedSeconds(after) + 0.001);

    AppCreationWizardStore reader;
    const CustomQuickSetupList loaded = reader.customQuickSetups();
    ASSERT_EQ(names(loaded), (QStringList{QStringLiteral("Empty"), QStringLiteral("Work")})) << "newest first";
    EXPECT_EQ(loaded.at(1).id.toString(QUuid::WithoutBraces).toUpper(), work.value(QStringLiteral("id")).toString());
    EXPECT_EQ(loaded.at(1).description, QStringLiteral("Mail and chat"));
    EXPECT_FALSE(loaded.at(1).lastUsed.has_value());

    // Applying records the use in place; the order changes only at the next load.
    reader.applyQuickSetup(loaded.at(1));
    EXPECT_EQ(names(reader.customQuickSetups()), (QStringList{QStringLiteral("Empty"), QStringLiteral("Work")}));
    EXPECT_TRUE(storedSetups().at(1).toObject().contains(QStringLiteral("lastUsed")));
    AppCreationWizardStore later;
    EXPECT_EQ(names(later.customQuickSetups()), (QStringList{QStringLiteral("Work"), QStringLiteral("Empty")}));
}

TEST_F(QuickSetupsTest, LoadingOrdersByLastUseElseCreationAndKeepsTiesInStoredOrder)
{
    const double now = storedSeconds(QDateTime::currentDateTimeUtc());
    const double day = 86400;
    // Lower-case identifiers, a null last use and unknown keys are read too.
    QJsonObject nullUse = setupObject(QStringLiteral("5555aaaa-5555-5555-5555-555555555555"),
                                      QStringLiteral("null use"), now - 20 * day);
    nullUse.insert(QStringLiteral("lastUsed"), QJsonValue::Null);
    nullUse.insert(QStringLiteral("extra"), 1);
    storeSetups({
        setupObject(QStringLiteral("11111111-1111-1111-1111-111111111111"), QStringLiteral("used yesterday"),
                    now - 30 * day, now - day),
        setupObject(QStringLiteral("22222222-2222-2222-2222-222222222222"), QStringLiteral("old"),
                    now - 9 * day),
        setupObject(QStringLiteral("33333333-3333-3333-3333-333333333333"), QStringLiteral("created today"),
                    now),
        setupObject(QStringLiteral("44444444-4444-4444-4444-444444444444"), QStringLiteral("old twin"),
                    now - 9 * day),
        nullUse,
    });

    AppCreationWizardStore store;
    EXPECT_EQ(names(store.customQuickSetups()),
              (QStringList{QStringLiteral("created today"), QStringLiteral("used yesterday"),
                           QStringLiteral("old"), QStringLiteral("old twin"), QStringLiteral("null use")}));
    EXPECT_EQ(store.customQuickSetups().last().id,
              QUuid(QStringLiteral("5555AAAA-5555-5555-5555-555555555555")));

    // A new setup stands at the end until the next load.
    store.addCustomQuickSetup(QStringLiteral("new"), QString(), {});
    EXPECT_EQ(names(store.customQuickSetups()).last(), QStringLiteral("new"));
    EXPECT_EQ(names(AppCreationWizardStore().customQuickSetups()).first(), QStringLiteral("new"));
}

TEST_F(QuickSetupsTest, UnreadableStoredSetupsAreKeptAndNeverOverwritten)
{
    const QString id = QStringLiteral("11111111-1111-1111-1111-111111111111");
    QJsonObject withoutCreation = setupObject(id, QStringLiteral("a"), 1.0);
    withoutCreation.remove(QStringLiteral("createdAt"));
    QJsonObject numericName = setupObject(id, QStringLiteral("a"), 1.0);
    numericName.insert(QStringLiteral("name"), 3);
    QJsonObject badId = setupObject(QStringLiteral("not-a-uuid"), QStringLiteral("a"), 1.0);
    QJsonObject textDate = setupObject(id, QStringLiteral("a"), 1.0);
    textDate.insert(QStringLiteral("lastUsed"), QStringLiteral("yesterday"));

    const QList<std::pair<const char*, QVariant>> cases{
        {"not JSON", QByteArrayLiteral("[{\"id\":")},
        {"an object, not an array", QJsonDocument(setupObject(id, QStringLiteral("a"), 1.0)).toJson()},
        {"no createdAt",
         QJsonDocument(QJsonArray{setupObject(id, QStringLiteral("b"), 1.0), withoutCreation}).toJson()},
        {"a number for a name", QJsonDocument(QJsonArray{numericName}).toJson()},
        {"an id that is no UUID", QJsonDocument(QJsonArray{badId}).toJson()},
        {"a text for a date", QJsonDocument(QJsonArray{textDate}).toJson()},
        {"a text, not data", QStringLiteral("[]")},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        TestEnvironment::resetHome();
        UserDefaults::standard().setObject(AppCreationWizardStore::CustomQuickSetupsKey, value);

        LogCapture log;
        AppCreationWizardStore store;
        EXPECT_TRUE(store.customQuickSetups().isEmpty());
        EXPECT_TRUE(log.contains(
            QStringLiteral("⚠️ Saved quick setups could not be read; they are kept unchanged "
                           "and changes to quick setups will not be saved")));

        store.addCustomQuickSetup(QStringLiteral("new"), QString(), {QStringLiteral("https://a.example")});
        EXPECT_EQ(store.customQuickSetups().size(), 1) << "the wizard still offers what was added";
        EXPECT_TRUE(log.contains(
            QStringLiteral("⚠️ Quick setups not saved: the stored ones could not be read and "
                           "are kept")));
        const QVariant kept = UserDefaults::standard().object(AppCreationWizardStore::CustomQuickSetupsKey);
        EXPECT_EQ(kept.metaType(), value.metaType());
        EXPECT_EQ(kept, value);
    }
}

TEST_F(QuickSetupsTest, UpdatingChangesOnlyTheTextsAndPagesOfAKnownSetup)
{
    AppCreationWizardStore store;
    store.addCustomQuickSetup(QStringLiteral("Work"), QStringLiteral("d"), {QStringLiteral("a.example")});
    const CustomQuickSetup original = store.customQuickSetups().first();
    const QByteArray before = UserDefaults::standard().data(AppCreationWizardStore::CustomQuickSetupsKey);

    store.updateCustomQuickSetup(QUuid::createUuid(), QStringLiteral("Other"), QString(), {});
    EXPECT_EQ(store.customQuickSetups().first(), original);
    EXPECT_EQ(UserDefaults::standard().data(AppCreationWizardStore::CustomQuickSetupsKey), before);

    store.updateCustomQuickSetup(original.id, QStringLiteral("Play"), QStringLiteral("games"),
                                 {QStringLiteral("b.example"), QString()});
    const CustomQuickSetup changed = AppCreationWizardStore().customQuickSetups().first();
    EXPECT_EQ(changed.id, original.id);
    EXPECT_EQ(changed.name, QStringLiteral("Play"));
    EXPECT_EQ(changed.description, QStringLiteral("games"));
    EXPECT_EQ(changed.urls, (QStringList{QStringLiteral("b.example"), QString()}));
    EXPECT_EQ(changed.createdAt, original.createdAt);
    EXPECT_FALSE(changed.lastUsed.has_value());
}

TEST_F(QuickSetupsTest, ApplyingAppendsThePagesAsStoredAndTurnsTabbedModeOn)
{
    AppCreationWizardStore store;
    setTabURLs(store, {QStringLiteral("https://one.example"), QStringLiteral("https://two.example")});
    ASSERT_FALSE(store.isTabbedApp());

    CustomQuickSetup unknown;
    unknown.id = QUuid::createUuid();
    unknown.urls = {QStringLiteral("three.example"), QString(), QStringLiteral(" four ")};
    store.applyQuickSetup(unknown);

    EXPECT_EQ(tabURLs(store),
              (QStringList{QStringLiteral("https://one.example"), QStringLiteral("https://two.example"),
                           QStringLiteral("three.example"), QString(), QStringLiteral(" four ")}));
    EXPECT_TRUE(store.isTabbedApp());
    EXPECT_FALSE(UserDefaults::standard().object(AppCreationWizardStore::CustomQuickSetupsKey).isValid())
        << "a setup that is not in the list is not saved";
}

TEST_F(QuickSetupsTest, SavingTheTabsStoresOnlyTheirTrimmedAddresses)
{
    AppCreationWizardStore store;
    setTabURLs(store, {QStringLiteral("  "), QString()});
    EXPECT_FALSE(store.hasSavableTabs());
    store.saveTabsAsQuickSetup(QStringLiteral("Nothing"), QString());
    EXPECT_TRUE(store.customQuickSetups().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().object(AppCreationWizardStore::CustomQuickSetupsKey).isValid());

    setTabURLs(store, {QStringLiteral(" https://a.example \n"), QString(), QStringLiteral("\t"),
                       QStringLiteral("b.example")});
    EXPECT_TRUE(store.hasSavableTabs());
    store.saveTabsAsQuickSetup(QStringLiteral("Mine"), QStringLiteral("two"));
    ASSERT_EQ(store.customQuickSetups().size(), 1);
    EXPECT_EQ(store.customQuickSetups().first().urls,
              (QStringList{QStringLiteral("https://a.example"), QStringLiteral("b.example")}));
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
        {{}, QStringLiteral("My Setup"), QStringLiteral("Custom tab configuration")},
        {{QStringLiteral(" "), QString()},
         QStringLiteral("My Setup"),
         QStringLiteral("Custom tab configuration")},
        {{QStringLiteral("www.github.com/me")},
         QStringLiteral("Github.com Setup"),
         QStringLiteral("Single site configuration")},
        {{QStringLiteral("https://mail.example.com"), QStringLiteral("docs.example.com")},
         QStringLiteral("Mail.example.com + Docs.example.com Setup"),
         QStringLiteral("2 sites configuration")},
        {{QStringLiteral("a.test"), QStringLiteral("b.test"), QStringLiteral("c d.test")},
         QStringLiteral("A.test + B.test Setup"),
         QStringLiteral("3 sites configuration")},
        {{QStringLiteral("exa mple.com")},
         QStringLiteral(" Setup"),
         QStringLiteral("Single site configuration")},
        {{QStringLiteral("a.test"), QStringLiteral("b.test"), QStringLiteral("c.test"),
          QStringLiteral("d.test")},
         QStringLiteral("Multi-Site Setup"),
         QStringLiteral("Multi-site configuration with 4 tabs")},
        {{QStringLiteral("a.test"), QStringLiteral("b.test"), QStringLiteral("c.test"),
          QStringLiteral("d.test"), QStringLiteral("e.test")},
         QStringLiteral("Multi-Site Setup"),
         QStringLiteral("Multi-site configuration with 5 tabs")},
    };
    AppCreationWizardStore store;
    for (const Case& c : cases) {
        setTabURLs(store, c.tabs);
        EXPECT_EQ(store.suggestedQuickSetupName(), c.name) << c.tabs.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(store.quickSetupDescription(), c.description)
            << c.tabs.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
