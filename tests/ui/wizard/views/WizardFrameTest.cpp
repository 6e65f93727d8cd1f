/*
 * Checks the frame around the wizard's steps: the indicators in the header, the buttons in the
 * footer, the slide between steps, the alerts and the sheets. A test opens a wizard, clicks, types
 * or changes its store, and then reads what the frame shows. The store is the shared state: user
 * actions change it, and the header, footer, step area and sheets follow it. Timers run on a
 * manual clock, so a test calls finishSlide before it relies on a settled page.
 */
#include "WizardViewsTestSupport.h"

#include "ui/wizard/views/WizardSheet.h"
#include "ui/wizard/views/WizardStepIndicatorRow.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/gui/Alert.h"

#include <QDialog>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

using Look = WizardStepIndicator::Look;

// Wizards are local to the tests, so they are destroyed before the clock and the observer held
// here. Closing notifications are collected in m_posted in the order they arrive.
class WizardFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
        // Both closing notifications are recorded by name, so a test can tell which one was
        // posted, how often, and that the other was not.
        for (const QString& name : {AppCreationWizardView::CloseAppWizardNotification,
                                    AppCreationWizardView::CloseAppEditNotification})
            NotificationCenter::defaultCenter().addObserver(
                name, &m_observer, [this](const Notification& note) { m_posted << note.name; });
    }

    // The path alone decides what the record stands for: with a path it is an app on disk being
    // edited, without one it is a duplicate still to be created.
    static TessavineApp app(const QString& path)
    {
        TessavineApp record;
        record.id = u"A1B2"_s;
        record.name = u"Mail"_s;
        record.appPath = path;
        record.urls = {u"https://mail.example.com"_s};
        return record;
    }

    // The looks come in step order: basics, browser, settings, review. The expected lists in the
    // tests are written in that order.
    static QList<Look> looks(const AppCreationWizardView& view)
    {
        QList<Look> result;
        for (WizardStep step : allWizardSteps())
            result << view.headerBar()->indicatorRow()->indicator(step)->look();
        return result;
    }

    static QList<bool> enabledIndicators(const AppCreationWizardView& view)
    {
        QList<bool> result;
        for (WizardStep step : allWizardSteps())
            result << view.headerBar()->indicatorRow()->indicator(step)->isEnabled();
        return result;
    }

    ManualTimers m_clock;
    QObject m_observer;
    QStringList m_posted;
};

TEST_F(WizardFrameTest, ANewWizardStartsOnTheBasicsWithContinueWaitingForValidInput)
{
    auto view = shownWizard();
    const WizardHeaderBar* header = view->headerBar();
    EXPECT_EQ(header->stepTitle()->text(), u"App Basics"_s);
    EXPECT_EQ(header->stepSymbol()->symbol(), u"textformat.abc"_s);
    EXPECT_EQ(looks(*view), (QList<Look>{Look::current, Look::upcoming, Look::upcoming, Look::upcoming}));
    // The browser and settings steps are always valid, so their indicators are enabled; the
    // store still refuses to leave an unfinished first step through them.
    EXPECT_EQ(enabledIndicators(*view), (QList<bool>{true, true, true, false}));
    // The settings indicator is enabled, so the click does reach the wizard, and it is the store
    // that keeps the step where it is.
    click(header->indicatorRow()->indicator(WizardStep::settings));
    EXPECT_EQ(view->store().currentStep(), WizardStep::basics);
    EXPECT_DOUBLE_EQ(header->indicatorRow()->indicator(WizardStep::basics)->currentScale(), 1.1);
    EXPECT_DOUBLE_EQ(header->indicatorRow()->indicator(WizardStep::browser)->currentScale(), 1.0);
    // Three connectors join the four indicators; position 0 lies between the first and the second
    // step. None is completed while the first step is current.
    for (int position : {0, 1, 2})
        EXPECT_FALSE(header->indicatorRow()->isConnectorCompleted(position));
    for (WizardStep step : allWizardSteps())
        EXPECT_FALSE(header->indicatorRow()->indicator(step)->toolTip().isEmpty());
    EXPECT_EQ(header->indicatorRow()->indicator(WizardStep::review)->toolTip(), u"Review & Create"_s);

    const WizardFooterBar* footer = view->footerBar();
    // The first step has nothing to go back to, so an empty slot 32 pixels high is shown in place
    // of the Back button.
    EXPECT_FALSE(footer->backButton()->isVisible());
    EXPECT_TRUE(footer->emptyBackSlot()->isVisible());
    EXPECT_EQ(footer->emptyBackSlot()->height(), 32);
    EXPECT_EQ(footer->stepCounter()->text(), u"Step 1 of 4"_s);
    EXPECT_EQ(primaryButton(*view)->title(), u"Continue"_s);
    EXPECT_FALSE(primaryButton(*view)->isEnabled());

    // Continue waits for both fields, and for a name without slashes.
    BasicsStepView* basics = basicsStep(*view);
    ASSERT_NE(basics, nullptr);
    // The address alone is not enough, and a name with a slash does not complete the pair. Only
    // the third entry gives two valid fields.
    typeInto(basics->urlField(), u"example.com"_s);
    EXPECT_FALSE(primaryButton(*view)->isEnabled());
    typeInto(basics->nameField(), u"Ex/ample"_s);
    EXPECT_FALSE(primaryButton(*view)->isEnabled());
    replaceText(basics->nameField(), u"Example"_s);
    EXPECT_TRUE(primaryButton(*view)->isEnabled());
    EXPECT_TRUE(header->indicatorRow()->indicator(WizardStep::browser)->isEnabled())
        << "a valid first step opens the next indicator";
}

TEST_F(WizardFrameTest, ContinueReturnAndBackEachMoveOneStep)
{
    auto view = shownWizard();
    fillBasics(*view, u"example.com"_s, u"Example"_s);
    AppCreationWizardStore& store = view->store();

    // Return in the address field reaches the default button: one step.
    QTest::keyClick(basicsStep(*view)->urlField(), Qt::Key_Return);
    EXPECT_EQ(store.currentStep(), WizardStep::browser);
    // Each move is followed by the end of its slide, so that the next key or click meets the new
    // step and not one still on its way in.
    finishSlide(*view);
    EXPECT_EQ(view->headerBar()->stepTitle()->text(), u"Browser Engine"_s);
    EXPECT_EQ(view->headerBar()->stepSymbol()->symbol(), u"globe"_s);
    EXPECT_EQ(looks(*view), (QList<Look>{Look::completed, Look::current, Look::upcoming, Look::upcoming}));
    // The connector behind the current step is completed and the one ahead is not: on step 2,
    // position 0 is done and position 1 still open.
    EXPECT_TRUE(view->headerBar()->indicatorRow()->isConnectorCompleted(0));
    EXPECT_FALSE(view->headerBar()->indicatorRow()->isConnectorCompleted(1));
    EXPECT_TRUE(view->footerBar()->backButton()->isVisible());
    EXPECT_EQ(view->footerBar()->stepCounter()->text(), u"Step 2 of 4"_s);

    // This key goes to the wizard itself instead of a field, so it tests the default button on a
    // step without text input.
    QTest::keyClick(view.get(), Qt::Key_Enter);
    EXPECT_EQ(store.currentStep(), WizardStep::settings);
    finishSlide(*view);
    click(view->footerBar()->backButton());
    EXPECT_EQ(store.currentStep(), WizardStep::browser);
    // The store remembers the direction of the last move as well as the step itself.
    EXPECT_FALSE(store.isNavigatingForward());
    finishSlide(*view);
    click(primaryButton(*view));
    finishSlide(*view);
    click(primaryButton(*view));
    finishSlide(*view);
    EXPECT_EQ(store.currentStep(), WizardStep::review);
    EXPECT_EQ(view->headerBar()->stepTitle()->text(), u"Review & Create"_s);
    EXPECT_EQ(view->headerBar()->stepSymbol()->symbol(), u"checkmark.seal"_s);
    EXPECT_EQ(view->footerBar()->stepCounter()->text(), u"Step 4 of 4"_s);

    // Back to the first step through its indicator; Return in the name field is its own
    // submit and moves exactly one step.
    click(view->headerBar()->indicatorRow()->indicator(WizardStep::basics));
    EXPECT_EQ(store.currentStep(), WizardStep::basics);
    finishSlide(*view);
    ASSERT_NE(basicsStep(*view), nullptr);
    EXPECT_EQ(basicsStep(*view)->nameField()->text(), u"Example"_s) << "a step made anew reads the store";
    QTest::keyClick(basicsStep(*view)->nameField(), Qt::Key_Return);
    // If the field's submit and the default button both acted on one key press, the wizard would
    // now be on the settings step.
    EXPECT_EQ(store.currentStep(), WizardStep::browser);

    // goBack does nothing on the first step.
    store.setCurrentStep(WizardStep::basics);
    // The step was set directly in the store, which leaves the first step current with nothing
    // before it.
    view->goBack();
    EXPECT_EQ(store.currentStep(), WizardStep::basics);
}

TEST_F(WizardFrameTest, ReturnInAnEmptyNameFieldDoesNothing)
{
    auto view = shownWizard();
    // The address is filled and the name left empty. Return is then tried in the name field, which
    // has its own submit, and on the wizard, which uses the default button; neither may move on.
    typeInto(basicsStep(*view)->urlField(), u"example.com"_s);
    QTest::keyClick(basicsStep(*view)->nameField(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(view->store().currentStep(), WizardStep::basics);
}

TEST_F(WizardFrameTest, IndicatorsFollowTheCurrentStepAndTheValidationStates)
{
    // The looks and connectors follow from the current step alone. An indicator is enabled when
    // its step is the current one, lies before it, or is marked valid; a step without an entry
    // counts as not valid. On settings with just review marked valid, all four are enabled. On
    // review, the basics stay enabled although marked invalid, because they lie behind.
    struct Case
    {
        WizardStep current;
        StepValidationStates states;
        QList<Look> looks;
        QList<bool> enabled;
        QList<bool> connectors;
    } const cases[] = {
        {WizardStep::basics,
         {},
         {Look::current, Look::upcoming, Look::upcoming, Look::upcoming},
         {true, false, false, false},
         {false, false, false}},
        {WizardStep::basics,
         {{WizardStep::browser, true}, {WizardStep::settings, false}},
         {Look::current, Look::upcoming, Look::upcoming, Look::upcoming},
         {true, true, false, false},
         {false, false, false}},
        {WizardStep::settings,
         {{WizardStep::review, true}},
         {Look::completed, Look::completed, Look::current, Look::upcoming},
         {true, true, true, true},
         {true, true, false}},
        {WizardStep::review,
         {{WizardStep::basics, false}},
         {Look::completed, Look::completed, Look::completed, Look::current},
         {true, true, true, true},
         {true, true, true}},
    };
    auto view = shownWizard();
    AppCreationWizardStore& store = view->store();
    for (const Case& c : cases) {
        // The step and the states are written straight into the store, which allows combinations
        // that normal input would not lead to, such as standing on review with invalid basics.
        store.setCurrentStep(c.current);
        store.setStepValidationStates(c.states);
        finishSlide(*view);
        EXPECT_EQ(looks(*view), c.looks) << int(c.current);
        EXPECT_EQ(enabledIndicators(*view), c.enabled) << int(c.current);
        for (int position : {0, 1, 2})
            EXPECT_EQ(view->headerBar()->indicatorRow()->isConnectorCompleted(position),
                      c.connectors[position])
                << int(c.current) << " connector " << position;
    }

    // A change of look animates over 0.2 s and ends on the new look.
    store.setCurrentStep(WizardStep::browser);
    // The loop ended on review, so moving to browser changes this indicator from completed to
    // current and starts its animation.
    WizardStepIndicator* browser = view->headerBar()->indicatorRow()->indicator(WizardStep::browser);
    ASSERT_EQ(browser->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(browser->animation()->duration(), 200);
    // The indicator has not reached full size yet, which shows that the scale grows over time and
    // does not jump.
    EXPECT_LT(browser->currentScale(), 1.1);
    browser->animation()->setCurrentTime(200);
    EXPECT_DOUBLE_EQ(browser->currentScale(), 1.1);

    // A disabled indicator cannot be clicked; the current one passes its own step on.
    store.setStepValidationStates({});
    // With no step marked valid, the indicators after the current one are disabled, review among
    // them.
    finishSlide(*view);
    click(view->headerBar()->indicatorRow()->indicator(WizardStep::review));
    EXPECT_EQ(store.currentStep(), WizardStep::browser);
    EXPECT_FALSE(view->canSelectStep(WizardStep::review));
    click(view->headerBar()->indicatorRow()->indicator(WizardStep::browser));
    EXPECT_EQ(store.currentStep(), WizardStep::browser);
}

TEST_F(WizardFrameTest, ThePrimaryButtonNamesWhatItDoesAndIsEnabledByTheRule)
{
    // The step picks the title, "Continue" before review, and the edited app picks between create,
    // update and duplicate on review. Success overrides all of it: the last row is invalid and
    // still creating, yet the button reads "Done" and is enabled. Without success a running
    // creation disables the button even when the input is valid, as in the fifth row.
    struct Case
    {
        const char* app; // "new", "edit" (with a path) or "duplicate" (without)
        WizardStep step;
        bool valid;
        bool creating;
        bool success;
        const char* title;
        bool enabled;
    } const cases[] = {
        {"new", WizardStep::basics, false, false, false, "Continue", false},
        {"new", WizardStep::basics, true, false, false, "Continue", true},
        {"new", WizardStep::browser, false, false, false, "Continue", true},
        {"new", WizardStep::settings, false, false, false, "Continue", true},
        {"new", WizardStep::settings, true, true, false, "Continue", false},
        {"new", WizardStep::review, true, false, false, "Create App", true},
        {"new", WizardStep::review, false, false, false, "Create App", false},
        {"new", WizardStep::review, true, true, false, "Create App", false},
        {"edit", WizardStep::review, true, false, false, "Update App", true},
        {"duplicate", WizardStep::review, true, false, false, "Duplicate App", true},
        {"new", WizardStep::review, false, false, true, "Done", true},
        {"edit", WizardStep::review, false, true, true, "Done", true},
    };
    for (const Case& c : cases) {
        const QString kind = QString::fromLatin1(c.app);
        std::optional<TessavineApp> record;
        // For "new" the record stays empty and the wizard opens without an app. A duplicate gets a
        // record whose path is null.
        if (kind != u"new"_s)
            record = app(kind == u"edit"_s ? TestEnvironment::home() + u"/Apps/Mail.app"_s : QString());
        auto view = shownWizard(record);
        AppCreationWizardStore& store = view->store();
        // Both fields are written in every case, so an invalid case also clears what an edited app
        // brought with it.
        store.setAppURL(c.valid ? u"https://mail.example.com"_s : QString());
        store.setAppName(c.valid ? u"Mail"_s : QString());
        // The step is set directly because review cannot be reached by navigating while the basics
        // are invalid.
        store.setCurrentStep(c.step);
        store.setIsCreatingApp(c.creating);
        store.setShowingSuccess(c.success);
        const std::string context = kind.toStdString() + " step " + std::to_string(int(c.step));
        EXPECT_EQ(primaryButton(*view)->title(), QString::fromLatin1(c.title)) << context;
        EXPECT_EQ(primaryButton(*view)->isEnabled(), c.enabled) << context;
        // Back is hidden on the first step and after success, but it stays visible while an app is
        // being created.
        EXPECT_EQ(view->footerBar()->backButton()->isVisible(), c.step != WizardStep::basics && !c.success)
            << context;
    }
}

TEST_F(WizardFrameTest, DonePostsOnceForItsPresenterAndTheCloseButtonOnlyDismisses)
{
    // An empty optional means no app at all, whereas an optional holding a null string means an
    // app without a path. That difference separates a new app from a duplicate, though both post
    // the same notification.
    struct Case
    {
        std::optional<QString> appPath;
        QString posted;
    } const cases[] = {
        {std::nullopt, u"CloseAppWizard"_s},
        {u"/Apps/Mail.app"_s, u"CloseAppEdit"_s},
        {QString(), u"CloseAppWizard"_s}, // a duplicate
    };
    for (const Case& c : cases) {
        m_posted.clear();
        int dismissed = 0;
        // The dismiss action just counts its calls, so the wizard stays open and can be pressed
        // again within the same case.
        auto view = shownWizard(c.appPath ? std::optional<TessavineApp>(app(*c.appPath)) : std::nullopt,
                                [&] { ++dismissed; });
        view->store().setShowingSuccess(true);
        click(primaryButton(*view));
        // Comparing the whole list checks the name and the number together: one click, one
        // notification.
        EXPECT_EQ(m_posted, QStringList{c.posted});
        QTest::keyClick(view.get(), Qt::Key_Return);
        EXPECT_EQ(m_posted, (QStringList{c.posted, c.posted})) << "Return presses Done too";
        EXPECT_EQ(dismissed, 0) << "Done leaves closing to the presenter";
        EXPECT_TRUE(view->store().showingSuccess());

        // The close button dismisses and posts nothing, also while an app is being made.
        m_posted.clear();
        // Success is switched off and creation on, so the close button is now tried in the middle
        // of a running creation.
        view->store().setShowingSuccess(false);
        view->store().setIsCreatingApp(true);
        EXPECT_TRUE(view->headerBar()->closeButton()->isEnabled());
        click(view->headerBar()->closeButton());
        EXPECT_EQ(dismissed, 1);
        EXPECT_TRUE(m_posted.isEmpty());
        EXPECT_TRUE(view->store().isCreatingApp()) << "closing cancels nothing";
    }

    // Without a dismiss action the close button does nothing.
    auto view = shownWizard();
    click(view->headerBar()->closeButton());
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_TRUE(view->isVisible());
}

TEST_F(WizardFrameTest, AFailedCreationIsReportedInAnAlertWhoseOkClearsTheError)
{
    // The recorder has to exist before the error is shown, because the alert is raised within the
    // call that sets the flag. It is given the OK answer in advance.
    AlertRecorder alerts({u"OK"_s});
    auto view = shownWizard();
    AppCreationWizardStore& store = view->store();
    // Error texts are shown as they are, never as markup or format.
    store.setCreationError(u"<b>Disk</b> full %1"_s);
    store.setShowingError(true);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"App Creation Failed"_s);
    EXPECT_EQ(alerts.alerts().first().informativeText, u"<b>Disk</b> full %1"_s);
    EXPECT_EQ(alerts.alerts().first().buttons, QStringList{u"OK"_s});
    // By the time the setter returns, the alert has been answered, and both the flag and the text
    // are cleared. Clearing the flag is what allows the next error to raise an alert again.
    EXPECT_FALSE(store.showingError());
    EXPECT_EQ(store.creationError(), std::nullopt);

    // The text was cleared with the first alert, so this one has none to show and falls back to
    // the general sentence.
    store.setShowingError(true);
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts().last().informativeText, u"An unknown error occurred."_s);
}

// The alert is titled for what failed: a refused edit of an app on disk is a failed update; a
// duplicate (a copy without a bundle yet) is created, as a new app is.
TEST_F(WizardFrameTest, TheFailureAlertIsTitledForTheCreationOrTheUpdate)
{
    struct Case
    {
        const char* label;
        QString appPath; ///< of the edited app; no app at all when null
        QString title;
    };
    const Case cases[] = {
        {"a new app", QString(), u"App Creation Failed"_s},
        {"a duplicate", u""_s, u"App Creation Failed"_s},
        {"an edit", TestEnvironment::home() + u"/Applications/Mail.app"_s, u"App Update Failed"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<TessavineApp> app;
        // The test is for null, not for empty, so an app with an empty path is still built and
        // goes through the wizard as a duplicate.
        if (!c.appPath.isNull()) {
            app = TessavineApp();
            app->name = u"Mail"_s;
            app->appPath = c.appPath;
            app->urls = {u"https://mail.example.com"_s};
        }
        // A recorder for each case starts the count from zero, so exactly one alert is expected
        // every time.
        AlertRecorder alerts({u"OK"_s});
        auto view = shownWizard(app);
        view->store().setCreationError(u"The disk is full."_s);
        view->store().setShowingError(true);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, c.title);
        EXPECT_EQ(alerts.alerts().first().informativeText, u"The disk is full."_s);
    }
}

TEST_F(WizardFrameTest, StepsSlideInFromTheTrailingEdgeGoingForwardAndFromTheLeadingEdgeGoingBack)
{
    auto view = shownWizard();
    // Valid basics are needed here, or the store would refuse the very first move.
    fillBasics(*view, u"example.com"_s, u"Example"_s);
    WizardStepArea* area = view->stepArea();
    const int width = area->width();
    ASSERT_GT(width, 0);

    // The moves build on each other: basics to browser, back to basics, to browser by name, and to
    // basics by name. Reordering them would change the direction that some of them test.
    struct Case
    {
        std::function<void()> move;
        int enteringFrom; // +1: from the trailing edge, -1: from the leading edge
    } const cases[] = {
        {[&] { view->store().nextStep(); }, +1},
        {[&] { view->goBack(); }, -1},
        {[&] { view->store().goToStep(WizardStep::browser); }, +1},
        {[&] { view->store().goToStep(WizardStep::basics); }, -1},
    };
    for (const Case& c : cases) {
        // The page is remembered before the move so it can be recognised afterwards as the one
        // leaving.
        QWidget* before = area->currentPage();
        c.move();
        ASSERT_NE(area->transition(), nullptr);
        EXPECT_EQ(area->transition()->totalDuration(), 300);
        QWidget* entering = area->currentPage();
        EXPECT_NE(entering, before) << "every step is made anew";
        EXPECT_EQ(area->leavingPage(), before);
        // The new page starts one full width outside the area: in an area 800 wide, at x = 800
        // going forward and at x = -800 going back.
        EXPECT_EQ(entering->x(), c.enteringFrom * width);
        // Halfway through the 300 ms both pages are still under way, so the sign of each position
        // shows which side it is on.
        area->transition()->setCurrentTime(150);
        EXPECT_EQ(entering->x() > 0, c.enteringFrom > 0);
        EXPECT_EQ(area->leavingPage()->x() < 0, c.enteringFrom > 0) << "the old step leaves the other way";
        finishSlide(*view);
        EXPECT_EQ(area->transition(), nullptr);
        // The new page must end exactly on the area's origin and fill it, with no rest of the
        // slide left over.
        EXPECT_EQ(entering->pos(), QPoint(0, 0));
        EXPECT_EQ(entering->size(), area->size());
    }
}

TEST_F(WizardFrameTest, EachShowWritesTheRenderedLine)
{
    // The capture starts before the wizard is made, because opening it already writes the first
    // line.
    LogCapture log;
    auto view = shownWizard();
    EXPECT_EQ(log.printLines().count(u"AppCreationWizardView body rendered"_s), 1);
    // Hiding adds no line and showing again adds one, which takes the count from 1 to 2.
    view->hide();
    view->show();
    EXPECT_EQ(log.printLines().count(u"AppCreationWizardView body rendered"_s), 2);
}

TEST_F(WizardFrameTest, TheSheetsFollowTheirStoreFlags)
{
    auto view = shownWizard();
    AppCreationWizardStore& store = view->store();

    store.setShowingSettings(true);
    QDialog* settings = view->settingsSheet()->dialog();
    ASSERT_NE(settings, nullptr);
    // Window modality blocks the wizard beneath the sheet without blocking the application's other
    // windows.
    EXPECT_EQ(settings->windowModality(), Qt::WindowModal);
    EXPECT_EQ(settings->windowTitle(), u"Tessavine Settings"_s);
    EXPECT_GE(settings->minimumSizeHint().width(), 700);

    // Its own closing button clears the flag.
    click(settings->findChild<QAbstractButton*>(u"doneButton"_s));
    EXPECT_FALSE(store.showingSettings());
    // Once closed, the sheet no longer hands out its dialog, so a null pointer here means that
    // nothing is open.
    EXPECT_EQ(view->settingsSheet()->dialog(), nullptr);

    store.setShowingTabConfiguration(true);
    // A guarded pointer is used because closing may delete the dialog, and a plain pointer could
    // not be tested afterwards.
    const QPointer<QDialog> tabs = view->tabConfigurationSheet()->dialog();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isVisible());
    store.setShowingTabConfiguration(false);
    // Either outcome is accepted, as the dialog may be deleted at once or just hidden until its
    // deletion is due.
    EXPECT_TRUE(!tabs || !tabs->isVisible());
    EXPECT_EQ(view->tabConfigurationSheet()->dialog(), nullptr);

    // An open sheet does not outlive its wizard: its content may observe the store.
    store.setShowingTabConfiguration(true);
    const QPointer<QDialog> open = view->tabConfigurationSheet()->dialog();
    ASSERT_NE(open, nullptr);
    view.reset();
    // Here hiding is not enough: the dialog must be gone as soon as the wizard is.
    EXPECT_TRUE(open.isNull());
}

TEST_F(WizardFrameTest, AClosedWizardIsLeftAloneByItsTimersAndSlides)
{
    auto view = shownWizard();
    fillBasics(*view, u"icons.test"_s, u"Icons"_s);
    view->store().nextStep();
    // Makes sure the slide is really running, so that the wizard is destroyed in the middle of it.
    ASSERT_NE(view->stepArea()->transition(), nullptr);
    view.reset();
    // The icon search and the name suggestion were still pending.
    m_clock.advance(std::chrono::seconds(2));
    QCoreApplication::processEvents();
    // Deferred deletions are sent explicitly, since processEvents does not deliver them outside a
    // running event loop. There is no expectation after this: the test passes when none of the
    // late timers, events or deletions touches the destroyed wizard and crashes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
