// The app library pane: its states, the search with its clear button, the chip menus, the
// count, and a list that builds only the rows that can be seen.

#include "tests/ui/home/store/HomeStoreFixture.h"

#include "ui/home/AppLibraryList.h"
#include "ui/home/AppLibraryPanel.h"
#include "ui/home/AppRow.h"
#include "ui/home/LibraryChip.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the real pane over a real store filled with app bundles written to disk, and checks what
// the pane then reports about itself. Each test writes its apps first, then calls shownPane(),
// because the store picks them up when it is built. From there input goes in through the search
// field, the chip menus, the scroll bar or the keyboard, and the results are read back from the
// pane, the store and a spy on the store's refilter signal. The pane works on the store it was
// given, so the store has to outlive it.
class AppLibraryPanelTest : public HomeStoreFixture
{
protected:
    // Call it once per test, after the last writeApp(). A second call would replace the store
    // while the earlier pane still points to it.
    AppLibraryPanel& shownPane()
    {
        m_store = std::make_unique<HomescreenStore>();
        m_pane = std::make_unique<AppLibraryPanel>(m_store.get());
        m_pane->resize(320, 500);
        m_pane->show();
        QCoreApplication::processEvents();
        return *m_pane;
    }

    // The pane goes first because it holds a plain pointer to the store.
    void TearDown() override
    {
        m_pane.reset();
        m_store.reset();
        // Rows released with deleteLater() wait for an event loop that no test returns to, so
        // their deletion is forced here and nothing leaks into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // If several actions are checked, the last one is reported; if none is, the caller's string
    // keeps its old value.
    static QStringList menuItems(LibraryChip* chip, QString* checked = nullptr)
    {
        QStringList texts;
        for (QAction* action : chip->menu()->actions()) {
            texts << action->text();
            if (checked && action->isChecked())
                *checked = action->text();
        }
        return texts;
    }

    // Triggers the first action with that text without opening the menu, so no popup loop runs. An
    // unknown item fails the test but does not stop it.
    static void choose(LibraryChip* chip, const QString& item)
    {
        for (QAction* action : chip->menu()->actions())
            if (action->text() == item)
                return action->trigger();
        ADD_FAILURE() << "no item " << item.toStdString();
    }

    std::unique_ptr<HomescreenStore> m_store;
    std::unique_ptr<AppLibraryPanel> m_pane;
};

TEST_F(AppLibraryPanelTest, WithoutAppsItInvitesToCreateOne)
{
    AppLibraryPanel& pane = shownPane();
    EXPECT_EQ(pane.content(), AppLibraryPanel::Content::NoApps);
    EXPECT_EQ(pane.emptySymbol(), u"app.dashed"_s);
    EXPECT_EQ(pane.emptyTitle(), u"No apps yet"_s);
    EXPECT_EQ(pane.emptySubtitle(), u"Create your first app to get started"_s);
    EXPECT_FALSE(pane.isFooterShown());
    EXPECT_EQ(pane.searchField()->placeholderText(), u"Search apps..."_s);
    EXPECT_FALSE(pane.clearButton()->isVisible());
}

TEST_F(AppLibraryPanelTest, AFilterThatMatchesNothingStillSaysNoAppsYet)
{
    // The app is a standard one, so the "Tabbed" filter leaves nothing although the library isn't
    // empty. With no search text the pane must report NoApps, not NoResults.
    writeApp(u"Mail"_s);
    AppLibraryPanel& pane = shownPane();
    choose(pane.filterChip(), u"Tabbed"_s);
    EXPECT_EQ(pane.content(), AppLibraryPanel::Content::NoApps);
    EXPECT_EQ(pane.emptyTitle(), u"No apps yet"_s);
}

TEST_F(AppLibraryPanelTest, SearchingFiltersEachChangeAndTheClearButtonTwice)
{
    writeApp(u"Mail"_s);
    writeApp(u"Maps"_s);
    AppLibraryPanel& pane = shownPane();
    EXPECT_EQ(pane.content(), AppLibraryPanel::Content::List);
    EXPECT_EQ(pane.footerText(), u"2 apps"_s);
    // Created after the pane is up, so only the typing below is counted: "M", "Ma" and "Mai" give
    // three.
    QSignalSpy refilters(m_store.get(), &HomescreenStore::filteredAppsChanged);

    pane.searchField()->setFocus();
    QTest::keyClicks(pane.searchField(), u"Mai"_s);
    EXPECT_EQ(refilters.size(), 3);
    EXPECT_EQ(m_store->searchText(), u"Mai"_s);
    EXPECT_EQ(pane.footerText(), u"1 app"_s);
    EXPECT_TRUE(pane.clearButton()->isVisible());

    QTest::keyClicks(pane.searchField(), u"z"_s);
    EXPECT_EQ(pane.content(), AppLibraryPanel::Content::NoResults);
    EXPECT_EQ(pane.emptySymbol(), u"magnifyingglass"_s);
    EXPECT_EQ(pane.emptyTitle(), u"No results"_s);
    EXPECT_EQ(pane.emptySubtitle(), u"Try adjusting your search or filter"_s);
    EXPECT_FALSE(pane.isFooterShown());

    // Drops the four signals from typing "Maiz", so the two counted next come from the single
    // click alone.
    refilters.clear();
    pane.clearButton()->click();
    EXPECT_EQ(refilters.size(), 2);
    EXPECT_TRUE(pane.searchField()->text().isEmpty());
    EXPECT_FALSE(pane.clearButton()->isVisible());
    EXPECT_EQ(pane.content(), AppLibraryPanel::Content::List);
    EXPECT_EQ(pane.footerText(), u"2 apps"_s);

    // Blanks are text too.
    QTest::keyClicks(pane.searchField(), u" "_s);
    EXPECT_TRUE(pane.clearButton()->isVisible());
}

TEST_F(AppLibraryPanelTest, TheChipsShowAndChangeTheStoresChoices)
{
    AppLibraryPanel& pane = shownPane();
    QString checked;
    EXPECT_EQ(menuItems(pane.filterChip(), &checked), QStringList({u"All"_s, u"Standard"_s, u"Tabbed"_s}));
    EXPECT_EQ(checked, u"All"_s);
    EXPECT_EQ(menuItems(pane.sortChip(), &checked), QStringList({u"Name"_s, u"Date"_s}));
    EXPECT_EQ(checked, u"Name"_s);
    EXPECT_EQ(menuItems(pane.directionChip(), &checked), QStringList({u"Ascending"_s, u"Descending"_s}));
    EXPECT_EQ(pane.filterChip()->symbol(), u"rectangle.on.rectangle"_s);
    EXPECT_EQ(pane.filterChip()->chipText(), u"All"_s);
    EXPECT_EQ(pane.sortChip()->symbol(), u"textformat.abc"_s);
    EXPECT_EQ(pane.directionChip()->symbol(), u"arrow.up"_s);
    EXPECT_TRUE(pane.directionChip()->chipText().isEmpty());

    QSignalSpy refilters(m_store.get(), &HomescreenStore::filteredAppsChanged);
    choose(pane.sortChip(), u"Date"_s);
    EXPECT_EQ(m_store->sortOrder(), HomescreenStore::AppSortOrder::date);
    EXPECT_EQ(pane.sortChip()->symbol(), u"calendar"_s);
    EXPECT_EQ(pane.sortChip()->chipText(), u"Date"_s);
    menuItems(pane.sortChip(), &checked);
    EXPECT_EQ(checked, u"Date"_s);
    // menuItems() would hide a second check mark, since it reports only the last; counting proves
    // that the old choice was unchecked.
    int checks = 0;
    for (QAction* action : pane.sortChip()->menu()->actions())
        checks += action->isChecked();
    EXPECT_EQ(checks, 1);

    choose(pane.directionChip(), u"Descending"_s);
    EXPECT_EQ(pane.directionChip()->symbol(), u"arrow.down"_s);
    choose(pane.filterChip(), u"Standard"_s);
    EXPECT_EQ(pane.filterChip()->chipText(), u"Standard"_s);
    // One refilter for each of the sort, direction and filter choices.
    EXPECT_EQ(refilters.size(), 3);

    // The choice already made still filters anew.
    choose(pane.filterChip(), u"Standard"_s);
    EXPECT_EQ(refilters.size(), 4);
}

TEST_F(AppLibraryPanelTest, WhileLoadingTheFooterStaysWithTheLoadingState)
{
    writeApp(u"Mail"_s);
    AppLibraryPanel& pane = shownPane();
    bool seen = false;
    // Loading begins and ends inside loadApps(), so it can only be observed from the signal. Qt
    // calls slots in connection order, so anything the pane connected while being built has
    // already run here.
    QObject::connect(m_store.get(), &HomescreenStore::appsChanged, &pane, [&] {
        if (m_store->isLoading()) {
            seen = true;
            EXPECT_EQ(pane.content(), AppLibraryPanel::Content::Loading);
            EXPECT_TRUE(pane.isFooterShown());
        }
    });
    m_store->loadApps();
    // Without this, the test would pass even if the signal never came during loading.
    EXPECT_TRUE(seen);
    EXPECT_EQ(pane.content(), AppLibraryPanel::Content::List);
}

TEST_F(AppLibraryPanelTest, OnlyTheRowsInSightHaveWidgets)
{
    // The zero-padded numbers make the name order match the numeric order, so the ends of the list
    // are "App 000" and "App 059".
    for (int i = 0; i < 60; ++i)
        writeApp(u"App %1"_s.arg(i, 3, 10, QLatin1Char('0')), false, orderedID(i));
    AppLibraryPanel& pane = shownPane();
    AppLibraryList* list = pane.list();
    ASSERT_EQ(list->apps().size(), 60);
    // One more than the row height allows for the gap between rows; the 2 covers rows cut off at
    // the top and bottom. A 400-pixel viewport with 48-pixel rows gives 400 / 49 + 2 = 10.
    const int inSight = list->viewport()->height() / (list->rowHeight() + 1) + 2;
    EXPECT_LE(list->builtRows().size(), inSight);
    // Keeps the upper limit from being met by a list that built next to nothing.
    EXPECT_GT(list->builtRows().size(), 3);
    EXPECT_EQ(list->builtPositions().first(), 0);
    EXPECT_EQ(list->builtRows().first()->app().name, u"App 000"_s);

    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_LE(list->builtRows().size(), inSight);
    EXPECT_EQ(list->builtPositions().last(), 59);
    EXPECT_EQ(list->builtRows().last()->app().name, u"App 059"_s);
    EXPECT_EQ(pane.footerText(), u"60 apps"_s);
}

TEST_F(AppLibraryPanelTest, RowsKeepTheirPlaceAndShowTheAppsThereNow)
{
    writeApp(u"Alpha"_s, false, orderedID(1));
    writeApp(u"Beta"_s, true, orderedID(2));
    AppLibraryPanel& pane = shownPane();
    const QList<AppRow*> before = pane.list()->builtRows();
    ASSERT_EQ(before.size(), 2);
    // Turns null when the row is destroyed, which the plain pointers in the list can't show.
    QPointer<AppRow> second = before[1];

    QTest::keyClicks(pane.searchField(), u"Beta"_s);
    const QList<AppRow*> after = pane.list()->builtRows();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first(), before.first()) << "the row at the first place is kept";
    EXPECT_EQ(after.first()->app().name, u"Beta"_s);
    EXPECT_EQ(after.first()->displayedName(), u"Beta"_s);
    EXPECT_EQ(after.first()->kindText(), u"Tabbed App"_s);
    // The surplus row is deleted later, not during the search, so the pending deletion must run
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(second, nullptr);
}

TEST_F(AppLibraryPanelTest, UpAndDownMoveBetweenRows)
{
    writeApp(u"A"_s, false, orderedID(1));
    writeApp(u"B"_s, false, orderedID(2));
    AppLibraryPanel& pane = shownPane();
    QList<AppRow*> rows = pane.list()->builtRows();
    ASSERT_EQ(rows.size(), 2);
    // A widget reports focus only while its window is active.
    pane.activateWindow();
    rows[0]->setFocus();
    QTest::keyClick(rows[0], Qt::Key_Down);
    EXPECT_TRUE(rows[1]->hasFocus());
    QTest::keyClick(rows[1], Qt::Key_Up);
    EXPECT_TRUE(rows[0]->hasFocus());
}

} // namespace
