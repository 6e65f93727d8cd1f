// The bulk creator's records without any widget: what each action leaves in the list, what
// it asks of the table, and the validators.

#include "ui/classic/store/BulkAppsModel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/// A model with `count` records named "0", "1", … so that the survivors can be told apart.
void fill(BulkAppsModel& model, int count)
{
    // With 0 the model stays as constructed, without records. Going on would not do, since reset()
    // itself leaves one record.
    if (count == 0)
        return;
    // Drops whatever the model held and makes the first record, so the loop below starts at 1: for
    // 4 records it is one reset() and three addApp() calls.
    model.reset();
    for (int i = 1; i < count; ++i)
        model.addApp();
    for (int i = 0; i < count; ++i)
        model.bulkAppsList().at(i)->setAppName(QString::number(i));
}

QStringList names(const BulkAppsModel& model)
{
    QStringList result;
    for (const VKBulkAppPtr& app : model.bulkAppsList())
        result << app->appName();
    return result;
}

// True for a record that still has nothing typed, chosen or ticked. tabsList() is dereferenced
// unchecked, so a fresh record has to bring a list, if an empty one.
bool isEmptyRecord(const VKBulkAppPtr& app)
{
    return app->appName().isEmpty() && app->appURL().isEmpty() && app->tabsList()->isEmpty() &&
           app->appIcon().isNull() && app->creationPath().isEmpty() && !app->tabbedApp() &&
           !app->incognito() && !app->registerAsBrowser() && !app->whitelistingEnabled();
}

// One removal, run on a freshly filled model of `rowsBefore` records, with the names that survive
// it and the change it returns.
struct ActionCase
{
    const char* what;
    int rowsBefore;
    std::function<BulkRowsChange(BulkAppsModel&)> action;
    QStringList namesAfter;
    // Compared in order. Rows run from the highest down, so taking one out leaves the numbers
    // still to come valid: after row 2 goes, row 0 is still row 0.
    QList<qsizetype> removedRows;
    // Nothing means the action says nothing about remove-all, which differs from false: only
    // remove-all on an empty list does so here.
    std::optional<bool> removeAllEnabled;
    // No case sets this, as a removal must not scroll the table.
    bool scrollToEnd = false;
};

TEST(BulkAppsModelTest, EachActionLeavesTheRecordsAndTellsTheTable)
{
    const QList<ActionCase> cases{
        {"remove row 2 of 4",
         4,
         [](BulkAppsModel& m) { return m.removeApp(2); },
         {u"0"_s, u"1"_s, u"3"_s},
         {2},
         true},
        {"remove row 1 of 2", 2, [](BulkAppsModel& m) { return m.removeApp(1); }, {u"0"_s}, {1}, false},
        {"remove a row beyond the list",
         2,
         [](BulkAppsModel& m) { return m.removeApp(5); },
         {u"0"_s, u"1"_s},
         {},
         true},
        {"remove selected 0 and 2 of 3",
         3,
         [](BulkAppsModel& m) {
             return m.removeSelectedApps({0, 2});
         },
         {u"1"_s},
         {2, 0},
         false},
        {"remove selected in any order, repeated, beyond",
         4,
         [](BulkAppsModel& m) {
             // Row 7 lies beyond the four records and is dropped, and the second 1 counts once.
             // That leaves 3 and 1 to remove, and with two survivors remove-all stays enabled.
             return m.removeSelectedApps({1, 7, 3, 1});
         },
         {u"0"_s, u"2"_s},
         {3, 1},
         true},
        {"remove every row by selection",
         2,
         [](BulkAppsModel& m) {
             // A selection may empty the list, whereas remove-all keeps the first record: with 4
             // rows it takes 3, 2 and 1.
             return m.removeSelectedApps({0, 1});
         },
         {},
         {1, 0},
         false},
        {"remove all with 4",
         4,
         [](BulkAppsModel& m) { return m.removeAllApps(); },
         {u"0"_s},
         {3, 2, 1},
         false},
        {"remove all with 1", 1, [](BulkAppsModel& m) { return m.removeAllApps(); }, {u"0"_s}, {}, false},
        {"remove all with 0", 0, [](BulkAppsModel& m) { return m.removeAllApps(); }, {}, {}, std::nullopt},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.what);
        BulkAppsModel model;
        fill(model, c.rowsBefore);
        // Taken before the action changes the list, and only from a list that has a first record.
        const VKBulkAppPtr first = model.appCount() > 0 ? model.bulkAppsList().first() : nullptr;
        const BulkRowsChange change = c.action(model);
        EXPECT_EQ(names(model), c.namesAfter);
        EXPECT_EQ(model.appCount(), c.namesAfter.size());
        EXPECT_EQ(change.removedRows, c.removedRows);
        EXPECT_EQ(change.removeAllEnabled, c.removeAllEnabled);
        EXPECT_EQ(change.scrollToEnd, c.scrollToEnd);
        EXPECT_FALSE(change.addedRow);
        EXPECT_FALSE(change.rebuiltRows);
        // Compares the pointers, because a new record named "0" in place of the old one would pass
        // the check of the names. Cases in which record 0 goes are left out.
        if (!c.namesAfter.isEmpty() && c.namesAfter.first() == u"0"_s) {
            EXPECT_EQ(model.bulkAppsList().first(), first) << "the first record itself stays";
        }
    }
}

TEST(BulkAppsModelTest, ResetAndAddsMakeEmptyRecordsAtTheEnd)
{
    BulkAppsModel model;
    EXPECT_EQ(model.appCount(), 0);

    // Named records first, so that an empty one afterwards proves reset() did not keep the old
    // "0".
    fill(model, 3);
    const BulkRowsChange reset = model.reset();
    ASSERT_EQ(model.appCount(), 1);
    EXPECT_TRUE(isEmptyRecord(model.bulkAppsList().first()));
    EXPECT_TRUE(reset.rebuiltRows);
    EXPECT_TRUE(reset.scrollToEnd);
    // An unset optional does not equal false, so this also requires reset() to state a value.
    EXPECT_EQ(reset.removeAllEnabled, false) << "one row cannot be removed by remove-all";

    for (int add = 1; add <= 3; ++add) {
        SCOPED_TRACE(add);
        const BulkRowsChange change = model.addApp();
        EXPECT_EQ(model.appCount(), 1 + add);
        EXPECT_TRUE(isEmptyRecord(model.bulkAppsList().last()));
        EXPECT_TRUE(change.addedRow);
        EXPECT_TRUE(change.scrollToEnd);
        EXPECT_EQ(change.removeAllEnabled, true);
    }
    // All added records are empty, so only their pointers can tell them apart.
    EXPECT_NE(model.bulkAppsList().at(1), model.bulkAppsList().at(2)) << "each row has its own record";

    // Adding to a model that was never reset gives one row, so the answer follows the resulting
    // count and not the fact that a row was added.
    BulkAppsModel empty;
    EXPECT_EQ(empty.addApp().removeAllEnabled, false) << "one row cannot be removed by remove-all";
}

TEST(BulkAppsModelTest, AppsToCreateIsTheLiveList)
{
    BulkAppsModel model;
    fill(model, 2);
    QList<VKBulkAppPtr>& apps = model.appsToCreate();
    EXPECT_EQ(&apps, &model.bulkAppsList());
    // Added after the reference was taken: a copy would still hold 2 records.
    model.addApp();
    EXPECT_EQ(apps.size(), 3);
}

TEST(BulkAppsModelTest, ValidatorsJudgeEveryRowAsTyped)
{
    struct Case
    {
        const char* what;
        QList<std::optional<QString>> addresses; // nothing: never typed
        // Runs parallel to `addresses` and needs the same length, as both are read with one index.
        QStringList names;
        bool urlsValid;
        bool namesValid;
    };
    // An address needs six UTF-16 units, so three emoji of two units each pass. A name fails when
    // empty or with a slash, and one bad row fails the whole list. With no rows there is nothing
    // to fail, so both validators say true.
    const QList<Case> cases{
        {"5 characters", {u"ab.cd"_s}, {u"Mail"_s}, false, true},
        {"6 characters", {u"abc.de"_s}, {u"Mail"_s}, true, true},
        {"never typed", {std::nullopt}, {u"Mail"_s}, false, true},
        {"one short row among good ones", {u"example.com"_s, u"a.b"_s}, {u"A"_s, u"B"_s}, false, true},
        {"six UTF-16 units", {u"\U0001F600\U0001F600\U0001F600"_s}, {u"Smile"_s}, true, true},
        {"empty name", {u"example.com"_s}, {u""_s}, true, false},
        {"name with a slash", {u"example.com"_s}, {u"a/b"_s}, true, false},
        {"name with a colon", {u"example.com"_s}, {u"a:b"_s}, true, true},
        {"name with a blank", {u"example.com"_s}, {u"a b"_s}, true, true},
        {"second name bad", {u"example.com"_s, u"example.org"_s}, {u"Mail"_s, u""_s}, true, false},
        {"empty list", {}, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BulkAppsModel model;
        fill(model, int(c.addresses.size()));
        for (qsizetype i = 0; i < c.addresses.size(); ++i) {
            // Skipping the setter leaves the address as the new record had it, which must count as
            // invalid.
            if (c.addresses.at(i))
                model.bulkAppsList().at(i)->setAppURL(*c.addresses.at(i));
            model.bulkAppsList().at(i)->setAppName(c.names.at(i));
        }
        EXPECT_EQ(model.urlsAreValid(), c.urlsValid);
        EXPECT_EQ(model.appNamesAreValid(), c.namesValid);
    }
}

TEST(BulkAppsModelTest, OnlyASingleRowIsCentred)
{
    struct Case
    {
        qreal height;
        qreal rowHeight;
        qsizetype rows;
        qreal top;
    };
    // A single row of 60 in 300 leaves 240 free, and the inset is 8 less than half of that, 112.
    // At 76 the half is 8 and nothing remains. A row taller than the view gives 0, not a negative
    // inset.
    const QList<Case> cases{
        {300, 60, 1, 112}, {300, 60, 2, 0}, {300, 60, 0, 0}, {50, 60, 1, 0}, {76, 60, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BulkAppsModel::topInset(c.height, c.rowHeight, c.rows), c.top)
            << c.height << " high, " << c.rows << " rows";
}

} // namespace
