// Window placement: centring and the frame kept in the user defaults.

#include "TestEnvironment.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/FrameAutosave.h"
#include "ui/kit/WindowFrame.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests share one defaults key, the one for the name Test, so the home is reset before each of
// them.
class WindowFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(WindowFrameTest, CentresOnTheScreen)
{
    QWidget window;
    window.resize(400, 300);
    WindowFrame::center(&window);
    // geometry() leaves out the window frame, so it is the client area whose centre must match
    // that of the available screen area.
    EXPECT_EQ(window.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
}

// Brought forward, a window shows whatever state it was left in, except minimised.
TEST_F(WindowFrameTest, BringingForwardRestoresAMinimisedWindow)
{
    struct Case
    {
        const char* what;
        Qt::WindowStates left;
        Qt::WindowStates shown;
    };
    // The states are flags that can be combined, so bringing forward must clear the minimised bit
    // alone. Minimised with maximised must come back as maximised, not as normal.
    const Case cases[] = {
        {"minimised", Qt::WindowMinimized, Qt::WindowNoState},
        {"minimised from maximised", Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
        {"minimised from full screen", Qt::WindowMinimized | Qt::WindowFullScreen, Qt::WindowFullScreen},
        {"maximised", Qt::WindowMaximized, Qt::WindowMaximized},
        {"normal", Qt::WindowNoState, Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(400, 300);
        window.setWindowState(c.left);
        window.show();
        WindowFrame::bringForward(&window);
        EXPECT_TRUE(window.isVisible());
        // Whether the window became active is masked out, since only the way it is shown is
        // compared.
        EXPECT_EQ(window.windowState() & ~Qt::WindowActive, c.shown);
    }
}

struct SavedFrameCase
{
    const char* name;
    QVariant saved;
    bool applied;
};

TEST_F(WindowFrameTest, AppliesOnlyAUsableSavedFrame)
{
    const QRect original(10, 20, 300, 200);
    // A saved frame is a text of x, y, width and height, so "40 50 320 240" becomes QRect(40, 50,
    // 320, 240). An invalid QVariant stands for nothing saved.
    const SavedFrameCase cases[] = {
        {"a frame on the screen", u"40 50 320 240"_s, true},
        {"nothing saved", QVariant(), false},
        {"not four numbers", u"40 50 320"_s, false},
        {"words", u"a b c d"_s, false},
        {"no size", u"40 50 0 240"_s, false},
        {"off every screen", u"-90000 -90000 320 240"_s, false},
        {"not a text", 42, false},
    };
    for (const SavedFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so the key is cleared here. Otherwise the "nothing
        // saved" row would read the frame left by the row before.
        UserDefaults::standard().removeObject(FrameAutosave::defaultsKey(u"Test"_s));
        if (c.saved.isValid())
            UserDefaults::standard().setObject(FrameAutosave::defaultsKey(u"Test"_s), c.saved);
        QWidget window;
        // The geometry is set before the name, because naming the window applies the saved frame
        // at once. A refused frame must leave this geometry untouched.
        window.setGeometry(original);
        WindowFrame::setFrameAutosaveName(&window, u"Test"_s);
        EXPECT_EQ(window.geometry(), c.applied ? QRect(40, 50, 320, 240) : original);
    }
}

TEST_F(WindowFrameTest, SavesEveryMoveAndResizeOfAShownWindow)
{
    ManualTimers timers;
    QWidget window;
    window.setGeometry(10, 20, 300, 200);
    WindowFrame::setFrameAutosaveName(&window, u"Test"_s);
    window.show();
    window.setGeometry(60, 70, 310, 210);
    // The move and resize have to reach the window before the timers advance, since the save comes
    // only after SaveDelay.
    QCoreApplication::processEvents();
    timers.advance(FrameAutosave::SaveDelay);
    EXPECT_EQ(UserDefaults::standard().string(FrameAutosave::defaultsKey(u"Test"_s)), u"60 70 310 210"_s);
}

} // namespace
