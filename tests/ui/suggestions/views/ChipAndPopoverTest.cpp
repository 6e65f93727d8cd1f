// The category chip and the workspace popover's content.
#include "SuggestionsViewsTestSupport.h"

#include "ui/suggestions/CategoryChip.h"
#include "ui/suggestions/WorkspacePopoverView.h"

#include "ui/kit/DesignTokens.h"

using namespace Qt::StringLiterals;
using namespace SuggestionsViewsTestSupport;

namespace {

// Checks the category chip's badge, colours and action, and the workspace popover's count, cells
// and host text. Chips are built directly from a category, a selected flag, a count and an action;
// popovers are built from a suggestion entry. Expected colours are resolved from the palette in
// force during the run, which lets the same test body serve different appearance parameters.
// Popover tests size and show the view and let events run before they read positions, since these
// depend on a finished layout.
class ChipAndPopoverTest : public AppearanceTest
{
};

TEST_P(ChipAndPopoverTest, ChipShowsItsCountFromOne)
{
    for (const auto& [count, badge] : {std::pair{0, u""_s}, {1, u"1"_s}, {12, u"12"_s}}) {
        const CategoryChip chip(AppCategory::design, false, count, {});
        EXPECT_EQ(chip.badgeText(), badge) << count;
    }
    // The badge has to take up room as well as text: with category and selection equal, a count of
    // 12 must ask for strictly more width than a count of 0.
    EXPECT_GT(CategoryChip(AppCategory::design, false, 12, {}).sizeHint().width(),
              CategoryChip(AppCategory::design, false, 0, {}).sizeHint().width());
}

TEST_P(ChipAndPopoverTest, ChipColoursFollowTheSelection)
{
    const QPalette palette = QApplication::palette();
    // The category colour is resolved once and used on both sides of the switch: as fill and
    // outline when selected, as the symbol's colour when not.
    const QColor design = SystemColors::resolve(SystemColors::Role::Pink, palette);
    CategoryChip chip(AppCategory::design, true, 12, {});
    const CategoryChip::Colors selected = chip.colors(palette);
    EXPECT_EQ(selected.fill, design);
    EXPECT_EQ(selected.outline, design);
    EXPECT_EQ(selected.symbol, QColor(Qt::white));
    EXPECT_EQ(selected.title, QColor(Qt::white));
    EXPECT_EQ(selected.badgeText, SystemColors::withOpacity(Qt::white, 0.8));
    EXPECT_EQ(selected.badgeFill, SystemColors::withOpacity(Qt::white, 0.2));

    // The same chip is switched over, so colors() has to work from the present state and not from
    // the one given at construction.
    chip.setSelected(false);
    const CategoryChip::Colors plain = chip.colors(palette);
    EXPECT_EQ(plain.fill, Tokens::Colors::cardBackground().resolve(palette));
    EXPECT_EQ(plain.outline, Tokens::Colors::separator().resolve(palette));
    EXPECT_EQ(plain.symbol, design);
    EXPECT_EQ(plain.title, Tokens::Colors::primaryText().resolve(palette));

    // Drawn as told: the selected chip's middle left of its symbol is the category colour.
    chip.setSelected(true);
    // The chip is never shown here, so it needs an explicit size before it is rendered. The pixel
    // 4 in from the left at half height then lies on the fill, clear of the symbol.
    chip.resize(chip.sizeHint());
    const QImage image = renderedImage(&chip);
    EXPECT_TRUE(colorsNear(image.pixelColor(4, image.height() / 2), design));
}

TEST_P(ChipAndPopoverTest, ChipRunsItsActionOncePerClickAndKeepsItsLook)
{
    // The chip reports a click and leaves its selection alone; its owner decides that. Mouse and
    // Space share the one action, so the counter goes from 0 to 1 to 2.
    int runs = 0;
    CategoryChip chip(AppCategory::social, false, 3, [&] { ++runs; });
    chip.resize(chip.sizeHint());
    chip.show();
    click(&chip);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(chip.isSelected()) << "until the window passes a new selection";
    chip.setFocus();
    QTest::keyClick(&chip, Qt::Key_Space);
    EXPECT_EQ(runs, 2);
}

TEST_P(ChipAndPopoverTest, PopoverListsHostsInTwoColumns)
{
    const AppSuggestion entry =
        suggestion(u"Suite"_s, u"https://a.example.com"_s,
                   {.category = AppCategory::productivity,
                    .tabs = {u"https://www.alpha.example.com/in"_s, u"word"_s, u"https://beta.example.com"_s,
                             u"https://gamma.example.com"_s},
                    .isTemplate = true});
    WorkspacePopoverView view(entry);
    view.adjustSize();
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.width(), 280);
    EXPECT_EQ(view.toolCountText(), u"4 tools"_s) << "the bare word is counted";
    const QList<WorkspaceToolCell*> cells = view.toolCells();
    // Stops the test on a wrong size, because the at() calls below need indexes 0 to 2 to exist.
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells.at(0)->host(), u"alpha.example.com"_s);
    EXPECT_EQ(cells.at(1)->host(), u"beta.example.com"_s);
    EXPECT_EQ(cells.at(2)->host(), u"gamma.example.com"_s);
    // Two in the first row, one in the second.
    EXPECT_EQ(cells.at(0)->y(), cells.at(1)->y());
    EXPECT_LT(cells.at(0)->x(), cells.at(1)->x());
    EXPECT_GT(cells.at(2)->y(), cells.at(0)->y());
    EXPECT_TRUE(view.descriptionLabel()->isVisibleTo(&view)) << "present also when empty";
    EXPECT_EQ(view.descriptionLabel()->textFormat(), Qt::PlainText);
}

TEST_P(ChipAndPopoverTest, LongHostIsShortenedInTheMiddle)
{
    const QString longHost = u"a-very-long-subdomain-name.with-many-parts.example-company.com"_s;
    const AppSuggestion entry =
        suggestion(u"Suite"_s, u"x"_s,
                   {.tabs = {u"https://"_s + longHost, u"https://b.example.com"_s}, .isTemplate = true});
    WorkspacePopoverView view(entry);
    view.adjustSize();
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.width(), 280);
    WorkspaceToolCell* cell = view.toolCells().first();
    EXPECT_LE(cell->geometry().right(), view.width());
    // The text drawn is separate from host(). It must keep both ends, "a-" and ".com", around the
    // ellipsis, so a host too long for its cell can still be told apart by its start and its
    // domain.
    const QString shown = cell->shownHost();
    EXPECT_NE(shown, longHost);
    EXPECT_TRUE(shown.contains(u"…"_s));
    EXPECT_TRUE(shown.startsWith(u"a-"_s));
    EXPECT_TRUE(shown.endsWith(u".com"_s));
}

TEST_P(ChipAndPopoverTest, ToolHostDropsEveryWww)
{
    struct Case
    {
        QString address;
        QString host;
    } const cases[] = {
        {u"https://www.example.com/a"_s, u"example.com"_s},
        {u"https://mail.www.example.com"_s, u"mail.example.com"_s},
        {u"word"_s, u""_s},
        {u"http://[::1"_s, u""_s},
        {u"https://WWW.Example.com"_s, u"example.com"_s}, // hosts are lower case once parsed
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspacePopoverView::toolHost(c.address), c.host) << c.address.toStdString();
}

// Parameterised tests do not run until they are instantiated, so this line is needed for the whole
// suite.
INSTANTIATE_APPEARANCE_TEST_SUITE_P(ChipAndPopoverTest);

} // namespace
