// The classic About window, the check-in prompt and the compatibility window, opened
// directly and through the delegate; with pictures of them and of the update sheets.

#include "ProgramMenuBars.h"
#include "TestEnvironment.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/classic/ClassicEntryPoints.h"
#include "ui/classic/VKAboutWindowController.h"
#include "ui/classic/VKCheckInViewController.h"
#include "ui/classic/VKGoogleCompatibilityInfo.h"

#include "shell/ShellEntryPoints.h"
#include "shell/VKAppDelegate.h"

#include "engine/BrowserKind.h"
#include "platform/core/MainBundle.h"
#include "platform/core/Plist.h"
#include "platform/core/ToolRunner.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"
#include "platform/gui/AlertSheet.h"
#include "platform/gui/Appearance.h"
#include "platform/widgets/WidgetPresenters.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>

using namespace Qt::StringLiterals;

namespace {

// The setting that holds the path of the app to open. The check-in tests write or remove it before
// they create the prompt.
const QString CheckInKey = u"checkInRequired"_s;

// The window at its own size, as it opens.
QImage pictureOf(QWidget* widget)
{
    // The menu bar the program adds is shown on the next turn.
    QCoreApplication::processEvents();
    // Done after the events, so that a menu bar added in that turn is counted in the size.
    widget->adjustSize();
    return renderedAtDoubleScale(widget);
}

// Searches the whole tree below the parent. The result is null for a null parent or an unknown
// name, so a caller that clicks straight away relies on the button being there.
QPushButton* button(QWidget* parent, const QString& objectName)
{
    return parent ? parent->findChild<QPushButton*>(objectName) : nullptr;
}

class ClassicWindowsTest : public AppearanceTest
{
protected:
    // Windows are shown, and pictured, with the menu bar the program gives them.
    ProgramMenuBars m_menuBars;

    void TearDown() override
    {
        AppearanceTest::TearDown();
        // The presenters are shared by the program, and one test installs a function that refers
        // to its own local variable. Emptying them here also covers a test that stopped early at a
        // failed assertion.
        Alert::setPresenter({});
        AlertSheet::setPresenter({});
    }

    /// A bundle whose executable is a script that the workspace would start.
    static QString fakeBundle()
    {
        // The bundle lies in the test's home. Calling this again writes the same files and returns
        // the same path, so it may be used more than once in a test.
        const QString bundle = TestEnvironment::home() + u"/Applications/Mail.app"_s;
        TestEnvironment::writeExecutable(bundle + u"/Contents/MacOS/Mail"_s, "#!/bin/sh\nexit 0\n");
        Plist::writeXml(bundle + u"/Contents/Info.plist"_s,
                        QVariantMap{{u"CFBundleExecutable"_s, u"Mail"_s}});
        return bundle;
    }
};

TEST_P(ClassicWindowsTest, AboutWindowIsSharedDarkAndNamesTheBuildsVersion)
{
    VKAboutWindowController& controller = VKAboutWindowController::sharedController();
    EXPECT_EQ(&controller, &VKAboutWindowController::sharedController());
    controller.showWindow();
    QWidget* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The title is fixed, while the version comes from the main bundle. That version is first
    // checked not to be empty, or the comparison would accept a label without a number.
    EXPECT_EQ(controller.titleLabel()->text(), u"Tessavine X"_s);
    ASSERT_FALSE(MainBundle::shortVersionString().isEmpty());
    EXPECT_EQ(controller.versionLabel()->text(), u"Version "_s + MainBundle::shortVersionString())
        << "the version the home window shows";
    EXPECT_FALSE(controller.iconView()->pixmap().isNull());
    EXPECT_TRUE(Appearance::isDark(window->palette())) << "dark whatever the desktop's appearance";
    saveSchemeScreenshot(pictureOf(window), u"classic-about"_s);
    // Closing only hides the window: the controller keeps it, and the next call shows the same
    // object again.
    window->close();
    controller.showWindow();
    EXPECT_EQ(controller.window(), window) << "the same window again";
    window->close();
}

TEST_P(ClassicWindowsTest, CheckInPromptEndsWithOneWhicheverWayItIsLeft)
{
    const QString bundle = fakeBundle();
    struct Case
    {
        const char* name;
        std::optional<QString> stored;
        QString press; // a button's object name, or "close" for the close box
        // False for one case only, launching without a stored path: the prompt stays open and
        // reports no result.
        bool endsLoop;
        bool starts;
        QString notStarted; // the alert's message when the app could not be started
    };
    const Case cases[] = {
        {"launch a stored bundle", bundle, u"launch"_s, true, true, {}},
        {"launch without a stored path", std::nullopt, u"launch"_s, false, false, {}},
        {"launch an empty path", QString(), u"launch"_s, true, false, u"The app could not be opened."_s},
        {"launch a relative path", u"Applications/Mail.app"_s, u"launch"_s, true, false,
         u"Mail could not be opened."_s},
        {"launch a bundle that is gone", TestEnvironment::home() + u"/Applications/Gone.app"_s, u"launch"_s,
         true, false, u"Gone could not be opened."_s},
        {"continue", bundle, u"continueToOrvanel"_s, true, false, {}},
        {"the close box", bundle, u"close"_s, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one set of user defaults, so a case without a path has to remove what
        // the one before it stored.
        if (c.stored)
            UserDefaults::standard().setString(CheckInKey, *c.stored);
        else
            UserDefaults::standard().removeObject(CheckInKey);
        ToolRecorder tools;
        // Gives the app's executable a prepared result, so that a launch shows up in the list of
        // calls.
        tools.fake(bundle + u"/Contents/MacOS/Mail"_s, ToolResult{true, 0, {}, {}});
        AlertRecorder alerts;
        VKCheckInViewController prompt;
        // A value the prompt does not return in this test. If it is still there afterwards, the
        // finished signal was not sent.
        int code = -1;
        QObject::connect(&prompt, &QDialog::finished, [&code](int result) { code = result; });
        // Opens without blocking, so the test can press a button on the next lines. Running the
        // prompt modally would hold it here.
        prompt.open();
        // The close box takes a different route through the dialog from the buttons. It must still
        // end with the same response code and not with the usual value for a rejected dialog.
        if (c.press == u"close"_s)
            prompt.close();
        else
            button(&prompt, c.press)->click();

        EXPECT_EQ(prompt.isVisible(), !c.endsLoop);
        EXPECT_EQ(code, c.endsLoop ? VKCheckInViewController::ResponseCode : -1);
        // Looks for the app's executable among all recorded calls, so other tools may run without
        // upsetting the check.
        bool started = false;
        for (const ToolRunner::Call& call : tools.calls())
            started = started || call.program == bundle + u"/Contents/MacOS/Mail"_s;
        EXPECT_EQ(started, c.starts);
        if (c.notStarted.isEmpty()) {
            EXPECT_TRUE(alerts.alerts().isEmpty());
        } else {
            ASSERT_EQ(alerts.alerts().size(), 1);
            EXPECT_EQ(alerts.alerts().first().messageText, c.notStarted);
            EXPECT_FALSE(alerts.alerts().first().informativeText.isEmpty()) << "and why";
        }
        // Closes a prompt that a case left open. It may send the finished signal once more, but
        // the code is no longer read by then.
        prompt.done(0);
    }
}

TEST_P(ClassicWindowsTest, CheckInPromptRunsModallyFromItsEntryPoint)
{
    // The path goes up from the bundle and back into it. It leads to the same app, and the text
    // must still name it simply as Mail.
    UserDefaults::standard().setString(CheckInKey, fakeBundle() + u"/../Mail.app"_s);
    QString shownText;
    // Queued before the modal call, because that call does not return until the prompt is left.
    // The timer fires inside the prompt's own event loop, takes the picture and presses the button
    // that lets the test go on.
    QTimer::singleShot(0, [this, &shownText] {
        auto* prompt = qobject_cast<VKCheckInViewController*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        // The text is copied out now, since the prompt and its labels are gone once the modal call
        // returns.
        shownText = prompt->findChild<QLabel*>(u"detail"_s)->text();
        saveSchemeScreenshot(pictureOf(prompt), u"classic-check-in"_s);
        button(prompt, u"continueToOrvanel"_s)->click();
    });
    EXPECT_EQ(VKCheckInViewController::runModal(), 1);
    EXPECT_EQ(shownText, u"Open Mail now, or continue to Tessavine X."_s);
}

TEST_P(ClassicWindowsTest, CompatibilityWindowShowsTheSharedNoticeAndItsCloseButtonEndsTheDelegatesLoop)
{
    // Installing the classic windows changes a table shared by the program. This copy is taken
    // first so that the last line can put the earlier entries back.
    ShellEntryPoints previous = ShellEntryPoints::shared();
    ClassicEntryPoints::install(ShellEntryPoints::shared());
    VKAppDelegate delegate;
    QString notice;
    // As with the prompt above, this runs while the call below is blocked. The window can be asked
    // for only during that time, and its close button is what ends the loop.
    QTimer::singleShot(0, [&] {
        QWidget* window = delegate.cw();
        ASSERT_NE(window, nullptr);
        notice = window->findChild<QLabel*>(u"notice"_s)->text();
        saveSchemeScreenshot(pictureOf(window), u"classic-compatibility"_s);
        button(window, u"close"_s)->click();
    });
    delegate.showGoogleCompatibilityInfo();
    EXPECT_EQ(notice, BrowserKinds::extensionNotice());
    // The window may need further turns of the event loop before the delegate lets go of it, so
    // the test waits for that and does not check at once.
    ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return delegate.cw() == nullptr; }));
    // The controller is still available from the delegate after its window has gone, and its type
    // proves that the classic version was used.
    EXPECT_NE(qobject_cast<VKGoogleCompatibilityInfo*>(delegate.googleCompatibilityInfo()), nullptr);
    ShellEntryPoints::shared() = previous;
}

// Pictures of the update sheets and the offer, as the application shows them.

// On the active window when there is one, else application-modal on its own.
QMessageBox* openSheet(QWidget& window)
{
    // Boxes attached to the window come first, then those that stand alone. A box may occur in
    // both lists; that does no harm, as the first visible one is returned.
    QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(topLevel))
            boxes << box;
    }
    for (auto* box : boxes) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

TEST_P(ClassicWindowsTest, UpdateSheetsAndTheOfferAsShown)
{
    // Shows alerts and sheets as real message boxes, which the pictures need.
    WidgetPresenters::install();
    QWidget window;
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    // Asking for activation is only a request to the window system. This makes the window the
    // active one for Qt at once, so the sheet attaches to it.
    QApplication::setActiveWindow(&window);

    {
        // The background run: at start, mid-way and with a failure text.
        VKAppDelegate delegate;
        delegate.autoUpdateStarted(3);
        QCoreApplication::processEvents();
        // The same box is pictured three times: progress and failure change the open sheet and do
        // not open another.
        QMessageBox* sheet = openSheet(window);
        ASSERT_NE(sheet, nullptr);
        saveSchemeScreenshot(pictureOf(sheet), u"auto-update-sheet-start"_s);
        delegate.autoUpdateProgress(2, 3, u"Mail Box.app"_s);
        QCoreApplication::processEvents();
        saveSchemeScreenshot(pictureOf(sheet), u"auto-update-sheet-midway"_s);
        delegate.autoUpdateFailed(u"Mail Box.app"_s, u"Update failed"_s);
        QCoreApplication::processEvents();
        saveSchemeScreenshot(pictureOf(sheet), u"auto-update-sheet-failure"_s);
        // The plain pointer would be left dangling once the run has ended, so a guarded one is
        // used to see that the box was freed.
        QPointer<QMessageBox> gone = sheet;
        delegate.autoUpdateCompleted(0, 3);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull());
    }
    {
        // "Update Apps…": mid-way through the first of two rebuilds, and with a failure.
        VKAppDelegate delegate;
        // No pause between the steps, so the run ends as soon as the rebuilds do.
        delegate.setUpdatePause(std::chrono::milliseconds(0));
        std::promise<void> release;
        // Holds the rebuilds back until the picture is taken. It is a shared future because the
        // function that captures it must be copyable and waits once for each of the two apps.
        // After the release the second wait returns immediately.
        std::shared_future<void> released = release.get_future().share();
        delegate.setAppRebuilder([released](const QString&) {
            released.wait();
            // Both rebuilds report failure, which is why the closing message counts 0 out of 2.
            return false;
        });
        delegate.performAppUpdates({
            QVariantMap{{u"path"_s, u"/apps/Mail Box.app"_s},
                        {u"name"_s, u"Mail Box.app"_s},
                        {u"needsUpdate"_s, true}},
            QVariantMap{
                {u"path"_s, u"/apps/Notes.app"_s}, {u"name"_s, u"Notes.app"_s}, {u"needsUpdate"_s, true}},
        });
        QMessageBox* sheet = openSheet(window);
        ASSERT_NE(sheet, nullptr);
        saveSchemeScreenshot(pictureOf(sheet), u"update-all-sheet-midway"_s);
        QString result;
        // Installed after the picture and before the release. The closing alert would otherwise
        // open as a real box and wait for a person; this keeps its text and answers with the first
        // button.
        Alert::setPresenter({[&result](const Alert& alert) {
                                 result = alert.informativeText;
                                 return Alert::FirstButtonReturn;
                             },
                             {}});
        release.set_value();
        // The rebuilds finish outside this function, so events are processed until the closing
        // alert has delivered its text.
        ASSERT_TRUE(TestEnvironment::processEventsUntil([&] { return !result.isEmpty(); }));
        EXPECT_EQ(result, u"Successfully updated 0 out of 2 app(s)."_s);
        // The offer below is looked up as a real message box, so the recording function has to
        // give way first.
        WidgetPresenters::install();
    }
    {
        // The offer, as a modal alert.
        TestEnvironment::writeFile(TestEnvironment::home() + u"/Applications/Mail.app/Contents/Info.plist"_s,
                                   {});
        Plist::writeXml(TestEnvironment::home() + u"/Applications/Mail.app/Contents/Info.plist"_s,
                        QVariantMap{{u"CFBundleIdentifier"_s, u"com.Quenzel.TessavineMail"_s}});
        VKAppDelegate delegate;
        // Set up before the blocking call, like the other modal windows here. Pressing the last
        // button closes the offer and lets the delegate return.
        QTimer::singleShot(0, [this] {
            auto* offer = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(offer, nullptr);
            saveSchemeScreenshot(pictureOf(offer), u"automatic-updates-offer"_s);
            offer->buttons().constLast()->click();
        });
        delegate.showAutomaticUpdatesPromptIfNeeded();
        // The flag is stored once the offer has been answered, so the delegate can tell later that
        // it was already made.
        EXPECT_TRUE(UserDefaults::standard().boolForKey(u"hasSeenAutomaticUpdatesPrompt"_s));
    }
}

// Creates the tests for the appearances, as in the gallery; the names of the saved pictures carry
// the scheme.
INSTANTIATE_APPEARANCE_TEST_SUITE_P(ClassicWindowsTest);

} // namespace
