// The lazy card grid: only cards in view are built and look up icons; cards are kept for
// their entries across searches; equal ids both show.
#include "SuggestionsViewsTestSupport.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace SuggestionsViewsTestSupport;

namespace {

// Checks which cards the grid builds, keeps and places. Generated catalogues give each entry its
// own site, so the requests seen by the server show which cards looked up an icon. Two tests go
// through the full window with its category and search; the last one feeds a bare grid through its
// card factory. A null from cardAt() stands for a position whose card is not built.
class SuggestionGridTest : public SuggestionsViewsTest
{
protected:
    /// n entries, each of its own site on the loopback proxy.
    static QVariantMap manyEntries(int n)
    {
        // The number in the name is padded to four digits, so 30 becomes "Site 0030" and sorting
        // by name keeps numeric order. The site's address uses the plain number, site30.test.
        QVariantList items;
        for (int i = 0; i < n; ++i)
            items.append(
                item(u"Site %1"_s.arg(i, 4, 10, QLatin1Char('0')), u"http://site%1.test"_s.arg(i),
                     {{u"category"_s, u"productivity"_s}, {u"description"_s, u"Entry number %1"_s.arg(i)}}));
        return allSection({row(u"Productivity"_s, items)});
    }

    /// The sites whose pages were asked for.
    QSet<QString> requestedSites() const
    {
        // Requests go through a proxy and carry the full address, from which the host is taken.
        // The set folds page and picture of one site into one.
        QSet<QString> sites;
        for (const QByteArray& path : m_server.requestedPaths())
            sites.insert(QUrl(QString::fromUtf8(path)).host());
        return sites;
    }
};

TEST_F(SuggestionGridTest, OnlyCardsInViewAreBuiltAndLookUpIcons)
{
    installResource(manyEntries(200));
    const auto view = shownWindow();
    view->selectCategory(AppCategory::all);
    SuggestionGrid* grid = view->grid();
    ASSERT_EQ(grid->suggestions().size(), 200);
    const QList<qsizetype> built = grid->builtPositions();
    ASSERT_FALSE(built.isEmpty());
    EXPECT_LE(built.size(), 8) << "a few rows fit into 400 points";
    EXPECT_EQ(built.first(), 0);

    // The wait lasts until as many sites are asked for as cards are built, and the check after it
    // demands that each of them belongs to a built card. Together the two make the sets equal.
    QSet<QString> builtSites;
    for (qsizetype i : built)
        builtSites.insert(QUrl(grid->cardAt(i)->suggestion().url()).host());
    ASSERT_TRUE(
        TestEnvironment::processEventsUntil([&] { return requestedSites().size() >= builtSites.size(); }));
    EXPECT_TRUE(builtSites.contains(requestedSites())) << "no lookup for a card out of view";

    // Scrolled to the end: the last cards are built, the middle ones still are not.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // Read straight after the scroll bar moves, with no events run, so the grid has to build cards
    // within the change of value. Index 199 is the last of 200.
    EXPECT_NE(grid->cardAt(199), nullptr);
    EXPECT_EQ(grid->cardAt(100), nullptr);
    SuggestionCard* last = grid->cardAt(199);
    EXPECT_TRUE(last->isVisible());
    EXPECT_GE(last->geometry().bottom(), grid->verticalScrollBar()->value());
}

TEST_F(SuggestionGridTest, CardsAreKeptForTheirEntriesAcrossSearches)
{
    installResource(manyEntries(40));
    const auto view = shownWindow();
    view->selectCategory(AppCategory::all);
    SuggestionCard* first = view->grid()->cardAt(0);
    ASSERT_NE(first, nullptr);
    // Taken before the search. Entry 30 lies outside the first view, so searching for it makes one
    // card, and going back must make none.
    const qsizetype made = view->grid()->builtCardCount();

    view->setSearchText(u"Site 0030"_s);
    ASSERT_EQ(view->grid()->suggestions().size(), 1);
    view->clearSearch();
    EXPECT_EQ(view->grid()->cardAt(0), first) << "the same card, its icon looked up once";
    EXPECT_EQ(view->grid()->builtCardCount(), made + 1) << "only Site 0030's card was new";
}

TEST_F(SuggestionGridTest, EqualIdsBothShow)
{
    // The grid hands its factory the parent for the new card, which ties the card's lifetime to
    // that widget.
    SuggestionGrid grid([](const AppSuggestion& entry, QWidget* parent) {
        return new SuggestionCard(entry, nullptr, {}, parent);
    });
    grid.resize(600, 300);
    grid.show();
    const AppSuggestion one = suggestion(u"Twin"_s, u"x"_s, {.id = u"same"_s});
    const AppSuggestion other = suggestion(u"Twin"_s, u"y"_s, {.id = u"same"_s});
    // The first two entries are equal in full and still need separate cards. The third shares
    // their id but has another address, so matching cards by id alone would show the wrong entry
    // at position 2.
    grid.setSuggestions({one, one, other});
    ASSERT_NE(grid.cardAt(0), nullptr);
    ASSERT_NE(grid.cardAt(1), nullptr);
    ASSERT_NE(grid.cardAt(2), nullptr);
    EXPECT_NE(grid.cardAt(0), grid.cardAt(1));
    EXPECT_EQ(grid.cardAt(2)->suggestion().url(), u"y"_s);
    EXPECT_TRUE(grid.cardAt(1)->isVisible());
    EXPECT_LT(grid.cardAt(0)->x(), grid.cardAt(1)->x()) << "two columns";
    // At two columns the third card wraps, so it has to sit lower than the first.
    EXPECT_GT(grid.cardAt(2)->y(), grid.cardAt(0)->y());
}

} // namespace
