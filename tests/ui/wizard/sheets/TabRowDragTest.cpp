// Reordering the tab list: the step rule of a drag, the sheet's move, and drags made with the
// pointer on a row's handle, checked in the store.
#include "SheetsTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList FiveTabs{u"a.example"_s, u"b.example"_s, u"c.example"_s, u"d.example"_s, u"e.example"_s};

// Builds the expected addresses from a string of letters, one tab per letter: "bac" gives
// b.example, a.example, c.example. The tables below can then write an order as a short word.
QStringList reordered(const QString& order)
{
    QStringList urls;
    for (QChar letter : order)
        urls << QString(letter) + u".example"_s;
    return urls;
}

// One place is 80 points of travel, so 40 is half a place and rounds to one step while 39.9 rounds
// to none. Upwards the half also rounds outwards: -200 is -2.5 places and becomes -3 steps, which
// from index 2 would be -1 and is held at 0.
TEST(TabRowDragRuleTest, TravelBecomesPlacesRoundedHalfAwayFromZeroAndNeverAboveTheTop)
{
    struct Case
    {
        int index;
        qreal travel;
        int steps;
        int target;
    } const cases[] = {
        {2, 0, 0, 2},     {2, 39, 0, 2},    {2, 39.9, 0, 2}, {2, 40, 1, 3},    {2, -40, -1, 1},
        {2, 79, 1, 3},    {2, 119.9, 1, 3}, {2, 120, 2, 4},  {2, -119, -1, 1}, {2, -120, -2, 0},
        {2, -200, -3, 0}, {0, -500, -6, 0}, {0, -45, -1, 0}, {4, 400, 5, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DraggableTabRow::dragSteps(c.travel), c.steps) << c.travel;
        // The target has a lower limit only, because the rule is given an index and a travel but
        // no list length: index 4 with 400 points gives 9. The upper limit is applied by moveTab,
        // as the next test shows.
        EXPECT_EQ(DraggableTabRow::dragTarget(c.index, c.travel), c.target) << c.index << " by " << c.travel;
    }
}

// The target is the tab's final index once it has been taken out, so 0 to 2 turns abc into bca. A
// target of 7 counts as the last place and -3 as the first. A start of -1, 3 or 9 leaves the list
// alone instead of being limited.
TEST(TabRowDragRuleTest, MovingATabLimitsTheTargetToTheListAndIgnoresAStartOutsideIt)
{
    struct Case
    {
        int from;
        int to;
        const char* result;
    } const cases[] = {
        {0, 2, "BCA"}, {2, 0, "CAB"},  {0, 1, "BAC"},  {1, 0, "BAC"}, {0, 7, "BCA"}, {2, 5, "ABC"},
        {1, 1, "ABC"}, {1, -3, "BAC"}, {-1, 0, "ABC"}, {3, 0, "ABC"}, {9, 1, "ABC"},
    };
    for (const Case& c : cases) {
        TestEnvironment::resetHome();
        AppCreationWizardStore store;
        setTabURLs(store, reordered(u"abc"_s));
        const TabItemList before = store.tabs();
        int changes = 0;
        // Connected after the list is filled, so only signals caused by moveTab are counted.
        QObject::connect(&store, &AppCreationWizardStore::tabsChanged, [&changes] { ++changes; });
        WizardTabConfigurationSheet sheet(store, {});
        sheet.moveTab(c.from, c.to);
        const QString expected = QString::fromLatin1(c.result).toLower();
        EXPECT_EQ(tabURLs(store), reordered(expected)) << c.from << " → " << c.to;
        // A move that ends where it began must stay silent. From 2 to 5 is limited to 2, the tab's
        // own place, and so counts no change.
        EXPECT_EQ(changes, expected == u"abc"_s ? 0 : 1)
            << "one change of the list: " << c.from << " → " << c.to;
        // Looks up the items held before the move, so rebuilding the tabs from their addresses
        // would fail here even with the right order.
        for (const TabItemPtr& tab : before)
            EXPECT_TRUE(store.tabs().contains(tab)) << "the same tabs, moved";
    }
}

class TabRowDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_store = std::make_unique<AppCreationWizardStore>();
        setTabURLs(*m_store, FiveTabs);
        m_sheet = std::make_unique<WizardTabConfigurationSheet>(*m_store, [] {});
        // The sheet has to be shown and settled before a drag, since the pointer positions are
        // taken from the rows' laid-out geometry.
        m_sheet->show();
        settle();
    }

    std::unique_ptr<AppCreationWizardStore> m_store;
    // Declared after the store it refers to, so that it is destroyed first.
    std::unique_ptr<WizardTabConfigurationSheet> m_sheet;
};

TEST_F(TabRowDragTest, ADragOnTheHandleMovesTheTabByWholeRowsOnRelease)
{
    // Travel and order follow the step rule: 400 points from row 1 are five places, giving 6,
    // which the list limits to 4, hence "acdeb". The drags flag is separate from moving: 39 points
    // start a drag but round to no step, while 5 points do not even start one.
    struct Case
    {
        const char* name;
        int row;
        QPointF travel;
        bool drags;
        const char* order;
    } const cases[] = {
        {"5 points do nothing", 0, {0, 5}, false, "abcde"},
        {"85 down moves one place", 0, {0, 85}, true, "bacde"},
        {"39 down springs back", 2, {0, 39}, true, "abcde"},
        {"79 down moves one place", 2, {0, 79}, true, "abdce"},
        {"-200 from the third moves it first", 2, {0, -200}, true, "cabde"},
        {"200 sideways moves nothing", 1, {200, 0}, true, "abcde"},
        {"past the last row gives the last place", 1, {0, 400}, true, "acdeb"},
        {"the last row further down stays", 4, {0, 160}, true, "abcde"},
        {"the first row further up stays", 0, {0, -120}, true, "abcde"},
    };
    for (const Case& c : cases) {
        setTabURLs(*m_store, FiveTabs);
        settle();
        DraggableTabRow* row = tabRow(*m_sheet, c.row);
        ASSERT_NE(row, nullptr) << c.name;
        // Taken before the press, because the row's geometry changes while it is dragged.
        const QRect slot = row->geometry();

        PointerDrag drag(row->handle(), handleCentre(*row));
        drag.dragBy(c.travel);
        EXPECT_EQ(row->isDragging(), c.drags) << c.name;
        if (c.drags) {
            // The offset is the whole travel; the distance needed to start the drag is not
            // subtracted.
            EXPECT_EQ(row->dragOffset(), c.travel) << c.name;
            // Scale and border are read only once the animation has reached its end values.
            finish(row->dragAnimation());
            EXPECT_EQ(row->currentScale(), DraggableTabRow::DraggingScale) << c.name;
            EXPECT_EQ(row->borderWidth(), 2.0) << c.name;
            // The row follows the pointer on both axes.
            EXPECT_NEAR(row->geometry().center().x() - slot.center().x(), c.travel.x(), 1) << c.name;
            // Centres are compared because scaling changes the row's edges. QRect::center() is in
            // whole pixels, hence the tolerance of 1.
            EXPECT_NEAR(row->geometry().center().y() - slot.center().y(), c.travel.y(), 1) << c.name;
        } else {
            EXPECT_EQ(row->dragOffset(), QPointF()) << c.name;
        }
        drag.release();
        EXPECT_FALSE(row->isDragging()) << c.name;
        settle();
        EXPECT_EQ(tabURLs(*m_store), reordered(QString::fromLatin1(c.order))) << c.name;

        // The row glides back into its slot, old or new.
        finish(row->returnAnimation());
        finish(row->dragAnimation());
        EXPECT_EQ(row->dragOffset(), QPointF()) << c.name;
        EXPECT_EQ(row->currentScale(), 1.0) << c.name;
        const int position = int(m_store->tabs().indexOf(row->tab()));
        // Comparing the widget pointers shows that the row itself travelled with its tab, rather
        // than the rows staying put and swapping contents.
        EXPECT_EQ(row, tabRow(*m_sheet, position)) << c.name << ": the row stays with its tab";
        EXPECT_EQ(row->index(), position) << c.name;
    }
}

TEST_F(TabRowDragTest, TheAddressFieldAndTheButtonsKeepThePointerToThemselves)
{
    DraggableTabRow* row = tabRow(*m_sheet, 1);
    for (QWidget* target : QList<QWidget*>{row->urlField(), row->pasteButton(), row->deleteButton()}) {
        PointerDrag drag(target, QPointF(target->mapToGlobal(target->rect().center())));
        // 120 points would be two places if the row took the drag, so an unchanged order shows
        // that it did not.
        drag.dragBy({0, 120});
        EXPECT_FALSE(row->isDragging()) << target->objectName().toStdString();
        drag.release();
        settle();
        EXPECT_EQ(tabURLs(*m_store), FiveTabs) << target->objectName().toStdString();
    }
    // Anywhere else on the row starts a drag: the badge, and the row's own padding.
    for (const bool onPadding : {false, true}) {
        // Looked up on each pass, because the tabs are set anew at the end of the previous one.
        row = tabRow(*m_sheet, 1);
        QWidget* target = onPadding ? static_cast<QWidget*>(row) : row->badge();
        // A point 4 below the row's top edge at mid-width, on the row itself and not on one of its
        // child widgets.
        const QPointF start = onPadding ? QPointF(row->mapToGlobal(QPoint(row->width() / 2, 4)))
                                        : QPointF(target->mapToGlobal(target->rect().center()));
        PointerDrag drag(target, start);
        drag.dragBy({0, 80});
        EXPECT_TRUE(row->isDragging()) << onPadding;
        drag.release();
        settle();
        finish(row->returnAnimation());
        EXPECT_EQ(tabURLs(*m_store), reordered(u"acbde"_s)) << onPadding;
        setTabURLs(*m_store, FiveTabs);
        settle();
    }
}

} // namespace
