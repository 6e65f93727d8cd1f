/*
 * Opens wizard windows as the application does and checks their limits, their closing and their
 * remembered frame. Windows are found among the top-level widgets by object name, and showWizard
 * tells the new one by comparing the lists before and after the call. Every test starts from a
 * reset home and closes its windows at the end. Frame saving waits on a clock that the test moves
 * by hand.
 */
#include "WizardViewsTestSupport.h"

#include "ui/wizard/views/AppCreationWizardHostingController.h"
#include "ui/wizard/views/AppCreationWizardManager.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/OneShotTimer.h"
#include "platform/gui/FrameAutosave.h"

#include <QPointer>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Hidden windows are left out, so one that is closed but not yet deleted no longer counts.
QList<QWidget*> wizardWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"AppCreationWizardWindow"_s && widget->isVisible())
            windows.append(widget);
    return windows;
}

class WizardWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    // Closing works on a list taken beforehand, so it cannot disturb the loop. Deferred deletions
    // are delivered by hand, as no event loop runs between tests.
    void TearDown() override
    {
        for (QWidget* window : wizardWindows())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// The window the next showWizard opens.
    static QWidget* showWizard()
    {
        // Several wizards may be open at once, so the new window is the one absent from this list.
        // Without a new one the result is null, which callers assert against.
        const QList<QWidget*> before = wizardWindows();
        AppCreationWizardHostingController::showWizard();
        for (QWidget* window : wizardWindows())
            if (!before.contains(window))
                return window;
        return nullptr;
    }

    ManualTimers m_clock;
};

TEST_F(WizardWindowTest, EveryCallOpensItsOwnWindowWithItsOwnWizard)
{
    QWidget* first = showWizard();
    QWidget* second = showWizard();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    auto* firstWizard = first->findChild<AppCreationWizardView*>();
    auto* secondWizard = second->findChild<AppCreationWizardView*>();
    ASSERT_NE(firstWizard, nullptr);
    ASSERT_NE(secondWizard, nullptr);
    EXPECT_NE(&firstWizard->store(), &secondWizard->store());
    EXPECT_FALSE(firstWizard->store().isEditing()) << "a new app";

    for (QWidget* window : {first, second}) {
        EXPECT_EQ(window->windowTitle(), u"Create New App - Tessavine"_s);
        EXPECT_EQ(window->size(), QSize(920, 650));
        EXPECT_EQ(window->minimumSize(), QSize(800, 600));
        EXPECT_EQ(window->maximumSize(), QSize(1200, 800));
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    }
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred before the desktop adds its frame, so within the frame's margins.
    EXPECT_LE((first->frameGeometry().center() - available.center()).manhattanLength(), 4) << "centred";

    // The wizard's close button closes its own window, and its wizard and store with it.
    const QPointer<QWidget> closed(first);
    // A QPointer turns null when its object is destroyed. After the click below, first and
    // firstWizard must not be used; only these two pointers may be asked.
    const QPointer<AppCreationWizardStore> store(&firstWizard->store());
    click(firstWizard->headerBar()->closeButton());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(store.isNull());
    EXPECT_TRUE(second->isVisible());

    // "Done" posts for a presenter and leaves the window open.
    QStringList posted;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(u"CloseAppWizard"_s, &observer,
                                                    [&](const Notification& note) { posted << note.name; });
    // Set directly, so the primary button acts as "Done" without an app being created.
    secondWizard->store().setShowingSuccess(true);
    click(primaryButton(*secondWizard));
    EXPECT_EQ(posted, QStringList{u"CloseAppWizard"_s});
    EXPECT_TRUE(second->isVisible());

    AppCreationWizardManager manager; // kept; it does nothing
}

TEST_F(WizardWindowTest, TheSavedFrameWinsAndTheLimitsHold)
{
    // Within the limits of 800 by 600 and 1200 by 800, so it must come back unchanged.
    const QRect saved(40, 60, 1000, 700);
    FrameAutosave::saveFrame(u"TessavineWizardWindow"_s, saved);
    QWidget* window = showWizard();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), saved);

    // The user's changes are remembered for the next window, within the limits.
    window->setGeometry(QRect(10, 20, 1100, 750));
    // The frame is written only after a delay, so each turn handles window events and moves the
    // clock on by that delay until the new frame can be read back.
    EXPECT_TRUE(TestEnvironment::processEventsUntil([&] {
        m_clock.advance(FrameAutosave::SaveDelay);
        return FrameAutosave::savedFrame(u"TessavineWizardWindow"_s) == QRect(10, 20, 1100, 750);
    })) << "saved: "
        << FrameAutosave::savedFrame(u"TessavineWizardWindow"_s).value_or(QRect()).width();
    // The first window is still open in the same place; the next one takes the saved frame
    // exactly, with no offset.
    QWidget* next = showWizard();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->geometry(), QRect(10, 20, 1100, 750));

    // Sizes beyond the limits are clamped: 2000 by 2000 becomes 1200 by 800, and 100 by 100
    // becomes 800 by 600.
    window->resize(2000, 2000);
    EXPECT_EQ(window->size(), QSize(1200, 800));
    window->resize(100, 100);
    EXPECT_EQ(window->size(), QSize(800, 600));
}

} // namespace
