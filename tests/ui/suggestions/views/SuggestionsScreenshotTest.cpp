// Pictures of the suggestions window in its states, light and dark, saved to
// build/screenshots/ for people to look at.
#include "SuggestionsViewsTestSupport.h"

#include "tests/ui/wizard/store/WizardStoreTestSupport.h"

#include "ui/suggestions/SuggestionGrid.h"
#include "ui/suggestions/WorkspacePopover.h"

#include "platform/core/OneShotTimer.h"

#include <QDialog>
#include <QPainter>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;
using namespace SuggestionsViewsTestSupport;

namespace {

// Renders the suggestions window into PNG files, one for each state and colour scheme, from a real
// view over a made-up catalogue. SetUp puts the server and the catalogue in place, then each test
// brings a window into a state, lets the cards' icon lookups end and hands the rendered image to
// save. Nothing is compared with an earlier picture, so a test fails only when a precondition or
// the writing of a file does.
class SuggestionsScreenshotTest : public AppearanceTest
{
protected:
    void SetUp() override
    {
        AppearanceTest::SetUp();
        CatalogueItemsSource::install({});
        m_server.standInForNetwork();
        // The shared fixture holds neither a template nor an item with an icon file, so this extra
        // row brings one of each, with an address long enough to be cut short.
        QVariantMap catalogue = fixtureCatalogue();
        QVariantList rows = catalogue.value(u"SuggestionsAll"_s).toList();
        rows.append(
            row(u"Productivity"_s,
                {item(u"Morning Desk"_s, u"https://mail.example.com"_s,
                      {{u"category"_s, u"workspaces"_s},
                       {u"isPopular"_s, true},
                       {u"isTemplate"_s, true},
                       {u"description"_s, u"Mail, calendar and notes side by side for the first hour"_s},
                       {u"tabs"_s,
                        QVariantList{u"https://www.mail.example.com"_s, u"https://calendar.example.com"_s,
                                     u"https://notes.example.com"_s}}}),
                 item(u"Planner"_s, u"https://planner.example.com/a/very/long/path/that/is/elided"_s,
                      {{u"category"_s, u"productivity"_s},
                       {u"isPopular"_s, true},
                       {u"iconFileName"_s, u"planner"_s},
                       {u"description"_s, u"Boards, lists and cards for every project"_s}})}));
        // value() returned a copy of the list, so the longer one has to be put back; insert
        // replaces what the key held.
        catalogue.insert(u"SuggestionsAll"_s, rows);
        installResource(catalogue);
        filled(64, 64, QColor(250, 140, 30)).save(MainBundle::resourcePath() + u"/planner.png"_s);
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        // deleteLater only posts an event. A null receiver delivers those of all objects, so the
        // closed widgets are gone before the base class tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppearanceTest::TearDown();
    }

    void save(const QImage& image, const QString& state)
    {
        const QString path = TestEnvironment::screenshotFolder() + u"/suggestions-"_s + state + u"-"_s +
                             schemeName() + u".png"_s;
        // A failed ASSERT leaves only this helper, so the test still goes on to its next picture.
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }

    /// The window with the lookups it started answered (nothing found), so no card spins.
    std::unique_ptr<AppSuggestionsView> settledWindow()
    {
        auto view = shownWindow();
        settle(*view);
        return view;
    }

    // Waits until no built card is loading its icon. A change of category can build other cards,
    // so it is called again after one; with no cards the loop finds nothing and the wait ends at
    // once.
    static void settle(const AppSuggestionsView& view)
    {
        TestEnvironment::processEventsUntil([&] {
            for (qsizetype i : view.grid()->builtPositions())
                if (view.grid()->cardAt(i)->isLoadingIcon())
                    return false;
            return true;
        });
    }

    LoopbackHttpServer m_server;
};

TEST_P(SuggestionsScreenshotTest, States)
{
    const auto view = settledWindow();
    save(renderedImage(view.get()), u"popular"_s);

    view->selectCategory(AppCategory::all);
    settle(*view);
    save(renderedImage(view.get()), u"all"_s);

    view->selectCategory(AppCategory::communication);
    settle(*view);
    save(renderedImage(view.get()), u"category"_s);

    view->setSearchText(u"zebra"_s);
    save(renderedImage(view.get()), u"no-results"_s);

    // The search has to go first: with text left in the field the empty state would speak of the
    // search and not of the category.
    view->clearSearch();
    view->selectCategory(AppCategory::finance);
    save(renderedImage(view.get()), u"empty-category"_s);
}

TEST_P(SuggestionsScreenshotTest, HoveredTemplateWithPopover)
{
    // Declared before the window and so destroyed after it. It lets the popover's delay pass by
    // advance() instead of by waiting.
    ManualTimers clock;
    const auto view = settledWindow();
    SuggestionCard* workspace = nullptr;
    for (qsizetype i : view->grid()->builtPositions())
        if (view->grid()->cardAt(i)->suggestion().name() == u"Morning Desk"_s)
            workspace = view->grid()->cardAt(i);
    ASSERT_NE(workspace, nullptr);
    sendEnter(workspace);
    // Jumps to the end of the animation, so the picture shows the full hover look.
    workspace->hoverAnimation()->setCurrentTime(workspace->hoverAnimation()->duration());
    clock.advance(SuggestionCard::PopoverDelay);
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return workspace->showingPopover(); }));

    // The window with the floating popover drawn where it stands.
    WorkspacePopover* popover = workspace->popover();
    const QPoint offset = popover->mapToGlobal(QPoint()) - view->mapToGlobal(QPoint());
    QImage picture = renderedImage(view.get());
    // The popover may reach past the window, so the canvas covers both. A 600x400 window with a
    // 200x150 popover at (550, -20) gives a 750x420 canvas from (0, -20): the window is drawn at
    // (0, 20) and the popover at (550, 0).
    const QRect needed = picture.rect().united(QRect(offset, popover->size()));
    QImage canvas(needed.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(-needed.topLeft(), picture);
    painter.drawImage(offset - needed.topLeft(), renderedImage(popover));
    painter.end();
    save(canvas, u"hovered-template"_s);
    save(renderedImage(popover), u"popover"_s);
}

TEST_P(SuggestionsScreenshotTest, InstallSheet)
{
    const auto view = settledWindow();
    SuggestionCard* card = view->grid()->cardAt(0);
    ASSERT_NE(card, nullptr);
    view->installSuggestion(card->suggestion());
    // The sheet opens on a later turn of the event loop, not within the call.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return view->installSheet() != nullptr; }));
    QCoreApplication::processEvents();
    save(renderedImage(view->installSheet()), u"install-sheet"_s);
}

INSTANTIATE_APPEARANCE_TEST_SUITE_P(SuggestionsScreenshotTest);

} // namespace
