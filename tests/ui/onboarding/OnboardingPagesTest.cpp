// The onboarding pages on their own: the how-it-works walk-through on a manual clock, the
// browser page's rows, paths, badges, downloads and notices, the tips grid, and the
// two-line descriptions.

#include "ShownTexts.h"
#include "TestEnvironment.h"

#include "ui/kit/MiddleElidedLabel.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/onboarding/AboutView.h"
#include "ui/onboarding/BrowserSetupStepView.h"
#include "ui/onboarding/CompleteStepView.h"
#include "ui/onboarding/FeatureHighlight.h"
#include "ui/onboarding/HowItWorksDiagram.h"
#include "ui/onboarding/HowItWorksStepView.h"
#include "ui/onboarding/LineLimitedLabel.h"
#include "ui/onboarding/OnboardingBrowserRowWithPath.h"
#include "ui/onboarding/OnboardingPageArea.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/TipsAndTricksStepView.h"
#include "ui/onboarding/WelcomeStepView.h"
#include "ui/wizard/views/WizardLabels.h"

#include "engine/BrowserKind.h"
#include "platform/core/BrowserBundles.h"
#include "platform/core/OneShotTimer.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"
#include "platform/gui/SystemFont.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Step = OnboardingStore::OnboardingStep;

namespace {

class OnboardingPagesTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    // The download pages are held outside the fixture, so they are cleared after each test, even
    // after a failed ASSERT has ended its body early.
    void TearDown() override { BrowserKinds::setDownloadPagesForTesting({}); }
};

// How it works

struct DemoState
{
    // Stages count from zero. The two lists follow the page's order from left to right of the
    // walk, with three arrows between four tiles.
    int demo;
    QList<bool> tiles;
    QList<bool> arrows;
    const char* title;
};

void expectDemo(HowItWorksStepView& page, const DemoState& state)
{
    // The manual clock moves the stages but not their animations, so these are brought to their
    // end first; otherwise the scale below could be read on its way.
    page.finishAnimations();
    EXPECT_EQ(page.currentDemo(), state.demo);
    QList<bool> tiles;
    for (DemoTile* tile : page.tiles())
        tiles.append(tile->isActive());
    QList<bool> arrows;
    for (DemoArrow* arrow : page.arrows())
        arrows.append(arrow->isActive());
    EXPECT_EQ(tiles, state.tiles);
    EXPECT_EQ(arrows, state.arrows);
    EXPECT_EQ(page.stageTitle()->text(), QString::fromUtf8(state.title));
    // Only the last tile's drawing grows, and only on the last stage: 1.1 at stage 3, and 1.0 at
    // stages 0 to 2.
    EXPECT_DOUBLE_EQ(page.tiles()[3]->drawing()->scale(), state.demo == 3 ? 1.1 : 1.0);
}

TEST_F(OnboardingPagesTest, TheWalkThroughLightsAStageEveryTwoSecondsAndStopsAfterTheLast)
{
    ManualTimers timers;
    HowItWorksStepView page;
    page.resize(800, 492);
    page.show();
    // Tiles stay lit once reached, so stage n has n + 1 lit tiles and n lit arrows. At stage 2
    // that is three tiles and two arrows.
    const DemoState states[] = {
        {0, {true, false, false, false}, {false, false, false}, "Enter a website URL"},
        {1, {true, true, false, false}, {true, false, false}, "Choose browser engine"},
        {2, {true, true, true, false}, {true, true, false}, "Customize appearance"},
        {3, {true, true, true, true}, {true, true, true}, "Launch your app"},
    };
    for (const DemoState& state : states) {
        SCOPED_TRACE(state.demo);
        expectDemo(page, state);
        // This holds on the last stage as well: the timer is still waiting for the tick that ends
        // it.
        EXPECT_TRUE(page.isDemoTimerActive());
        // The interval is split into 1999 ms and 1 ms to pin the change to the exact moment. The
        // four rounds are checked at 0, 2, 4 and 6 seconds.
        timers.advance(HowItWorksStepView::DemoInterval - 1ms);
        EXPECT_EQ(page.currentDemo(), state.demo) << "not before two seconds";
        timers.advance(1ms);
    }
    // The tick at eight seconds ends the timer and changes nothing.
    expectDemo(page, states[3]);
    EXPECT_FALSE(page.isDemoTimerActive());
    // Nothing is left waiting on the clock, so the walk-through neither starts again nor keeps
    // ticking behind the last stage.
    EXPECT_EQ(timers.pendingCount(), 0);
    EXPECT_EQ(page.stageDescription()->text(),
              u"Your website is now a native desktop app in your Applications folder"_s);
}

TEST_F(OnboardingPagesTest, LeavingTheWalkThroughAndReturningStartsOverAtZero)
{
    ManualTimers timers;
    // The frame's later pages look for browsers, and this keeps the result independent of what the
    // machine has.
    OnboardingStore::InstalledProbe noBrowsers([](const QString&) { return false; });
    OnboardingView frame;
    frame.show();
    frame.primaryButton()->click();
    auto* page = qobject_cast<HowItWorksStepView*>(frame.currentPage());
    ASSERT_NE(page, nullptr);
    // Three seconds are one tick and half of the next interval. A timer left over from this page
    // would fire after one more second, which is what the check after the return looks for.
    timers.advance(3s);
    EXPECT_EQ(page->currentDemo(), 1);

    frame.primaryButton()->click();
    frame.goBack();
    // The pointer is fetched again, because the page met before leaving may no longer exist.
    page = qobject_cast<HowItWorksStepView*>(frame.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentDemo(), 0);
    // The old timer would be due now, at four seconds in all, while the new one has a second to
    // go. Stage 0 here and stage 1 a second later tell the two apart.
    timers.advance(1s);
    EXPECT_EQ(page->currentDemo(), 0) << "the earlier page's timer went with it";
    timers.advance(1s);
    EXPECT_EQ(page->currentDemo(), 1);
}

// Qt's warnings while it lives, for paints that must go without a painter conflict.
class QtWarnings final
{
public:
    // Qt takes a plain function as its handler, so the state has to be static. Only one object may
    // live at a time: a second would store record as its own predecessor, and each message would
    // then call itself without end.
    QtWarnings() { s_previous = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings()
    {
        // The handler goes back first, so no message can be added after the lines are cleared, and
        // the next object starts empty.
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    QStringList lines() const { return s_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Only warnings are kept, but every message is still passed to the previous handler, so
        // the test's output loses nothing.
        if (type == QtWarningMsg)
            s_lines << message;
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

TEST_F(OnboardingPagesTest, LeavingTheWalkThroughWhileItsTextFadesInPaintsEveryFrame)
{
    ManualTimers timers;
    OnboardingStore::InstalledProbe noBrowsers([](const QString&) { return false; });
    OnboardingView frame;
    frame.resize(800, 560);
    frame.show();
    frame.primaryButton()->click();
    // The slide from the welcome page is brought to its end, so the only transition under way
    // later is the one that leaves the walk-through.
    frame.pageArea()->finishTransition();
    auto* page = qobject_cast<HowItWorksStepView*>(frame.currentPage());
    ASSERT_NE(page, nullptr);
    // The next stage's text starts fading in; the person goes on before it has.
    timers.advance(HowItWorksStepView::DemoInterval);
    ASSERT_EQ(page->currentDemo(), 1);
    auto* textFade = page->findChild<QPropertyAnimation*>();
    ASSERT_NE(textFade, nullptr);
    // The fade is set to its middle by hand, so the text is still half transparent when the page
    // starts to leave, whatever the speed of the machine.
    textFade->setCurrentTime(HowItWorksStepView::TextFadeDuration / 2);

    frame.primaryButton()->click();
    // This confirms that the slide has begun and the old page is still being drawn; without it the
    // frames below would show nothing about two pages.
    ASSERT_EQ(frame.pageArea()->leavingPage(), page);
    // Recording starts only now, so a warning from setting up the frame is not counted.
    QtWarnings warnings;
    for (int time : {0, OnboardingPageArea::TransitionDuration / 2}) {
        frame.pageArea()->transition()->setCurrentTime(time);
        // grab() renders the widget tree at once, so each chosen moment is really painted without
        // waiting for the screen.
        frame.grab();
    }
    EXPECT_TRUE(warnings.lines().isEmpty())
        << "both pages are drawn in the middle of the slide: " << warnings.lines().join(u'\n').toStdString();
}

// Browser set-up

struct BrowserPageFixture
{
    // The page is given its size but is not shown, so a test can prepare settings first and look
    // at the rows before detection has landed.
    explicit BrowserPageFixture(std::function<bool(const QString&)> exists)
        : probe(std::move(exists)), page(store)
    {
        page.resize(800, 492);
    }

    OnboardingBrowserRowWithPath* row(BrowserType::Case browser) const
    {
        // Rows are in the order of the kinds' ordinals, so the ordinal serves as the index.
        return page.rows().at(BrowserType(browser).ordinal());
    }

    // The order of these members matters: the probe must be in place before the store is made, and
    // the page refers to the store, so it comes last and is destroyed first.
    OnboardingStore::InstalledProbe probe;
    OnboardingStore store;
    BrowserSetupStepView page;
};

bool chromeAndOperaOnly(const QString& path)
{
    // Whole paths are compared, so the answer is yes for exactly these two kinds and a similar
    // path does not pass.
    return path == BrowserType(BrowserType::chrome).standardBundlePath() ||
           path == BrowserType(BrowserType::opera).standardBundlePath();
}

TEST_F(OnboardingPagesTest, SixRowsFiveDividersAndTheBadgesSwitchWhenDetectionLands)
{
    BrowserPageFixture fixture(chromeAndOperaOnly);
    fixture.page.show();
    ASSERT_EQ(fixture.page.rows().size(), 6);
    EXPECT_EQ(fixture.page.dividers().size(), 5);
    for (OnboardingBrowserRowWithPath* row : fixture.page.rows()) {
        // No event has been processed since show(), so this is the state the person sees first.
        EXPECT_FALSE(row->isInstalled()) << "every row reads Not Found before detection lands";
        EXPECT_EQ(row->badgeLabel()->text(), u"Not Found"_s);
    }
    EXPECT_TRUE(fixture.page.rows().first()->isFirst());
    EXPECT_TRUE(fixture.page.rows().last()->isLast());

    // Detection reports through the event loop, so running the waiting events is what switches the
    // rows.
    QCoreApplication::processEvents();
    for (OnboardingBrowserRowWithPath* row : fixture.page.rows()) {
        SCOPED_TRACE(row->browser().rawValue().toStdString());
        const bool installed = row->browser() == BrowserType::chrome || row->browser() == BrowserType::opera;
        EXPECT_EQ(row->isInstalled(), installed);
        EXPECT_EQ(row->badgeLabel()->text(), installed ? u"Installed"_s : u"Not Found"_s);
        EXPECT_DOUBLE_EQ(row->pictureOpacity(), installed ? 1.0 : 0.4);
        // The path takes the place of the hint and the download button: a row shows either the
        // path or the other two, not all three.
        EXPECT_EQ(row->pathLabel()->isVisible(), installed);
        EXPECT_EQ(row->hintLabel()->isVisible(), !installed);
        EXPECT_EQ(row->downloadButton()->isVisible(), !installed);
    }
    EXPECT_EQ(fixture.row(BrowserType::canary)->hintLabel()->text(),
              u"Download and install to use this browser"_s);
}

TEST_F(OnboardingPagesTest, PathsAreReadEachTimeThePageIsShown)
{
    BrowserPageFixture fixture([](const QString&) { return true; });
    const QString customOpera = TestEnvironment::home() + u"/opt/opera-custom/opera"_s;
    // The setting is written before the page is shown. The folder under home need not hold a
    // program, as the probe says yes to every path.
    UserDefaults::standard().setString(u"operaPath"_s, customOpera);
    // Chromium as start-up presents it: the row names the program installed, not our folder.
    const QString chromium = TestEnvironment::home() + u"/usr/lib/chromium/chromium"_s;
    TestEnvironment::writeExecutable(chromium, "#!/bin/sh\necho 'Chromium 120.0.1'\n");
    // The rest of the test depends on the presented folder, so a failure here ends it.
    ASSERT_TRUE(BrowserBundles::present(BrowserKinds::browsersFolder(),
                                        {u"Chromium"_s, u"org.chromium.Chromium"_s, {chromium}}));
    fixture.page.show();
    QCoreApplication::processEvents();
    for (BrowserType browser : BrowserType::allCases()) {
        SCOPED_TRACE(browser.rawValue().toStdString());
        // Three sources are told apart: the path set for Opera, the real program behind the
        // presented Chromium, and the standard executable for the other kinds.
        const QString expected = browser == BrowserType::opera ? customOpera
                                 : browser == BrowserType::chromium
                                     ? chromium
                                     : BrowserKinds::forKind(browser.ordinal()).defaultExecutable();
        EXPECT_EQ(fixture.row(browser.value())->pathLabel()->text(), expected);
    }
    // The path on display and the path that is run differ on purpose here: the label names the
    // installed program, browserPath() the presented one.
    EXPECT_EQ(fixture.row(BrowserType::chromium)->browserPath(),
              BrowserKinds::forKind(ApplicationTypeChromium).defaultExecutable())
        << "generated apps still run the presented folder";

    // Changed in the settings meanwhile: the next appearance shows it.
    const QString movedChromium = TestEnvironment::home() + u"/bin/chromium"_s;
    UserDefaults::standard().setString(u"chromiumPath"_s, movedChromium);
    fixture.page.hide();
    fixture.page.show();
    // No events are processed between show() and this check, so the path has to be read while the
    // page is being shown, not when detection lands later.
    EXPECT_EQ(fixture.row(BrowserType::chromium)->pathLabel()->text(), movedChromium);
}

TEST_F(OnboardingPagesTest, ALongPathIsShortenedInTheMiddle)
{
    BrowserPageFixture fixture([](const QString&) { return true; });
    // The path is 5 + 200 + 14 = 219 characters long, far more than the row holds, and its two
    // ends are easy to recognise.
    const QString longPath = u"/opt/"_s + QString(200, u'x') + u"/the-end/brave"_s;
    UserDefaults::standard().setString(u"bravePath"_s, longPath);
    fixture.page.show();
    QCoreApplication::processEvents();
    // displayedText() is what is drawn after shortening. The label's text stays the full path, as
    // the tests above rely on.
    const QString shown = fixture.row(BrowserType::brave)->pathLabel()->displayedText();
    EXPECT_LT(shown.size(), longPath.size());
    EXPECT_TRUE(shown.startsWith(u"/opt/"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"/the-end/brave"_s)) << shown.toStdString();
}

TEST_F(OnboardingPagesTest, DownloadOpensTheKindsSecurePageOnly)
{
    // Three cases in one: Chromium has an https page, Edge a plain http one, and Brave is left out
    // and has none.
    BrowserKinds::setDownloadPagesForTesting(
        {{BrowserType::chromium, u"https://example.org/chromium/releases"_s},
         {BrowserType::edge, u"http://example.org/edge"_s}});
    BrowserPageFixture fixture([](const QString&) { return false; });
    fixture.page.show();
    QCoreApplication::processEvents();

    // Recording begins after the page is set up, so only what the three clicks start is counted.
    ToolRecorder tools;
    QTest::mouseClick(fixture.row(BrowserType::chromium)->downloadButton(), Qt::LeftButton);
    QTest::mouseClick(fixture.row(BrowserType::edge)->downloadButton(), Qt::LeftButton);
    QTest::mouseClick(fixture.row(BrowserType::brave)->downloadButton(), Qt::LeftButton);
    const auto calls = tools.calls();
    // The count is asserted because the first call is read next. One call from three clicks means
    // that Edge and Brave opened nothing.
    ASSERT_EQ(calls.size(), 1u) << "an http page and a missing page open nothing";
    EXPECT_EQ(calls[0].program, Workspace::openTool());
    EXPECT_EQ(calls[0].arguments, QStringList{u"https://example.org/chromium/releases"_s});
    EXPECT_FALSE(fixture.row(BrowserType::chromium)->isInstalled()) << "the row keeps its state";
}

TEST_F(OnboardingPagesTest, DownloadIsOnOnlyWhereThereIsAPageToOpen)
{
    const struct
    {
        const char* name;
        QMap<int, QString> pages; // empty: the build's own settings, none in a plain build
        // This list is compared only when the row sets pages of its own.
        QList<BrowserType::Case> enabled;
    } builds[] = {
        {"a build without download pages", {}, {}},
        {"one secure page and one plain one",
         {{BrowserType::chromium, u"https://example.org/chromium/releases"_s},
          {BrowserType::edge, u"http://example.org/edge"_s}},
         {BrowserType::chromium}},
    };
    for (const auto& build : builds) {
        SCOPED_TRACE(build.name);
        BrowserKinds::setDownloadPagesForTesting(build.pages);
        BrowserPageFixture fixture([](const QString&) { return false; });
        fixture.page.show();
        QCoreApplication::processEvents();
        for (OnboardingBrowserRowWithPath* row : fixture.page.rows()) {
            SCOPED_TRACE(row->browser().rawValue().toStdString());
            const bool hasPage = !BrowserKinds::forKind(row->browser().ordinal()).downloadPage().isEmpty();
            EXPECT_TRUE(row->downloadButton()->isVisible());
            // The button has to agree with downloadPage() whatever the build contains. An address
            // that is not secure comes back as empty, so Edge's http page leaves its button off.
            EXPECT_EQ(row->downloadButton()->isEnabled(), hasPage);
            // With an empty map the build's own pages apply, and those are not known here. With
            // the second row's map, Chromium must have a page and the other five kinds must not.
            if (!build.pages.isEmpty()) {
                EXPECT_EQ(hasPage, build.enabled.contains(row->browser().value()));
            }
        }
    }
}

TEST_F(OnboardingPagesTest, TheExtensionNoticeIsOnTheTwoChromeRowsOnly)
{
    BrowserPageFixture fixture([](const QString&) { return true; });
    for (OnboardingBrowserRowWithPath* row : fixture.page.rows()) {
        SCOPED_TRACE(row->browser().rawValue().toStdString());
        const bool noticed = row->browser() == BrowserType::chrome || row->browser() == BrowserType::canary;
        // The label is missing, not merely hidden, on the other rows, so its presence is asserted
        // before the text is read.
        ASSERT_EQ(row->noticeLabel() != nullptr, noticed);
        if (noticed) {
            EXPECT_EQ(row->noticeLabel()->text(), BrowserKinds::extensionNotice());
        }
    }
}

// Tips and two-line texts

TEST_F(OnboardingPagesTest, TipsFillTwoColumnsRowByRow)
{
    TipsAndTricksStepView page;
    page.resize(800, 492);
    page.show();
    // The cards are read by index below, so a wrong count must end the test here.
    ASSERT_EQ(page.cards().size(), 5);
    // Each QPoint holds the row first and the column second. Card n belongs at row n / 2 and
    // column n % 2: card 3 at (1, 1), and card 4 alone at (2, 0).
    const QPoint expected[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}};
    for (int index = 0; index < 5; ++index) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The place is asked of the layout rather than worked out from pixels, so fonts and
        // spacing do not affect it.
        page.grid()->getItemPosition(page.grid()->indexOf(page.cards()[index]), &row, &column, &rowSpan,
                                     &columnSpan);
        EXPECT_EQ(QPoint(row, column), expected[index]) << index;
    }
    EXPECT_EQ(page.cards()[0]->width(), page.cards()[1]->width()) << "columns of equal standing";
    EXPECT_EQ(page.cards()[4]->x(), page.cards()[0]->x());
    for (TipCard* card : page.cards())
        EXPECT_LE(card->height(), TipCard::MaximumHeight);
}

TEST_F(OnboardingPagesTest, LongDescriptionsShowTheWholeLinesThatFitAndCardsStayAtSixty)
{
    const QString longText =
        u"A description that goes on and on about what the feature does, far longer than two lines "
        "could ever hold at the width of a card or a feature, and then some more words at the end"_s;
    // This text is chosen to wrap to exactly two lines at the card's width, which is checked first
    // because it depends on the font in use.
    const QString twoLines = u"Private browsing by default, with nothing kept after the window closes"_s;
    TipsAndTricksStepView tips({{u"eye.slash"_s, u"Long"_s, longText},
                                {u"link.circle"_s, u"Short"_s, u"Two"_s},
                                {u"eye.slash"_s, u"Two lines"_s, twoLines}});
    tips.resize(800, 492);
    tips.show();
    QCoreApplication::processEvents();
    // Given a width, displayedLines() tells how the text wraps there; without one it tells what
    // the label draws in the room it really has.
    ASSERT_EQ(tips.cards()[2]
                  ->descriptionLabel()
                  ->displayedLines(tips.cards()[2]->descriptionLabel()->width())
                  .size(),
              2)
        << "the fixture wraps to two lines at the card's width";
    for (TipCard* card : tips.cards()) {
        SCOPED_TRACE(card->titleLabel()->text().toStdString());
        EXPECT_LE(card->height(), TipCard::MaximumHeight);
        const LineLimitedLabel* description = card->descriptionLabel();
        const QStringList lines = description->displayedLines();
        ASSERT_FALSE(lines.isEmpty());
        // The number of lines times the line spacing must fit the label's height, otherwise the
        // last line would be cut through.
        EXPECT_LE(lines.size() * description->fontMetrics().lineSpacing(), description->height())
            << "every line drawn is whole";
        EXPECT_LE(description->geometry().bottom(), card->height()) << "inside the card";
        // Even the text that wraps to exactly two lines ends in an ellipsis, since a card kept to
        // its maximum height does not have room for both. Only the one-word text is shown whole.
        if (description->text() != u"Two"_s) {
            EXPECT_TRUE(lines.last().endsWith(u"…"_s)) << lines.last().toStdString();
        }
    }
    EXPECT_EQ(tips.cards()[1]->descriptionLabel()->displayedLines(), QStringList{u"Two"_s});

    FeatureHighlight feature(u"shield.fill"_s, u"Title"_s, longText);
    feature.show();
    // Here the long text does get both of its lines, because a feature is held to a width and not
    // to the height of a card.
    EXPECT_EQ(feature.descriptionLabel()->displayedLines(FeatureHighlight::MaximumWidth).size(), 2);
    EXPECT_LE(feature.width(), FeatureHighlight::MaximumWidth);
}

TEST_F(OnboardingPagesTest, BodyTextsGetTheHeightOfAllTheirLines)
{
    OnboardingStore::InstalledProbe noBrowsers([](const QString&) { return false; });
    OnboardingStore store;
    // Each label is an object name, used both to find the text on its page and to name the page
    // when a check fails.
    const struct
    {
        const char* label;
        std::function<QWidget*()> make;
    } pages[] = {
        {"comparisonDescription",
         [] {
             return new WelcomeStepView;
         }},
        {"browserExplanation",
         [&store] {
             // The view keeps using this store, which is declared before the loop and so outlives
             // every view made in it.
             return new BrowserSetupStepView(store);
         }},
        {"tipsIntroduction",
         [] {
             return new TipsAndTricksStepView;
         }},
        {"completionSentence",
         [] {
             return new CompleteStepView;
         }},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.label);
        // The views have no parent, so the pointer owns each one and deletes it before the next is
        // made.
        std::unique_ptr<QWidget> view(page.make());
        // The page area of the 800 x 600 frame.
        view->resize(800, 492);
        view->show();
        QCoreApplication::processEvents();
        auto* text = view->findChild<LineLimitedLabel*>(QString::fromLatin1(page.label));
        ASSERT_NE(text, nullptr);
        // A text on a single line would pass the height check without showing anything, so
        // wrapping is required first.
        EXPECT_GE(text->displayedLines().size(), 2) << "these texts wrap in the frame";
        // The label has to be given the height of the lines it wraps to, not just that of one.
        // With three lines, it must be at least three line spacings high.
        EXPECT_GE(text->height(), text->displayedLines().size() * text->fontMetrics().lineSpacing());
    }
}

TEST_F(OnboardingPagesTest, NoTextNamesASystemOtherThanThisDesktop)
{
    OnboardingStore::InstalledProbe noBrowsers([](const QString&) { return false; });
    OnboardingStore store;
    const struct
    {
        const char* name;
        std::function<QWidget*()> make;
    } views[] = {
        {"welcome",
         [] {
             return new WelcomeStepView;
         }},
        {"how it works",
         [] {
             return new HowItWorksStepView;
         }},
        {"browsers",
         [&store] {
             return new BrowserSetupStepView(store);
         }},
        {"tips",
         [] {
             return new TipsAndTricksStepView;
         }},
        {"complete",
         [] {
             return new CompleteStepView;
         }},
        {"about",
         [] {
             return new AboutView;
         }},
    };
    for (const auto& view : views) {
        // The widgets are not shown here; the texts are collected from the widget tree as it is
        // after construction.
        const std::unique_ptr<QWidget> widget(view.make());
        // Comparing with an empty list, instead of asking whether it is empty, makes a failure
        // print the texts that were found.
        EXPECT_EQ(ShownTexts::namingAnotherSystem(widget.get()), QStringList()) << view.name;
    }
    // The walk-through shows one stage at a time, so the page alone would reveal only the first
    // stage's words. All stages are put into labels under this plain parent, which also owns and
    // deletes them.
    QWidget stages;
    for (const DemoStage& stage : HowItWorksStepView::standardDemoSteps())
        new QLabel(stage.title + u" "_s + stage.description, &stages);
    EXPECT_EQ(ShownTexts::namingAnotherSystem(&stages), QStringList()) << "the walk-through's stages";
}

TEST_F(OnboardingPagesTest, TheWelcomePageShowsItsThreeFeatures)
{
    WelcomeStepView page;
    QStringList titles;
    // Title and icon are joined into one text per feature, so a single comparison covers both of
    // them and the order of the features.
    for (FeatureHighlight* feature : page.features())
        titles.append(feature->titleLabel()->text() + u" / "_s + feature->icon());
    EXPECT_EQ(titles, (QStringList{u"Isolated Apps / shield.fill"_s,
                                   u"Chrome Extensions / puzzlepiece.extension.fill"_s,
                                   u"Multi-Tab Support / rectangle.on.rectangle"_s}));
}

// Each description fits two lines at the feature's width, one of them within a fraction of a
// pixel: shown on the page, every one is whole, in whole lines, without an ellipsis.
TEST_F(OnboardingPagesTest, EveryWelcomeFeatureShowsItsWholeDescriptionAtTheWidthThePageGivesIt)
{
    const std::pair<QString, QString> features[] = {
        {u"Isolated Apps"_s, u"Each app runs separately with its own data"_s},
        {u"Chrome Extensions"_s, u"Full Chrome extension support included"_s},
        {u"Multi-Tab Support"_s, u"Organize multiple pages in one app"_s},
    };
    WelcomeStepView page;
    // The page area of the 800 x 600 frame.
    page.resize(800, 492);
    page.show();
    QCoreApplication::processEvents();
    // The loop reads the expected list by the same index, so the two must be of equal length.
    ASSERT_EQ(page.features().size(), std::size(features));
    for (int index = 0; index < page.features().size(); ++index) {
        const auto& [title, description] = features[index];
        SCOPED_TRACE(title.toStdString());
        const FeatureHighlight* feature = page.features()[index];
        // The title is checked first, so the description is compared with the right feature and
        // not just with whatever stands at that place.
        ASSERT_EQ(feature->titleLabel()->text(), title);
        const LineLimitedLabel* label = feature->descriptionLabel();
        ASSERT_EQ(label->text(), description);
        // The wrapping depends on this width: if the layout gave the label less, a text that fits
        // by a fraction of a pixel would need another line.
        EXPECT_EQ(label->width(), FeatureHighlight::MaximumWidth);
        const QStringList lines = label->displayedLines();
        // Joined with spaces, the drawn lines must give back the description. A dropped word or an
        // added ellipsis would make the two differ.
        EXPECT_EQ(lines.join(u' '), description) << "shown: " << lines.join(u'|').toStdString();
        EXPECT_LE(lines.size(), FeatureHighlight::DescriptionLines);
        EXPECT_LE(lines.size() * label->fontMetrics().lineSpacing(), label->height()) << "whole lines";
    }
}

} // namespace
