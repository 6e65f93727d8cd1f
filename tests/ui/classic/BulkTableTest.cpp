// The bulk creator's table with its row views: numbering and tags, the rows kept across
// reloads, selection, the remove-all button, scrolling and the centring of a single row.

#include "BulkTestSupport.h"

#include "ui/classic/BulkTableView.h"
#include "ui/classic/VKBulkAppsManager.h"
#include "ui/classic/VKBulkCell.h"
#include "ui/classic/VKTableRowView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the manager against a real table in a shown window, as row visibility, scrolling and
// centring depend on real sizes. The manager is declared last and so is destroyed first, while the
// table and the button it points to still exist.
class BulkTableTest : public ::testing::Test
{
protected:
    // The manager is given its table, window and button by hand before awakeFromNib() is called.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_window.resize(1000, 300);
        auto* layout = new QVBoxLayout(&m_window);
        // Without margins the table fills the window, so a new window size is passed on to the
        // table.
        layout->setContentsMargins(0, 0, 0, 0);
        m_table = new BulkTableView;
        layout->addWidget(m_table);
        m_removeAll = new QPushButton(u"Remove All"_s, &m_window);
        m_manager.setTableView(m_table);
        m_manager.setController(&m_window);
        m_manager.setRemoveAllButton(m_removeAll);
        m_manager.awakeFromNib();
        m_window.show();
        QCoreApplication::processEvents();
    }

    /// `count` rows whose names are their first row numbers.
    void rows(int count)
    {
        // reset() leaves one row, so the loop adds only count - 1 more: for 4 rows it runs three
        // times. The count must be at least 1.
        m_manager.reset();
        for (int i = 1; i < count; ++i)
            m_manager.addAppAction();
        for (int i = 0; i < count; ++i)
            m_manager.bulkAppsList().at(i)->setAppName(QString::number(i));
    }

    QStringList names() const
    {
        QStringList result;
        for (const VKBulkAppPtr& app : m_manager.bulkAppsList())
            result << app->appName();
        return result;
    }

    /// Every row's number, its remove button's tag and whether that button shows.
    void expectNumbered() const
    {
        const QList<VKBulkCell*>& cells = m_manager.cellArray();
        // The sizes are asserted first, since the loop uses one index for the cells, the records
        // and the table's rows.
        ASSERT_EQ(cells.size(), m_manager.appCount());
        ASSERT_EQ(m_table->numberOfRows(), m_manager.appCount());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells.at(i)->row(), i);
            EXPECT_EQ(cells.at(i)->removeButton()->property("tag").toInt(), i);
            EXPECT_EQ(cells.at(i)->removeButton()->isHidden(), i == 0);
            EXPECT_EQ(cells.at(i)->bulkApp(), m_manager.bulkAppsList().at(i));
            EXPECT_EQ(m_table->viewAtRow(i), cells.at(i));
            // Rows scrolled out of view are not visible, so isVisible() would fail for them.
            // isVisibleTo() asks only whether the cell would show along with its row view.
            EXPECT_TRUE(cells.at(i)->isVisibleTo(m_table->rowViewAtRow(i))) << "row " << i;
        }
    }

    QWidget m_window;
    BulkTableView* m_table = nullptr;
    QPushButton* m_removeAll = nullptr;
    VKBulkAppsManager m_manager;
};

TEST_F(BulkTableTest, ResetAndAdds)
{
    EXPECT_EQ(m_manager.appCount(), 0);
    EXPECT_EQ(m_table->tableStyle(), BulkTableView::TableStyle::Plain);
    // Enabled by hand, so that finding it disabled afterwards is the work of reset().
    m_removeAll->setEnabled(true);
    m_manager.reset();
    EXPECT_EQ(m_manager.appCount(), 1);
    expectNumbered();
    EXPECT_FALSE(m_removeAll->isEnabled()) << "one row cannot be removed by remove-all";
    EXPECT_EQ(m_manager.viewForRow(1), nullptr) << "a row beyond the cells has no view";

    VKBulkCell* first = m_manager.cellArray().first();
    for (int i = 0; i < 3; ++i)
        m_manager.addAppAction();
    EXPECT_EQ(m_manager.appCount(), 4);
    expectNumbered();
    EXPECT_EQ(m_manager.cellArray().first(), first) << "rows are kept across reloads";
    EXPECT_TRUE(m_removeAll->isEnabled());
    EXPECT_EQ(m_manager.appIcons().size(), 4);
    EXPECT_EQ(m_manager.appIcons().at(2), m_manager.cellArray().at(2)->iconView());

    // Enough rows to scroll: the table shows the last one.
    for (int i = 0; i < 4; ++i)
        m_manager.addAppAction();
    // The table now has 1 + 3 + 4 = 8 rows, more than fit into the window's height of 300.
    QScrollBar* bar = m_table->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Only the rows in view are shown: the last ones.
    EXPECT_TRUE(m_manager.cellArray().last()->isVisible());
    EXPECT_FALSE(m_manager.cellArray().first()->isVisible());
    bar->setValue(0);
    EXPECT_TRUE(m_manager.cellArray().first()->isVisible());
    EXPECT_FALSE(m_manager.cellArray().last()->isVisible());
}

TEST_F(BulkTableTest, RemovingRowsRenumbersTheRest)
{
    rows(4);
    // A copy, because cellArray() gives a reference to the manager's own list, which changes with
    // the removal.
    const QList<VKBulkCell*> before = m_manager.cellArray();
    before.at(2)->removeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), (QStringList{u"0"_s, u"1"_s, u"3"_s}));
    expectNumbered();
    // The remaining rows are the same objects in the same order; only their numbers changed, the
    // last one from 3 to 2.
    EXPECT_EQ(m_manager.cellArray(), (QList<VKBulkCell*>{before.at(0), before.at(1), before.at(3)}));
    EXPECT_TRUE(m_removeAll->isEnabled());

    // Rows 0 and 2 of 3 selected with the pointer (the second with Ctrl).
    QTest::mouseClick(m_table->rowViewAtRow(0), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseClick(m_table->rowViewAtRow(2), Qt::LeftButton, Qt::ControlModifier, QPoint(3, 3));
    EXPECT_EQ(m_table->selectedRowIndexes(), (QList<qsizetype>{0, 2}));
    EXPECT_TRUE(m_table->rowViewAtRow(2)->isSelected());
    // Both rows must go in one step although removing row 0 shifts the others. The row named "1"
    // becomes row 0 and therefore loses its remove button.
    m_manager.removeSelectedAppsAction();
    EXPECT_EQ(names(), (QStringList{u"1"_s}));
    expectNumbered();
    EXPECT_TRUE(m_manager.cellArray().first()->removeButton()->isHidden());
    EXPECT_FALSE(m_removeAll->isEnabled()) << "set from the one row left";
}

// The first row survives as the same object, and the button is left disabled. With no rows at all
// the call does nothing, not even to the button.
TEST_F(BulkTableTest, RemoveAllKeepsTheFirstRow)
{
    struct Case
    {
        int rows;
        QStringList after;
    };
    for (const Case& c : QList<Case>{{4, {u"0"_s}}, {1, {u"0"_s}}, {0, {}}}) {
        SCOPED_TRACE(c.rows);
        // Empties the manager of the previous case's rows. The case with 0 rows stays like this,
        // since rows() would leave at least one.
        m_manager.awakeFromNib();
        m_table->reloadData();
        if (c.rows > 0)
            rows(c.rows);
        // Enabled by hand in each case, so that the state checked below comes from
        // removeAllAppsAction().
        m_removeAll->setEnabled(true);
        // value() gives a null pointer for an empty list where at() would fail, so the case
        // without rows can share the comparison.
        VKBulkCell* first = m_manager.cellArray().value(0);
        m_manager.removeAllAppsAction();
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(m_manager.cellArray().value(0), first);
        EXPECT_EQ(m_removeAll->isEnabled(), c.rows == 0) << "disabled unless nothing happened";
        expectNumbered();
    }
}

TEST_F(BulkTableTest, ASingleRowIsCentred)
{
    m_manager.reset();
    const int height = m_table->boundsHeight();
    // Half of the free height goes above the row, cut to a whole number: 101 free pixels would
    // give an inset of 50.
    EXPECT_EQ(m_table->contentInsets().top(), int((height - 16 - VKBulkCell::RowHeight) * 0.5));
    EXPECT_FALSE(m_table->automaticallyAdjustsContentInsets());
    m_manager.addAppAction();
    // A second row ends the centring, and removing it below brings the centring back.
    EXPECT_EQ(m_table->contentInsets().top(), 0);
    m_manager.bulkAppsList().at(1)->setAppName(u"x"_s);
    m_manager.cellArray().at(1)->removeButton()->click();
    EXPECT_GT(m_table->contentInsets().top(), 0);

    // A new size of the table centres the row again.
    m_window.resize(1000, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_table->contentInsets().top(),
              int((m_table->boundsHeight() - 16 - VKBulkCell::RowHeight) * 0.5));
    // At the earlier height of 300 the inset stayed below (300 - 16) / 2 = 142, so a value above
    // 150 cannot be left over from before the resize.
    EXPECT_GT(m_table->contentInsets().top(), 150);
}

// The selection goes from nothing to row 0, is extended to rows 0 and 1 with Shift, and then moves
// on as a single row from the end of that range, to row 2.
TEST_F(BulkTableTest, ArrowKeysMoveTheSelection)
{
    rows(3);
    m_table->setFocus();
    QTest::keyClick(m_table, Qt::Key_Down);
    EXPECT_EQ(m_table->selectedRowIndexes(), (QList<qsizetype>{0}));
    QTest::keyClick(m_table, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(m_table->selectedRowIndexes(), (QList<qsizetype>{0, 1}));
    QTest::keyClick(m_table, Qt::Key_Down);
    EXPECT_EQ(m_table->selectedRowIndexes(), (QList<qsizetype>{2}));
    QTest::keyClick(m_table, Qt::Key_Down);
    EXPECT_EQ(m_table->selectedRowIndexes(), (QList<qsizetype>{2})) << "stays on the last row";
}

} // namespace
