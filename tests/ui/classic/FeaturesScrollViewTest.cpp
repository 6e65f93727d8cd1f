/*
 * Drives a paged horizontal scroller through its public calls, its Back and Next buttons and
 * synthetic wheel events, then checks page, offset, dots and button visibility. The fixture wires
 * the buttons' clicks to the scroller, which in turn shows or hides the buttons. Page changes run
 * as an animation, so the tests call finishMove() before they read a settled state. Settled
 * offsets are multiples of the 400 page width, from 0 for page 0 to 1600 for page 4.
 */
#include "ClassicTestSupport.h"

#include "ui/classic/PCFeaturesScrollView.h"
#include "ui/classic/PCPageControlView.h"

#include "platform/core/OneShotTimer.h"

#include <QApplication>
#include <QPushButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A scroller 400 wide over five pages (2000), with its dots and buttons.
class FeaturesScrollViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_window.resize(400, 260);
        m_scroller = new PCFeaturesScrollView(&m_window);
        m_scroller->setGeometry(0, 0, 400, 200);
        m_dots = new PCPageControlView(&m_window);
        m_back = new QPushButton(u"Back"_s, &m_window);
        m_next = new QPushButton(u"Next"_s, &m_window);
        // Both buttons start hidden, so one that is visible later was shown by the scroller.
        m_back->hide();
        m_next->hide();
        m_scroller->setPageControl(m_dots);
        m_scroller->setBackBtn(m_back);
        m_scroller->setNextBtn(m_next);
        QObject::connect(m_back, &QPushButton::clicked, m_scroller, &PCFeaturesScrollView::prevPage);
        QObject::connect(m_next, &QPushButton::clicked, m_scroller, &PCFeaturesScrollView::nextPage);
        auto* document = new QWidget;
        document->resize(2000, 200);
        // Set last, with dots and buttons already attached: Next must be visible afterwards
        // without a call to updateNav().
        m_scroller->setDocumentView(document);
        m_window.show();
        finishMove();
    }

    // Jumps a running move to its end, so the tests need not wait for the event loop. With no move
    // running it does nothing, so it may follow a call that started none.
    void finishMove()
    {
        QVariantAnimation* move = m_scroller->scrollAnimation();
        if (move->state() == QAbstractAnimation::Running)
            move->setCurrentTime(move->duration());
    }

    // A wheel turned over the pages: the viewport gets it first.
    bool wheel(QPointF delta, Qt::ScrollPhase phase = Qt::ScrollUpdate)
    {
        // The distance travels as the pixel delta and the angle delta stays null, so offsets can
        // be checked to the pixel.
        QWheelEvent event(QPointF(10, 10), m_scroller->mapToGlobal(QPointF(10, 10)), delta.toPoint(),
                          QPoint(), Qt::NoButton, Qt::NoModifier, phase, false);
        // Qt events start out accepted; clearing the flag first makes the result tell whether a
        // handler took this one.
        event.ignore();
        QApplication::sendEvent(m_scroller->viewport(), &event);
        return event.isAccepted();
    }

    // Parent of the widgets below, which it deletes when the fixture goes.
    QWidget m_window;
    PCFeaturesScrollView* m_scroller = nullptr;
    PCPageControlView* m_dots = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
};

TEST_F(FeaturesScrollViewTest, AnEndedLiveScrollSettlesOnTheNearestPage)
{
    struct Case
    {
        float endedAt;
        int page;
        qreal settledAt;
    };
    // A half rounds up: 610 / 400 = 1.525 gives page 2, 590 / 400 = 1.475 gives 1, 199 gives 0 and
    // exactly 200 gives 1. The cases share one scroller, so Back must also disappear again when
    // 199 returns it to page 0.
    for (const Case& c : {Case{610, 2, 800}, Case{590, 1, 400}, Case{199, 0, 0}, Case{200, 1, 400}}) {
        m_scroller->scrollToXPositionWithoutAnimate(c.endedAt);
        m_scroller->scrollDidEnd();
        finishMove();
        EXPECT_EQ(m_scroller->currentPage(), c.page) << c.endedAt;
        EXPECT_EQ(m_scroller->visibleX(), c.settledAt) << c.endedAt;
        EXPECT_EQ(m_dots->currentPage(), c.page);
        EXPECT_EQ(m_back->isVisibleTo(&m_window), c.page > 0);
    }
}

TEST_F(FeaturesScrollViewTest, TheButtonsPageThroughAndStopAtTheEnds)
{
    EXPECT_TRUE(m_next->isVisibleTo(&m_window)) << "a document wider than the scroller";
    m_scroller->updateNav();
    EXPECT_FALSE(m_back->isVisibleTo(&m_window)) << "page 0";

    m_next->click();
    finishMove();
    EXPECT_EQ(m_scroller->currentPage(), 1);
    EXPECT_EQ(m_scroller->visibleX(), 400);
    EXPECT_TRUE(m_back->isVisibleTo(&m_window));

    for (int i = 0; i < 3; ++i) {
        m_next->click();
        finishMove();
    }
    EXPECT_EQ(m_scroller->currentPage(), 4);
    EXPECT_EQ(m_scroller->visibleX(), 1600);
    EXPECT_FALSE(m_next->isVisibleTo(&m_window)) << "the last page";

    m_scroller->nextPage(); // target 2000 is not inside a 2000 document
    finishMove();
    EXPECT_EQ(m_scroller->currentPage(), 4);
    EXPECT_EQ(m_scroller->visibleX(), 1600);
    EXPECT_FALSE(m_next->isVisibleTo(&m_window));
    EXPECT_EQ(m_dots->currentPage(), 4);

    m_back->click();
    finishMove();
    EXPECT_EQ(m_scroller->currentPage(), 3);
    EXPECT_EQ(m_scroller->visibleX(), 1200);
    EXPECT_TRUE(m_next->isVisibleTo(&m_window));
    // One step more than the three pages before page 3, with no move finished in between; the
    // scroller must still stop at 0.
    for (int i = 0; i < 4; ++i)
        m_scroller->prevPage();
    finishMove();
    EXPECT_EQ(m_scroller->currentPage(), 0);
    EXPECT_EQ(m_scroller->visibleX(), 0);
    EXPECT_FALSE(m_back->isVisibleTo(&m_window));
}

TEST_F(FeaturesScrollViewTest, MostlyVerticalWheelsGoOnAndSidewaysOnesMoveThePages)
{
    // Starts one page in, so there is room to move both ways.
    m_scroller->scrollToXPositionWithoutAnimate(400);
    EXPECT_FALSE(wheel({1, 5})) << "passed on to the parent";
    EXPECT_EQ(m_scroller->visibleX(), 400);
    EXPECT_FALSE(m_scroller->scrollStarted());

    // A positive x delta moves towards the start: 400 - 5 = 395. The recorded origin is the offset
    // before this first live step.
    EXPECT_TRUE(wheel({5, 1}));
    EXPECT_EQ(m_scroller->visibleX(), 395);
    EXPECT_TRUE(m_scroller->scrollStarted());
    EXPECT_EQ(m_scroller->lastOrigin(), 400);
    EXPECT_TRUE(m_scroller->isScrollDirectionLeft());
    EXPECT_TRUE(wheel({-150, 0}));
    EXPECT_EQ(m_scroller->visibleX(), 545);
    EXPECT_FALSE(m_scroller->isScrollDirectionLeft());

    // The ending event's own delta still counts: 545 + 20 = 565, and 565 / 400 = 1.41 rounds to
    // page 1.
    EXPECT_TRUE(wheel({-20, 0}, Qt::ScrollEnd));
    finishMove();
    EXPECT_TRUE(m_scroller->scrollEnded());
    EXPECT_EQ(m_scroller->currentPage(), 1) << "565 is nearest to page 1";
    EXPECT_EQ(m_scroller->visibleX(), 400);
}

TEST_F(FeaturesScrollViewTest, AQuietPauseEndsTheLiveScrollOfThisScrollerOnly)
{
    ManualTimers timers;
    // A local with a parent: it is destroyed at the end of the test, before m_window, and so
    // leaves the window's children in time.
    PCFeaturesScrollView other(&m_window);
    other.setGeometry(0, 0, 400, 200);
    auto* document = new QWidget;
    document->resize(2000, 200);
    other.setDocumentView(document);

    m_scroller->scrollToXPositionWithoutAnimate(600);
    other.scrollToXPositionWithoutAnimate(600);
    EXPECT_TRUE(wheel({-20, 0}));
    // One millisecond short of the pause must not end the scroll, and the next one must. The wheel
    // left the offset at 620, and 620 / 400 = 1.55 settles on page 2.
    timers.advance(PCFeaturesScrollView::LiveScrollQuietPause - std::chrono::milliseconds(1));
    EXPECT_FALSE(m_scroller->scrollEnded());
    timers.advance(std::chrono::milliseconds(1));
    finishMove();
    EXPECT_TRUE(m_scroller->scrollEnded());
    EXPECT_EQ(m_scroller->visibleX(), 800);
    EXPECT_FALSE(other.scrollEnded()) << "another scroller's end is not this one's";
    EXPECT_EQ(other.visibleX(), 600);
    // Placing a scroller without animation leaves its page number alone, so it is still 0 at
    // offset 600.
    EXPECT_EQ(other.currentPage(), 0);
}

} // namespace
