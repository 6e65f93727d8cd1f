// The browser step: card order and search, what installed means, the Opera coupling and
// notice, the settings for a missing browser, the remembered order; and the scroll view's
// one-time hint.
#include "WizardViewsTestSupport.h"

#include "ui/model/BrowserPickerOrder.h"
#include "ui/wizard/views/BrowserCard.h"
#include "ui/wizard/views/BrowserStepView.h"
#include "ui/wizard/views/ReviewStepView.h"
#include "ui/wizard/views/ScrollViewWithHint.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Short names for the expected lists below. These six kinds are the whole set of cards.
constexpr BrowserType chrome = BrowserType::chrome;
constexpr BrowserType canary = BrowserType::canary;
constexpr BrowserType brave = BrowserType::brave;
constexpr BrowserType edge = BrowserType::edge;
constexpr BrowserType opera = BrowserType::opera;
constexpr BrowserType chromium = BrowserType::chromium;

class BrowserStepViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        // A test may put another store here, but only before shownStep, because the step works on
        // the store it was built with.
        m_store = std::make_unique<AppCreationWizardStore>();
    }

    // Shows a step for which just the given kinds are installed. The probe has to be in place
    // before the step is built, as the order of the cards and the first selection are settled
    // then. It stays in the fixture, so it outlives the step that the test holds.
    std::unique_ptr<BrowserStepView> shownStep(QSet<BrowserType> installed)
    {
        m_probe.emplace(installedOnly(std::move(installed)));
        auto step = std::make_unique<BrowserStepView>(*m_store);
        step->resize(800, 600);
        step->show();
        // Lets the layout and the show events run before a test looks at the widgets.
        QCoreApplication::processEvents();
        return step;
    }

    // Reads the kinds off the cards themselves, so that a test can compare what is on screen with
    // what filteredBrowsers computes.
    static QList<BrowserType> shownCards(const BrowserStepView& step)
    {
        QList<BrowserType> kinds;
        for (BrowserCard* card : step.cards())
            kinds << card->browser();
        return kinds;
    }

    ManualTimers m_clock;
    std::optional<BrowserStepView::InstalledProbe> m_probe;
    std::unique_ptr<AppCreationWizardStore> m_store;
};

TEST_F(BrowserStepViewTest, SearchNarrowsTheFixedOrder)
{
    // Written before the step is built, since the order no longer changes while the step is open.
    UserDefaults::standard().setObject(QString::fromLatin1(BrowserSelectionMRUKey),
                                       QVariantList{u"chromium"_s});
    auto step = shownStep({brave, edge});
    // Chromium leads because it is remembered, although it is not installed. Brave and Edge follow
    // as installed, and Chrome, Canary and Opera keep their fixed order behind them.
    const QList<BrowserType> order{chromium, brave, edge, chrome, canary, opera};
    EXPECT_EQ(step->displayBrowserOrder(), order) << "remembered, then installed, then the rest";
    EXPECT_EQ(shownCards(*step), order);

    struct Case
    {
        QString search;
        QList<BrowserType> shown;
    };
    // The search text is not trimmed: a single blank finds the names of more than one word, so
    // Chromium and Opera drop out. Case does not matter. Matches keep the order of the cards,
    // which is why "chrom" lists Chromium before Chrome.
    for (const Case& c : {Case{u" "_s, {brave, edge, chrome, canary}}, Case{u"chrome"_s, {chrome, canary}},
                          Case{u"CHROME"_s, {chrome, canary}}, Case{u"chrom"_s, {chromium, chrome, canary}},
                          Case{u"zzz"_s, {}}, Case{QString(), order}}) {
        replaceText(step->searchField(), c.search);
        if (c.search.isEmpty())
            step->searchField()->clear();
        // Checked twice, as the computed list and as the cards, so that a grid that was not
        // rebuilt is noticed.
        EXPECT_EQ(step->filteredBrowsers(), c.shown) << '"' << c.search.toStdString() << '"';
        EXPECT_EQ(shownCards(*step), c.shown) << '"' << c.search.toStdString() << '"';
    }
    EXPECT_TRUE(step->searchField()->isVisible()) << "the field stays when nothing matches";
}

TEST_F(BrowserStepViewTest, NothingInstalledSelectsChromeAndEveryCardOpensTheSettings)
{
    auto step = shownStep({});
    // With nothing installed there is no first installed kind to take, so Chrome is the fallback.
    EXPECT_EQ(m_store->selectedBrowser(), chrome);
    for (BrowserCard* card : step->cards()) {
        EXPECT_FALSE(card->isInstalled());
        EXPECT_EQ(card->isSelected(), card->browser() == chrome);
    }
    for (BrowserType kind : {brave, opera}) {
        // Closes the settings again, so that each click has to open them itself.
        m_store->setShowingSettings(false);
        click(step->card(kind));
        EXPECT_TRUE(m_store->showingSettings()) << kind.rawValue().toStdString();
        EXPECT_EQ(m_store->selectedBrowser(), chrome) << "the selection stays";
        // Choosing Opera turns tabs on; a click on its missing card is no choice, so tabs stay
        // off.
        EXPECT_FALSE(m_store->isTabbedApp());
    }
}

TEST_F(BrowserStepViewTest, ABrowserConfiguredInTheSettingsItsCardOpenedIsInstalledOnceTheyClose)
{
    auto step = shownStep({});
    // Kept for comparison: a newly installed kind would otherwise belong in front of the missing
    // ones.
    const QList<BrowserType> order = step->displayBrowserOrder();
    click(step->card(brave));
    ASSERT_TRUE(m_store->showingSettings());
    // The probe reports no browser at all, so only this program, stored under bravePath, can make
    // the card count as installed.
    const QString program = TestEnvironment::home() + u"/opt/brave-build/brave"_s;
    TestEnvironment::writeExecutable(program, "#!/bin/sh\n");
    UserDefaults::standard().setString(u"bravePath"_s, program);
    EXPECT_FALSE(step->card(brave)->isInstalled()) << "not while the settings are open";

    // Closing the settings is what makes the step check again what is installed.
    m_store->setShowingSettings(false);
    EXPECT_TRUE(step->card(brave)->isInstalled());
    EXPECT_EQ(step->displayBrowserOrder(), order) << "the cards keep their places";
    click(step->card(brave));
    EXPECT_EQ(m_store->selectedBrowser(), brave) << "chosen, rather than the settings again";
    EXPECT_FALSE(m_store->showingSettings());
}

TEST_F(BrowserStepViewTest, OperaTurnsTabsOnAndShowsItsNotice)
{
    auto step = shownStep({brave, opera});
    EXPECT_EQ(m_store->selectedBrowser(), brave) << "the first installed kind";
    // Asks whether the notice is hidden within the step, independent of whether the step itself is
    // on screen.
    EXPECT_FALSE(step->operaNotice()->isVisibleTo(step.get()));
    EXPECT_EQ(step->contentBottomPadding(), BrowserStepView::ContentPadding);

    click(step->card(opera));
    EXPECT_EQ(m_store->selectedBrowser(), opera);
    EXPECT_TRUE(m_store->isTabbedApp());
    EXPECT_TRUE(step->card(opera)->isSelected());
    EXPECT_FALSE(step->card(brave)->isSelected());
    EXPECT_TRUE(step->operaNotice()->isVisibleTo(step.get()));
    // The content gets extra room at the bottom for as long as the notice is there.
    EXPECT_EQ(step->contentBottomPadding(),
              BrowserStepView::ContentPadding + BrowserStepView::OperaBottomPadding);
    // Moves the slide to its end by hand instead of waiting for it.
    step->noticeAnimation()->setCurrentTime(BrowserStepView::NoticeDuration);
    QStringList texts;
    for (QLabel* label : step->operaNotice()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(u"Opera Browser Notice"_s));

    click(step->card(brave));
    // The slide out is finished too before the notice is checked as gone.
    step->noticeAnimation()->setCurrentTime(BrowserStepView::NoticeDuration);
    EXPECT_EQ(m_store->selectedBrowser(), brave);
    EXPECT_TRUE(m_store->isTabbedApp()) << "never turned off here";
    EXPECT_FALSE(step->operaNotice()->isVisibleTo(step.get()));
    EXPECT_EQ(step->contentBottomPadding(), BrowserStepView::ContentPadding);
}

TEST_F(BrowserStepViewTest, OperaChosenElsewhereShowsTheNoticeAtOnce)
{
    auto step = shownStep({opera});
    // Selected while the step was being built, without a click, and yet tabs are turned on just as
    // they are by one.
    EXPECT_EQ(m_store->selectedBrowser(), opera) << "the only installed browser";
    EXPECT_TRUE(m_store->isTabbedApp());
    EXPECT_TRUE(step->operaNotice()->isVisibleTo(step.get()));
    // This value is Qt's "no limit", so no height from a slide is left on the notice.
    EXPECT_EQ(step->operaNotice()->maximumHeight(), QWIDGETSIZE_MAX) << "shown without sliding";
    EXPECT_NE(step->noticeAnimation()->state(), QAbstractAnimation::Running);
}

TEST_F(BrowserStepViewTest, TheGridLaysOutAtEveryShowingInTheSmallestSheet)
{
    // The wizard builds the step itself here, so the probe is set directly instead of through
    // shownStep.
    m_probe.emplace(installedOnly({chrome, brave, edge, chromium}));
    auto wizard = shownWizard(std::nullopt, {}, QSize(600, 400));
    fillBasics(*wizard, u"https://mail.example.com"_s, u"Mail"_s);
    // The step is entered three times, because a layout that is right at the first showing can
    // still go wrong at a later one.
    for (int showing = 1; showing <= 3; ++showing) {
        wizard->store().goToStep(WizardStep::browser);
        finishSlide(*wizard);
        QCoreApplication::processEvents();
        // Fetched anew in each round. The cast gives null if the wizard is on some other step.
        auto* step = qobject_cast<BrowserStepView*>(wizard->stepArea()->currentStepView());
        ASSERT_NE(step, nullptr);
        const QList<BrowserCard*> cards = step->cards();
        ASSERT_EQ(cards.size(), 6);
        // Compares each pair once, which makes 15 pairs for six cards.
        for (int i = 0; i < cards.size(); ++i)
            for (int j = i + 1; j < cards.size(); ++j)
                EXPECT_FALSE(cards[i]->geometry().intersects(cards[j]->geometry()))
                    << "showing " << showing << ": cards " << i << " and " << j << " overlap";
        QWidget* content = step->findChild<QWidget*>(u"browserStepContent"_s);
        ASSERT_NE(content, nullptr);
        // Content squeezed below its minimum height would push the cards into each other.
        EXPECT_GE(content->height(), content->minimumSizeHint().height()) << "showing " << showing;
        // Goes back to the basics step, so that the next round has to show the browser step again.
        wizard->store().goToStep(WizardStep::basics);
        finishSlide(*wizard);
    }
}

TEST_F(BrowserStepViewTest, KindsThatIgnoreTheAppsExtensionShowTheNotice)
{
    // All six are installed, so a click selects the kind instead of opening the settings.
    auto step = shownStep({chrome, canary, brave, edge, opera, chromium});
    const auto* text = step->extensionNotice()->findChild<QLabel*>(u"extensionNoticeText"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), BrowserKinds::extensionNotice());
    // Kinds with and without the notice take turns at first, so it has to appear and disappear
    // more than once.
    for (const auto& [kind, shown] :
         {std::pair{chromium, false}, std::pair{chrome, true}, std::pair{brave, false},
          std::pair{canary, true}, std::pair{edge, false}, std::pair{opera, false}}) {
        click(step->card(kind));
        EXPECT_EQ(step->extensionNotice()->isVisible(), shown) << kind.rawValue().toStdString();
    }
}

TEST_F(BrowserStepViewTest, LeavingRemembersTheChoiceForTheNextOrder)
{
    {
        auto step = shownStep({chrome, brave});
        click(step->card(brave));
        EXPECT_EQ(step->displayBrowserOrder().first(), chrome) << "the order stays while the step is open";
        step->hide();
        // The second hide, and the end of the block that destroys the step, must not add another
        // entry.
        step->hide();
    }
    EXPECT_EQ(UserDefaults::standard().object(QString::fromLatin1(BrowserSelectionMRUKey)),
              QVariant(QVariantList{u"brave"_s}))
        << "recorded once, when the step was left";
    // Both kinds are installed and Chrome came first before, so Brave can lead only because it was
    // remembered.
    auto again = shownStep({chrome, brave});
    EXPECT_EQ(again->displayBrowserOrder().first(), brave);

    // Destroyed without being hidden, as the frame does after its slide: recorded too.
    click(again->card(chrome));
    again.reset();
    // The latest choice goes to the front and the earlier one moves back: Brave alone becomes
    // Chrome, then Brave.
    EXPECT_EQ(UserDefaults::standard().object(QString::fromLatin1(BrowserSelectionMRUKey)),
              QVariant(QVariantList{u"chrome"_s, u"brave"_s}));
}

TEST_F(BrowserStepViewTest, AnEditedAppKeepsItsBrowser)
{
    TessavineApp app;
    app.name = u"Mail"_s;
    app.appPath = TestEnvironment::home() + u"/Apps/Mail.app"_s;
    app.browserType = edge;
    app.urls = {u"https://mail.example.com"_s};
    // Replaces the store for a new app with one that edits this app, before the step is built on
    // it.
    m_store = std::make_unique<AppCreationWizardStore>(app);
    auto step = shownStep({chrome, brave});
    // Edge is not among the installed kinds. A new app would start with Chrome here, but an edited
    // one keeps what it has.
    EXPECT_EQ(m_store->selectedBrowser(), edge);
    EXPECT_FALSE(step->card(edge)->isInstalled());

    // The app keeps its browser, and the step and the review say that it is not installed
    // until an installed one is chosen.
    const auto noticeText = [&] {
        return step->missingBrowserNotice()->findChild<QLabel*>(u"missingBrowserNoticeText"_s)->text();
    };
    EXPECT_TRUE(step->missingBrowserNotice()->isVisible());
    EXPECT_EQ(noticeText(), u"Microsoft Edge is not installed, so this app can't start. Choose an installed "
                            "browser, or install Microsoft Edge."_s);
    // The browser is the first item of the summary, and its value carries the same warning.
    EXPECT_EQ(ReviewStepView::summaryItems(*m_store).first().value, u"Microsoft Edge (not installed)"_s);
    click(step->card(brave));
    EXPECT_EQ(m_store->selectedBrowser(), brave);
    EXPECT_FALSE(step->missingBrowserNotice()->isVisible());
    EXPECT_EQ(ReviewStepView::summaryItems(*m_store).first().value, u"Brave Browser"_s);
}

// A new app's missing choice is the step's own business: its cards say what is installed.
TEST_F(BrowserStepViewTest, OnlyAnEditSaysItsBrowserIsNotInstalled)
{
    auto step = shownStep({});
    EXPECT_EQ(m_store->selectedBrowser(), chrome);
    EXPECT_FALSE(step->missingBrowserNotice()->isVisible());
    // As with the edited app, the selected kind is missing, but here the summary gives the plain
    // name.
    EXPECT_EQ(ReviewStepView::summaryItems(*m_store).first().value, u"Google Chrome"_s);
}

// MARK: Scroll hint

class ScrollHintTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    ManualTimers m_clock;
};

TEST_F(ScrollHintTest, TheHintFadesInAndOutOnceThenClearsTheFlag)
{
    auto* content = new QWidget;
    content->setMinimumHeight(100); // fits without scrolling: the hint shows all the same
    ScrollViewWithHint view(content, true);
    // Made before the view is shown, so that no change of the flag can be missed.
    QSignalSpy cleared(&view, &ScrollViewWithHint::showHintChanged);
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(view.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    struct Moment
    {
        std::chrono::milliseconds at;
        // The opacity the hint is heading for. It jumps from 0 to 1 at once, while
        // displayedOpacity follows the animation.
        qreal opacity;
        bool shown;
    };
    std::chrono::milliseconds now{0};
    // Rows stand just before and at each change: the hint comes after 500 ms, stays for 3000 ms
    // and has 1000 ms to fade out. The flag and the capsule last through the fade and go at 4500
    // ms.
    for (const Moment& m : {Moment{499ms, 0, true}, Moment{500ms, 1, true}, Moment{3499ms, 1, true},
                            Moment{3500ms, 0, true}, Moment{4499ms, 0, true}, Moment{4500ms, 0, false}}) {
        // The moments count from the showing but the clock takes steps, so it moves on by 499, 1,
        // 2999, 1, 999 and 1 ms.
        m_clock.advance(m.at - now);
        now = m.at;
        EXPECT_EQ(view.hintOpacity(), m.opacity) << m.at.count();
        EXPECT_EQ(view.showHint(), m.shown) << m.at.count();
        EXPECT_EQ(view.capsule()->isVisible(), m.shown) << m.at.count();
    }
    EXPECT_EQ(cleared.size(), 1);
}

TEST_F(ScrollHintTest, TheCapsuleGrowsAsItFadesIn)
{
    ScrollViewWithHint view(new QWidget, true);
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    // Ends the initial wait, so the fade in has begun and hintAnimation refers to it.
    m_clock.advance(500ms);
    QVariantAnimation* fade = view.hintAnimation();
    // The two ends of the animation are set by hand: opacity goes from 0 to 1 while the scale goes
    // from 0.8 to 1.0.
    fade->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(view.displayedOpacity(), 0);
    EXPECT_DOUBLE_EQ(view.displayedScale(), 0.8);
    fade->setCurrentTime(ScrollViewWithHint::FadeInDuration);
    EXPECT_DOUBLE_EQ(view.displayedOpacity(), 1);
    EXPECT_DOUBLE_EQ(view.displayedScale(), 1.0);
    // Brings the clock to 3500 ms, where the fade out starts.
    m_clock.advance(3000ms);
    // The animation is asked for again, since the fade out need not be the object that faded in.
    view.hintAnimation()->setCurrentTime(ScrollViewWithHint::FadeOutDuration);
    EXPECT_DOUBLE_EQ(view.displayedScale(), 0.8);
}

TEST_F(ScrollHintTest, AClearedFlagDrawsNothingAndClicksPassThroughTheCapsule)
{
    {
        ScrollViewWithHint view(new QWidget, false);
        view.resize(400, 300);
        view.show();
        // Twice the wait before a hint appears, so a capsule would be showing by now.
        m_clock.advance(1000ms);
        EXPECT_FALSE(view.capsule()->isVisible());
    }

    // A button right under the capsule, at the bottom of the content.
    auto* content = new QWidget;
    auto* button = new QPushButton(u"Under"_s, content);
    ScrollViewWithHint view(content, true);
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    m_clock.advance(1000ms);
    // Completes the fade in, so the click is tried while the capsule is fully drawn.
    view.hintAnimation()->setCurrentTime(ScrollViewWithHint::FadeInDuration);
    const QPoint capsuleCentre = view.capsule()->geometry().center();
    // The button can be placed only now that the capsule has its position. The centre is converted
    // from the view to the content, and half of 120 by 30 is taken off to centre the button there.
    button->setGeometry(QRect(content->mapFrom(&view, capsuleCentre) - QPoint(60, 15), QSize(120, 30)));
    QSignalSpy clicks(button, &QPushButton::clicked);
    ASSERT_TRUE(view.capsule()->isVisible());
    EXPECT_EQ(view.childAt(capsuleCentre), button) << "the capsule is not hit";
    // The click goes to whichever widget is found at that point, so the position has to be
    // converted to that widget's own coordinates.
    QTest::mouseClick(view.childAt(capsuleCentre), Qt::LeftButton, Qt::NoModifier,
                      view.childAt(capsuleCentre)->mapFrom(&view, capsuleCentre));
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(ScrollHintTest, TheBrowserStepKeepsTheFlagOnceCleared)
{
    AppCreationWizardStore store;
    // Declared before the step, so that it is still in place when the step is destroyed.
    BrowserStepView::InstalledProbe probe(installedOnly({chrome}));
    BrowserStepView step(store);
    step.resize(800, 500);
    step.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(step.showScrollHint());
    // The hint's whole course is over after 4500 ms, and the step's own flag must have been
    // cleared with it.
    m_clock.advance(4500ms);
    EXPECT_FALSE(step.showScrollHint());
    step.hide();
    step.show();
    // Long enough for a new hint to appear after the second showing, if the flag had been set
    // again.
    m_clock.advance(1000ms);
    EXPECT_FALSE(step.scrollView()->capsule()->isVisible());
}

} // namespace
