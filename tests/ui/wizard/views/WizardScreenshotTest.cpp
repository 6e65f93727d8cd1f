// Saves a picture of every step, sheet and basics state, light and dark, at the wizard
// window's size, at the size of the sheets that present it and at the smallest size the
// steps stay usable at, to build/screenshots/ for people to look at.
#include "WizardViewsTestSupport.h"
#include "tests/support/ScopedProcess.h"

#include "ui/wizard/views/BrowserStepView.h"
#include "ui/wizard/views/ReviewStepFaces.h"
#include "ui/wizard/views/ReviewStepView.h"
#include "ui/wizard/views/ScrollViewWithHint.h"
#include "ui/wizard/views/WizardSheet.h"

#include "engine/AppResourceNames.h"

#include "platform/core/OneShotTimer.h"
#include "platform/gui/Alert.h"
#include "platform/widgets/AlertWindow.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// One run of the suite: the appearance and the wizard size that the fixture and the tests read
// through GetParam.
struct Shot
{
    Appearance::Scheme scheme;
    QSize size;
};

// An icon drawn in code, so the pictures need neither an image file nor a download. The rounded
// square stands 8 pixels in from each edge and leaves a transparent margin.
QImage siteIcon()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels; without this fill the margin around the square
    // would show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(220, 70, 50));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 24, 24);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({QPointF(28, 40), QPointF(100, 40), QPointF(64, 76)}));
    return image;
}

class WizardScreenshotTest : public ::testing::TestWithParam<Shot>
{
protected:
    // The palette belongs to the whole application, so it is set before the test body builds a
    // widget. The folder is made here because QImage::save does not create missing folders.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QApplication::setPalette(Appearance::standardPalette(GetParam().scheme));
        QDir().mkpath(TestEnvironment::screenshotFolder());
    }
    // Later tests in the same process would otherwise inherit the dark palette.
    void TearDown() override
    {
        QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    }

    // The state "basics-empty" at 920 by 650 in the dark appearance gives
    // wizard-basics-empty-920x650-dark.png. The three tests share one folder, so a state name used
    // twice would overwrite the earlier picture. Sheets and the alert carry the wizard's size
    // here, not their own.
    QString fileName(const QString& state) const
    {
        const Shot shot = GetParam();
        return TestEnvironment::screenshotFolder() + u"/wizard-"_s + state +
               u"-%1x%2-"_s.arg(shot.size.width()).arg(shot.size.height()) +
               (shot.scheme == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s) + u".png"_s;
    }

    // The assertions return from this method only: a picture that cannot be saved fails the test,
    // but the caller goes on to the next state.
    void save(QWidget* widget, const QString& state) const
    {
        // Delivers pending layout and update events first, so that animations started by the last
        // change are found running below.
        QCoreApplication::processEvents();
        // A new face of the review step is shown as it stands once it has faded in.
        for (ReviewStepView* review : widget->findChildren<ReviewStepView*>())
            if (review->faceTransition()->state() == QAbstractAnimation::Running)
                review->faceTransition()->setCurrentTime(review->faceTransition()->duration());
        // The bar moves to its new width over time; at the animation's end it stands at the
        // progress that was set, not somewhere on the way.
        for (CreationProgressBar* bar : widget->findChildren<CreationProgressBar*>())
            if (bar->widthAnimation()->state() == QAbstractAnimation::Running)
                bar->widthAnimation()->setCurrentTime(bar->widthAnimation()->duration());
        // The widget paints itself into the picture, so other windows on the screen do not get in.
        const QImage image = widget->grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(fileName(state))) << state.toStdString();
    }

    // Timers move on when a test calls advance, so a delay costs no real waiting.
    ManualTimers m_clock;
};

// Walks one wizard through its steps in order. Each picture builds on the entries made before it,
// so moving a block changes the pictures after it.
TEST_P(WizardScreenshotTest, EveryStepSheetAndBasicsState)
{
    auto view = shownWizard(std::nullopt, {}, GetParam().size);
    AppCreationWizardStore& store = view->store();
    save(view.get(), u"basics-empty"_s);

    typeInto(basicsStep(*view)->urlField(), u"mail.example.com"_s);
    // The flag is set by hand, which holds the loading look for the picture without depending on a
    // network answer.
    store.setIsLoadingFavicon(true);
    save(view.get(), u"basics-detecting"_s);
    m_clock.advance(AppCreationWizardStore::NameDetectionDelay);
    store.setIsLoadingFavicon(false);
    store.setAppIcon(Image(siteIcon()));
    save(view.get(), u"basics-suggestion"_s);
    typeInto(basicsStep(*view)->nameField(), u"Mail Box"_s);
    save(view.get(), u"basics-filled"_s);

    // A scheme with no host, for the picture of a refused address.
    replaceText(basicsStep(*view)->urlField(), u"http://"_s);
    save(view.get(), u"basics-error"_s);
    replaceText(basicsStep(*view)->urlField(), u"https://mail.example.com"_s);
    // The address is valid again by now, so the overlong name is the only thing refused in this
    // picture.
    replaceText(basicsStep(*view)->nameField(), QString(300, u'M'));
    save(view.get(), u"basics-name-refused"_s);
    replaceText(basicsStep(*view)->nameField(), u"Mail Box"_s);

    for (const auto& [step, state] :
         {std::pair{WizardStep::browser, u"browser"_s}, std::pair{WizardStep::settings, u"settings"_s},
          std::pair{WizardStep::review, u"review"_s}}) {
        store.nextStep();
        ASSERT_EQ(store.currentStep(), step);
        // Half of the 0.3 s slide, so the picture taken on the way to the browser step catches the
        // movement midway.
        view->stepArea()->transition()->setCurrentTime(150);
        if (step == WizardStep::browser)
            save(view.get(), u"slide-forward"_s);
        finishSlide(*view);
        save(view.get(), state);
    }

    // The creating and success faces come from store values alone; no app is built, and the path
    // set below is only text to show.
    store.setIsCreatingApp(true);
    store.setCreationProgress(0.6);
    save(view.get(), u"review-creating"_s);
    store.setIsCreatingApp(false);
    store.setCreationProgress(1.0);
    store.setCreatedAppPath(TestEnvironment::home() + u"/Applications/Mail Box.app"_s);
    store.setShowingSuccess(true);
    save(view.get(), u"review-success"_s);
    store.setShowingSuccess(false);

    store.setShowingSettings(true);
    // The dialog is there while the store's flag is set, and the pointer must not be used once the
    // flag is cleared.
    QDialog* settings = view->settingsSheet()->dialog();
    ASSERT_NE(settings, nullptr);
    // Pictures the sheet at its tightest layout, where clipped or crowded content shows first.
    settings->resize(settings->minimumSizeHint());
    save(settings, u"sheet-settings"_s);
    store.setShowingSettings(false);

    store.setShowingTabConfiguration(true);
    QDialog* tabs = view->tabConfigurationSheet()->dialog();
    ASSERT_NE(tabs, nullptr);
    tabs->resize(tabs->minimumSizeHint());
    save(tabs, u"sheet-tabs"_s);
    store.setShowingTabConfiguration(false);
}

// Covers the looks that depend on the installed browsers, then the review step's faces, and ends
// with a second wizard that edits an app.
TEST_P(WizardScreenshotTest, BrowserStepStatesAndReviewFaces)
{
    auto view = shownWizard(std::nullopt, {}, GetParam().size);
    AppCreationWizardStore& store = view->store();
    fillBasics(*view, u"https://mail.example.com"_s, u"Mail Box"_s);
    store.setAppIcon(Image(siteIcon()));

    // Asked for anew on each use, because showBrowsers leaves the step and comes back. The cast
    // gives null while another step is on show.
    const auto browserStep = [&] {
        return qobject_cast<BrowserStepView*>(view->stepArea()->currentStepView());
    };
    // The probe lives only as long as this call, so the browser step must be entered within it.
    // Going to basics first makes that a real entry; a second call would otherwise ask for the
    // step already showing.
    const auto showBrowsers = [&](QSet<BrowserType> installed) {
        BrowserStepView::InstalledProbe probe(installedOnly(installed));
        store.goToStep(WizardStep::basics);
        finishSlide(*view);
        store.goToStep(WizardStep::browser);
        finishSlide(*view);
    };

    showBrowsers({});
    ASSERT_NE(browserStep(), nullptr);
    save(view.get(), u"browser-none-installed"_s);
    showBrowsers({BrowserType::chrome, BrowserType::brave, BrowserType::opera});
    // The clock reaches the moment the hint starts to fade in, and its animation is then put at
    // the end, so the hint is pictured at full strength.
    m_clock.advance(std::chrono::milliseconds(ScrollViewWithHint::FadeInAt));
    browserStep()->scrollView()->hintAnimation()->setCurrentTime(ScrollViewWithHint::FadeInDuration);
    save(view.get(), u"browser-some-hint"_s);
    // Moves the clock past the hint's time, for the same list without waiting for it.
    m_clock.advance(std::chrono::milliseconds(ScrollViewWithHint::ClearFlagAt));
    save(view.get(), u"browser-some"_s);
    browserStep()->selectBrowser(BrowserType::chrome);
    save(view.get(), u"browser-chrome-notice"_s);
    browserStep()->selectBrowser(BrowserType::opera);
    // save completes only the review and progress bar animations, so the notice's own has to be
    // brought to its end here.
    browserStep()->noticeAnimation()->setCurrentTime(BrowserStepView::NoticeDuration);
    save(view.get(), u"browser-opera"_s);
    replaceText(browserStep()->searchField(), u"zzz"_s);
    save(view.get(), u"browser-no-match"_s);

    // These choices are made before the review step is entered, so its first picture already has
    // them all.
    store.setIsTabbedApp(true);
    store.setRegisterAsBrowser(true);
    store.setEnableIncognito(true);
    store.setHasCustomIconEnhancements(true);
    store.setSelectedIconColor(QColor(250, 200, 40));
    store.goToStep(WizardStep::review);
    finishSlide(*view);
    save(view.get(), u"review-enhanced"_s);
    store.setIsCreatingApp(true);
    store.setCreationProgress(0.42);
    save(view.get(), u"review-creating-enhanced"_s);
    store.setIsCreatingApp(false);
    store.setCreationProgress(1.0);
    // No created path was ever set on this store, unlike in the test above, which gives the
    // success face without a path.
    store.setShowingSuccess(true);
    save(view.get(), u"review-success-no-path"_s);
    store.setShowingSuccess(false);
    // The circle clicked on the basics step for an app without an icon: nothing is enhanced.
    store.goToStep(WizardStep::basics);
    finishSlide(*view);
    store.setAppIcon(Image());
    store.setSelectedIconShape(IconShape::circle);
    store.goToStep(WizardStep::review);
    finishSlide(*view);
    save(view.get(), u"review-circle-without-icon"_s);

    // The edited app uses Edge while the probe below reports only Chrome and Brave, so both steps
    // are pictured with its browser missing.
    TessavineApp app;
    app.name = u"Mail Box"_s;
    app.appPath = TestEnvironment::home() + u"/Applications/Mail Box.app"_s;
    app.urls = {u"https://mail.example.com"_s};
    app.browserType = BrowserType::edge;
    // Made before the editor and kept to the end of the test, since two steps are visited under
    // it.
    BrowserStepView::InstalledProbe installed(installedOnly({BrowserType::chrome, BrowserType::brave}));
    auto editor = shownWizard(app, {}, GetParam().size);
    editor->store().goToStep(WizardStep::browser);
    finishSlide(*editor);
    save(editor.get(), u"browser-edit-missing"_s);
    editor->store().goToStep(WizardStep::review);
    finishSlide(*editor);
    save(editor.get(), u"review-edit-missing"_s);
    finishSlide(*editor);
    editor->store().setCreatedAppPath(app.appPath);
    editor->store().setShowingSuccess(true);
    save(editor.get(), u"review-updated"_s);
}

// An edit as the user meets it: a new name typed for an app that is running, then, once it has
// quit, "Update App" on a bundle the update cannot write (it has no Contents/MacOS).
TEST_P(WizardScreenshotTest, TheRefusedRenameOfARunningAppAndTheFailedUpdate)
{
    TessavineApp app;
    app.id = u"EDITED"_s;
    app.name = u"Mail Box"_s;
    app.appPath = TestEnvironment::home() + u"/Applications/Mail Box.app"_s;
    app.urls = {u"https://mail.example.com"_s};
    // A real process started from the helper's place inside the bundle makes the app count as
    // running.
    const QString helper = app.appPath + u"/Contents/Resources/"_s + AppResourceNames::Helper +
                           u"/Contents/MacOS/TessavineHelper"_s;
    // QFile::copy creates no folders, so the helper's folder has to exist first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(helper).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSAVINE_FAKE_PROCESS), helper));
    ScopedProcess running(helper);
    ASSERT_TRUE(running.started());

    auto editor = shownWizard(app, {}, GetParam().size);
    replaceText(basicsStep(*editor)->nameField(), u"Post Box"_s);
    ASSERT_FALSE(basicsStep(*editor)->nameErrorLabel()->isHidden());
    save(editor.get(), u"basics-edit-running-rename"_s);

    running.closeInput();
    ASSERT_TRUE(running.waitForFinished());
    // The same name is typed again because the refusal came from an earlier edit; this new edit is
    // judged with the process gone.
    replaceText(basicsStep(*editor)->nameField(), u"Post Box"_s);
    walkToReview(*editor);
    // The real alert window, as the application shows it.
    Alert::setPresenter({&AlertWindow::runModal, &AlertWindow::beginSheetModalForWindow});
    click(primaryButton(*editor));
    QMessageBox* box = nullptr;
    // An expectation, not an assertion: returning early would skip the reset of the presenter at
    // the end.
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] {
        // Progress ticks run on the manual clock, so each turn of the wait has to move it on.
        m_clock.advance(AppCreationWizardStore::CreationProgressInterval);
        // The box may be a child of the wizard or of its window, so both are searched.
        box = editor->findChild<QMessageBox*>();
        if (!box)
            box = editor->window()->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    if (box) {
        EXPECT_EQ(box->text(), u"App Update Failed"_s);
        save(box, u"alert-update-failed"_s);
        box->accept();
    }
    // The presenter is shared by the process; the real alert window must not stay set for later
    // tests.
    Alert::setPresenter({});
}

// Three sizes in two appearances make six runs of each test.
INSTANTIATE_TEST_SUITE_P(
    Looks, WizardScreenshotTest,
    ::testing::Values(Shot{Appearance::Scheme::Light, {920, 650}}, Shot{Appearance::Scheme::Dark, {920, 650}},
                      Shot{Appearance::Scheme::Light, {750, 500}}, Shot{Appearance::Scheme::Dark, {750, 500}},
                      Shot{Appearance::Scheme::Light, {600, 400}},
                      Shot{Appearance::Scheme::Dark, {600, 400}}),
    [](const ::testing::TestParamInfo<Shot>& info) {
        // Gives names such as Dark750. The height is left out, so two shots with the same
        // appearance and width would clash, and GoogleTest requires unique names.
        return std::string(info.param.scheme == Appearance::Scheme::Dark ? "Dark" : "Light") +
               std::to_string(info.param.size.width());
    });

} // namespace
