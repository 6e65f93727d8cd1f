// The home list from the keyboard, in a home window of its default size with a long list:
// every key lands on the row it names, that row is in sight and is what the window tells
// assistive technology has the focus, and a row scrolled out of sight keeps the focus instead
// of handing it to the other pane.

#include "PersonTyping.h"
#include "tests/ui/home/store/HomeStoreFixture.h"

#include "ui/home/AppLibraryList.h"
#include "ui/home/AppLibraryPanel.h"
#include "ui/home/AppRow.h"
#include "ui/home/BraveCompatibility.h"
#include "ui/home/HomescreenView.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/DesktopDock.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int AppCount = 1000;

QString nameAt(int position)
{
    return u"App %1"_s.arg(position, 4, 10, QLatin1Char('0'));
}

class LibraryKeyboardTest : public HomeStoreFixture
{
protected:
    void SetUp() override
    {
        HomeStoreFixture::SetUp();
        UserDefaults::standard().setBool(DesktopDock::CreateDesktopEntriesKey, true);
        BraveCompatibility::forgetAnswer();
        writeNumberedApps(AppCount);
        m_view = std::make_unique<HomescreenView>();
        m_view->resize(750, 500);
        m_view->show();
        m_view->activateWindow();
        QApplication::setActiveWindow(m_view.get());
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        m_view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BraveCompatibility::forgetAnswer();
    }

    AppLibraryList* list() const { return m_view->appLibraryPanel()->list(); }

    static AppRow* focusedRow() { return qobject_cast<AppRow*>(QApplication::focusWidget()); }

    /// Whether the row lies whole inside the list's viewport.
    bool inSight(const AppRow* row) const { return list()->viewport()->rect().contains(row->geometry()); }

    /// The element the window names as focused to assistive technology (what a screen reader
    /// asks for on a focus event, and says), with its name.
    std::pair<QObject*, QString> announcedFocus() const
    {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_view.get());
        QAccessibleInterface* focus = window ? window->focusChild() : nullptr;
        if (!focus)
            return {nullptr, QString()};
        EXPECT_EQ(focus->role(), QAccessible::ListItem);
        EXPECT_TRUE(focus->state().focused);
        return {focus->object(), focus->text(QAccessible::Name)};
    }

    /// A key as a person presses it: to the focused widget, with the event loop running after.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        PersonTyping::pauseBetweenKeys();
    }

    /// The name of the row that has the keyboard focus; what has it instead when no row has.
    static QString focusedName()
    {
        if (const AppRow* row = focusedRow())
            return row->app().name;
        const QWidget* focus = QApplication::focusWidget();
        return u"not a row: "_s + (focus ? focus->objectName() : u"nothing"_s);
    }

    std::unique_ptr<HomescreenView> m_view;
};

TEST_F(LibraryKeyboardTest, PageKeysHomeAndEndMoveTheFocusKeepItInSightAndAnnounceIt)
{
    ASSERT_EQ(list()->apps().size(), AppCount);
    const int page = list()->rowsPerPage();
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 20);
    const int inSightAtOnce = list()->viewport()->height() / (list()->rowHeight() + 1) + 2;

    list()->builtRows().first()->setFocus(Qt::TabFocusReason);
    ASSERT_NE(focusedRow(), nullptr);

    struct Step
    {
        const char* key;
        Qt::Key code;
        int position;
    };
    const int last = AppCount - 1;
    const QList<Step> steps{
        {"Down", Qt::Key_Down, 1},
        {"Page Down", Qt::Key_PageDown, 1 + page},
        {"Page Down again", Qt::Key_PageDown, 1 + 2 * page},
        {"Page Up", Qt::Key_PageUp, 1 + page},
        {"Page Up to the first page", Qt::Key_PageUp, 1},
        {"Page Up past the top", Qt::Key_PageUp, 0},
        {"End", Qt::Key_End, last},
        {"Page Down past the bottom", Qt::Key_PageDown, last},
        {"Page Up from the end", Qt::Key_PageUp, last - page},
        {"Up", Qt::Key_Up, last - page - 1},
        {"Home", Qt::Key_Home, 0},
        {"Page Up at the top", Qt::Key_PageUp, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        press(step.code);
        AppRow* row = focusedRow();
        ASSERT_NE(row, nullptr) << "the focus left the list for "
                                << (QApplication::focusWidget()
                                        ? QApplication::focusWidget()->accessibleName().toStdString()
                                        : std::string("nothing"));
        EXPECT_EQ(row->app().name, nameAt(step.position));
        EXPECT_TRUE(inSight(row)) << "the focused row is scrolled into view";
        EXPECT_LE(list()->builtRows().size(), inSightAtOnce) << "only the rows in sight are built";
        EXPECT_EQ(announcedFocus(), std::make_pair(static_cast<QObject*>(row), nameAt(step.position)));
    }
}

TEST_F(LibraryKeyboardTest, ARowScrolledOutOfSightKeepsTheFocusUntilItLeaves)
{
    list()->focusRow(500);
    ASSERT_NE(focusedRow(), nullptr);
    ASSERT_EQ(focusedRow()->app().name, nameAt(500));

    // The wheel or the scroll bar takes the list far away from the focused row.
    list()->verticalScrollBar()->setValue(0);
    PersonTyping::pauseBetweenKeys();
    AppRow* kept = focusedRow();
    ASSERT_NE(kept, nullptr) << "the focus stays in the list";
    EXPECT_EQ(kept->app().name, nameAt(500));
    EXPECT_FALSE(list()->viewport()->rect().intersects(kept->geometry())) << "and out of sight";
    EXPECT_EQ(announcedFocus(), std::make_pair(static_cast<QObject*>(kept), nameAt(500)));

    // The next key starts from that row and brings its neighbour into sight.
    press(Qt::Key_Down);
    ASSERT_NE(focusedRow(), nullptr);
    EXPECT_EQ(focusedRow()->app().name, nameAt(501));
    EXPECT_TRUE(inSight(focusedRow()));
    EXPECT_EQ(announcedFocus(), std::make_pair(static_cast<QObject*>(focusedRow()), nameAt(501)));

    // Once the focus goes elsewhere, a row out of sight is no longer kept.
    list()->verticalScrollBar()->setValue(0);
    m_view->appLibraryPanel()->searchField()->setFocus(Qt::MouseFocusReason);
    PersonTyping::pauseBetweenKeys();
    EXPECT_FALSE(list()->builtPositions().contains(501));
    EXPECT_EQ(list()->builtPositions().first(), 0);
}

// Rows scrolled out of sight are dropped and made again when they come back, which once put
// them at the end of the window's Tab order: after the focused row was scrolled away and
// back, Tab went from App 0002 to App 0007 and on to App 0004.
TEST_F(LibraryKeyboardTest, TabAndShiftTabFollowTheListAfterRowsWereScrolledAwayAndBack)
{
    const int inSightAtOnce = list()->rowsPerPage();
    ASSERT_GT(inSightAtOnce, 3);
    AppRow* start = nullptr;
    for (AppRow* row : list()->builtRows())
        if (row->app().name == nameAt(2))
            start = row;
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, start->rect().center());
    PersonTyping::pauseBetweenKeys();
    ASSERT_EQ(focusedName(), nameAt(2));

    // The wheel takes the list far down and back up, a notch at a time.
    QScrollBar* bar = list()->verticalScrollBar();
    const int notch = bar->singleStep() * 3;
    for (int value = 0; value < 40 * notch; value += notch) {
        bar->setValue(value);
        PersonTyping::pauseBetweenKeys();
    }
    for (int value = bar->value(); value > 0; value -= notch) {
        bar->setValue(qMax(0, value - notch));
        PersonTyping::pauseBetweenKeys();
    }
    ASSERT_EQ(bar->value(), 0);
    ASSERT_EQ(focusedName(), nameAt(2));

    // Tab walks down the list, past the rows in sight; Shift+Tab walks back up.
    const int last = 2 + inSightAtOnce + 3;
    for (int position = 3; position <= last; ++position) {
        press(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), nameAt(position)) << "Tab from " << nameAt(position - 1).toStdString();
        EXPECT_TRUE(inSight(focusedRow()));
        EXPECT_EQ(announcedFocus(), std::make_pair(static_cast<QObject*>(focusedRow()), nameAt(position)));
    }
    for (int position = last - 1; position >= 0; --position) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focusedName(), nameAt(position)) << "Shift+Tab from " << nameAt(position + 1).toStdString();
        EXPECT_TRUE(inSight(focusedRow()));
    }

    // Past the first row Shift+Tab leaves the list for the control before it, and Tab comes
    // back to the first row; past the last row Tab leaves the list.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), u"not a row: directionChip"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), nameAt(0));
    press(Qt::Key_End);
    ASSERT_EQ(focusedName(), nameAt(AppCount - 1));
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedRow(), nullptr) << focusedName().toStdString();
    EXPECT_FALSE(list()->isAncestorOf(QApplication::focusWidget()));
}

} // namespace
