/*
 * Checks the passing message that one shared controller shows over a parent window, and the
 * frameless window that carries it. Time is moved by hand: ManualTimers advances the display timer
 * and finish() takes an animation to its end, so no test waits. A message fills the labels and
 * picture, places the window, fades it in and starts a timer, whose end starts the rise and fade
 * that hides the window. The controller is one object for the whole process, so its state passes
 * from test to test. The last two tests use a VKMessageWindow alone, for its content wrapping and
 * its dragging.
 */
#include "ClassicTestSupport.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/classic/ClassicImageView.h"
#include "ui/classic/VKMessageDisplayWindowController.h"
#include "ui/classic/VKMessageWindow.h"

#include "ui/kit/GlowingLogo.h"

#include "platform/core/OneShotTimer.h"

#include <QLabel>
#include <QParallelAnimationGroup>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Controller = VKMessageDisplayWindowController;

// Setting the current time to the total duration applies the end values, and Qt then stops the
// running animation and reports it finished. An animation that is not running is left alone, since
// setting its time would still write its values to the window.
void finish(QAbstractAnimation* animation)
{
    if (animation->state() == QAbstractAnimation::Running)
        animation->setCurrentTime(animation->totalDuration());
}

class MessageWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_parent.setGeometry(100, 100, 400, 300);
        m_parent.show();
    }

    // Declared before m_parent, so at the end of a test the parent and a message window attached
    // to it are destroyed while the timers still exist.
    ManualTimers m_timers;
    QWidget m_parent;
};

TEST_F(MessageWindowsTest, AMessageFadesInOverTheParentStaysThreeSecondsThenRisesAndFades)
{
    Controller* controller = Controller::shared();
    EXPECT_EQ(controller, Controller::shared());
    const Image picture(solidImage(32, 32, Qt::green));
    controller->messageWithTitle(u"Apps Updated"_s, u"2 apps were rebuilt."_s, picture, &m_parent);

    VKMessageWindow* window = controller->window();
    EXPECT_TRUE(window->isVisible());
    // Within the parent inset by 50 and 100, centred there.
    const QRect area(150, 200, 300, 100);
    // The parent lies at 100,100 and measures 400 by 300. Taking 50 off the left and right and 100
    // off the top and bottom leaves 300 by 100 at 150,200.
    const QRect shown = window->geometry();
    EXPECT_TRUE(area.contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_EQ(shown.center(), area.center());
    EXPECT_EQ(window->parentWidget(), &m_parent) << "attached to the parent's window";
    EXPECT_EQ(controller->titleLabel()->text(), u"Apps Updated"_s);
    EXPECT_EQ(controller->messageLabel()->text(), u"2 apps were rebuilt."_s);
    EXPECT_EQ(controller->imageView()->image(), picture);
    EXPECT_EQ(controller->titleLabel()->textFormat(), Qt::PlainText);
    // The fade has started but no time has passed, so the window is visible and still fully
    // transparent.
    EXPECT_EQ(window->windowOpacity(), 0.0);
    EXPECT_EQ(controller->fadeInAnimation()->duration(), 250);
    finish(controller->fadeInAnimation());
    EXPECT_EQ(window->windowOpacity(), 1.0);

    // 2999 ms must leave the message in place and one more must start the dismissal, which pins
    // the display time at exactly 3000. Finishing the fade by hand did not move these timers.
    m_timers.advance(std::chrono::milliseconds(2999));
    EXPECT_NE(controller->dismissAnimation()->state(), QAbstractAnimation::Running);
    m_timers.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(controller->dismissAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(controller->dismissAnimation()->totalDuration(), 2000);
    // Half of the 2000 ms lifts the window by half of its 300 pixels.
    controller->dismissAnimation()->setCurrentTime(1000);
    EXPECT_EQ(window->geometry(), shown.translated(0, -150)) << "halfway up";
    finish(controller->dismissAnimation());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowOpacity(), 0.0);
    EXPECT_EQ(window->geometry(), shown.translated(0, -300));
}

// Over a large page the message is the size of a message, not a panel over the whole page.
TEST_F(MessageWindowsTest, AMessageIsMessageSizedOverALargePage)
{
    m_parent.setGeometry(100, 100, 1040, 560);
    Controller* controller = Controller::shared();
    controller->messageWithTitle(u"Apps Created"_s, u"3 apps were made."_s, Image(), &m_parent);
    const QRect shown = controller->window()->geometry();
    // The same insets on 1040 by 560 leave an area of 940 by 360, far larger than a message needs,
    // so the window must take its size from the content.
    const QRect area = Controller::messageFrame(QRect(100, 100, 1040, 560));
    EXPECT_TRUE(area.contains(shown));
    EXPECT_EQ(shown.center(), area.center());
    EXPECT_LT(shown.width(), 500);
    EXPECT_LT(shown.height(), 160);
    EXPECT_GE(shown.width(), Controller::MinimumWidth);
    EXPECT_GE(shown.height(), Controller::ImageSide);

    struct Case
    {
        QSize content;
        QSize expected;
    };
    // The content size is held between a minimum and the area: 100 by 20 grows to the minimum, 320
    // by 80 is kept, and 2000 by 900 is cut to 940 by 360.
    const Case cases[] = {
        {{100, 20}, {Controller::MinimumWidth, Controller::ImageSide}},
        {{320, 80}, {320, 80}},
        {{2000, 900}, {940, 360}},
    };
    for (const Case& c : cases) {
        const QRect frame = Controller::messageWindowFrame(area, c.content);
        EXPECT_EQ(frame.size(), c.expected);
        EXPECT_EQ(frame.center(), area.center());
    }
}

TEST_F(MessageWindowsTest, WithoutAPictureTheProductLogoShows)
{
    Controller* controller = Controller::shared();
    controller->messageWithTitle(u"Title"_s, u"Text"_s, Image(), &m_parent);
    const QImage shown = controller->imageView()->image().largestRepresentation();
    // The logo is drawn again at the width that was shown, so the comparison does not depend on
    // which size the controller picked.
    EXPECT_EQ(shown, GlowingLogo::logoImage(shown.width()));
}

TEST_F(MessageWindowsTest, ASecondMessageGetsItsFullTime)
{
    Controller* controller = Controller::shared();
    controller->messageWithTitle(u"First"_s, {}, Image(), &m_parent);
    m_timers.advance(std::chrono::milliseconds(2000));
    controller->messageWithTitle(u"Second"_s, {}, Image(), &m_parent);
    finish(controller->fadeInAnimation());
    // Now 3000 ms have passed since the first message but just 1000 since the second. The next
    // 2000 complete the second one's own three seconds.
    m_timers.advance(std::chrono::milliseconds(1000));
    EXPECT_NE(controller->dismissAnimation()->state(), QAbstractAnimation::Running)
        << "the first message's timer does not take the second one away";
    EXPECT_TRUE(controller->window()->isVisible());
    m_timers.advance(std::chrono::milliseconds(2000));
    ASSERT_EQ(controller->dismissAnimation()->state(), QAbstractAnimation::Running);
    finish(controller->dismissAnimation());
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(controller->titleLabel()->text(), u"Second"_s);
}

TEST_F(MessageWindowsTest, WithoutAParentNothingShowsButTheTimerStillRuns)
{
    Controller* controller = Controller::shared();
    controller->messageWithTitle(u"Alone"_s, {}, Image(), nullptr);
    EXPECT_FALSE(controller->window()->isVisible());
    // With no parent the window stays hidden, yet the timer and the dismissal run their usual
    // course and must end without showing it.
    EXPECT_EQ(m_timers.pendingCount(), 1);
    m_timers.advance(Controller::DisplayTime);
    EXPECT_EQ(controller->dismissAnimation()->state(), QAbstractAnimation::Running);
    finish(controller->dismissAnimation());
    EXPECT_FALSE(controller->window()->isVisible());
}

TEST_F(MessageWindowsTest, TheMessageWindowOutlivesAClosedParentWindow)
{
    Controller* controller = Controller::shared();
    {
        QWidget shortLived;
        shortLived.setGeometry(0, 0, 400, 300);
        shortLived.show();
        // The message window is a child of shortLived, so leaving this block deletes it while the
        // display timer is still pending.
        controller->messageWithTitle(u"Gone"_s, {}, Image(), &shortLived);
    }
    m_timers.advance(Controller::DisplayTime); // the window went with its parent
    finish(controller->dismissAnimation());
    // The next message must get a usable window again although the last one was deleted by its
    // parent.
    controller->messageWithTitle(u"Again"_s, {}, Image(), &m_parent);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->titleLabel()->text(), u"Again"_s);
}

TEST_F(MessageWindowsTest, AMessageWindowIsFramelessAndWrapsItsContent)
{
    // The flags ask for a title bar and a close button; the window must come out frameless all the
    // same.
    VKMessageWindow window(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window.canBecomeKeyWindow());
    EXPECT_TRUE(window.canBecomeMainWindow());
    EXPECT_NE(window.focusPolicy(), Qt::NoFocus);

    window.resize(240, 120);
    auto* content = new QLabel(u"Saved"_s);
    // The view is put inside a container, which becomes its parent and so its owner. contentView()
    // returns the container and wrappedView() the label.
    window.setContentView(content);
    QWidget* container = window.contentView();
    ASSERT_NE(container, nullptr);
    EXPECT_NE(container, content);
    EXPECT_EQ(content->parentWidget(), container);
    EXPECT_EQ(window.wrappedView(), content);
    window.show();
    EXPECT_EQ(container->geometry(), QRect(0, 0, 240, 120));
    EXPECT_EQ(content->geometry(), QRect(0, 0, 240, 120));
    window.resize(300, 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(content->geometry(), QRect(0, 0, 300, 150)) << "the content follows the container";

    // The panel: half-transparent black, rounded by 8.
    const QImage drawn = renderedImage(&window);
    EXPECT_TRUE(colorsNear(drawn.pixelColor(150, 75), QColor::fromRgbF(0, 0, 0, 0.5f), 3));
    // A bound on the alpha, not an exact zero, leaves room for smoothing along the rounded edge.
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha() < 64, true) << "rounded corner";
}

TEST_F(MessageWindowsTest, AMessageWindowMovesByItsBackground)
{
    VKMessageWindow window;
    window.setGeometry(200, 200, 100, 60);
    window.show();
    const QPoint start = window.pos();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(start + QPoint(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    // A move names no button of its own and reports the held left button in the button state.
    // Going from 10,10 to 30,25 must shift the window by 20,15.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), QPointF(start + QPoint(30, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    EXPECT_EQ(window.pos(), start + QPoint(20, 15));
}

} // namespace
