/*
 * Checks the classic views mostly by drawing them into images and reading single pixels, with
 * direct checks of geometry, mouse events and ownership beside that. The filled, box and gradient
 * views are given their size and properties first, then `awakeFromNib()`, and are drawn last,
 * because that call is what puts the properties into effect. Colours are compared with a small
 * tolerance where a gradient or blending may shift them, and exactly where the fill is plain. An
 * alpha of 0 stands for a spot the view left unpainted.
 */
#include "ClassicTestSupport.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/classic/PCPageControlView.h"
#include "ui/classic/VKCenterGradientView.h"
#include "ui/classic/VKDisabledView.h"
#include "ui/classic/VKEditAppItemOverlayView.h"
#include "ui/classic/VKFilledView.h"
#include "ui/classic/VKGradientView.h"
#include "ui/classic/VKIconPlaceHolder.h"
#include "ui/classic/VKRoundedBox.h"
#include "ui/classic/VKSlideViewItem.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A reddish and a bluish colour, far enough apart that a tolerance of 6 cannot take one for the
// other.
const QColor A(250, 40, 40);
const QColor B(40, 40, 250);

class ClassicViewsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(ClassicViewsTest, PageDotsAreCentredAlongTheBottom)
{
    const QList<QRectF> dots = PCPageControlView::dotRects(QSizeF(100, 20), 5);
    ASSERT_EQ(dots.size(), 5);
    // Dots are 4 wide and 8 apart, and the middle one has its left edge at half the width: 50 + (i
    // - 2) * 8 gives 34 for the first and 66 for the last. The top is 20 - 4 = 16.
    const qreal xs[] = {34, 42, 50, 58, 66};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dots[i], QRectF(xs[i], 16, 4, 4)) << i;
    EXPECT_TRUE(PCPageControlView::dotRects(QSizeF(100, 20), 0).isEmpty());
    EXPECT_TRUE(PCPageControlView::dotRects(QSizeF(100, 20), -3).isEmpty());

    PCPageControlView control;
    control.resize(100, 20);
    control.setPages(5);
    control.setCurrentPage(2);
    const QImage drawn = renderedImage(&control);
    // Pages count from 0, so page 2 is the third dot, covering x 50 to 54; the pixel at 51 lies in
    // it. The one at 35 lies in the first dot, which is drawn at about 0.3 opacity.
    EXPECT_TRUE(colorsNear(drawn.pixelColor(51, 17), PCPageControlView::dotColor(true), 4));
    EXPECT_NEAR(drawn.pixelColor(35, 17).alphaF(), 0.3, 0.03);
    // The current page is still 2 here, yet with no pages no dot is drawn for it.
    control.setPages(0);
    EXPECT_EQ(renderedImage(&control).pixelColor(51, 17).alpha(), 0);
}

TEST_F(ClassicViewsTest, GradientsRunFromTheSecondColourToTheFirst)
{
    VKGradientView plain;
    VKCenterGradientView centred;
    // Both views get identical settings, so the differences below come from the centred class
    // alone: it reaches the first colour in the middle and returns to the second at the far edge.
    for (VKGradientView* view : {&plain, static_cast<VKGradientView*>(&centred)}) {
        view->resize(100, 60);
        view->setGradientColor1(A);
        view->setGradientColor2(B);
        view->setIsHorizontal(true);
        view->awakeFromNib();
    }
    const QImage across = renderedImage(&plain);
    EXPECT_TRUE(colorsNear(across.pixelColor(0, 30), B, 6));
    EXPECT_TRUE(colorsNear(across.pixelColor(99, 30), A, 6));
    const QImage centre = renderedImage(&centred);
    EXPECT_TRUE(colorsNear(centre.pixelColor(0, 30), B, 6));
    EXPECT_TRUE(colorsNear(centre.pixelColor(50, 30), A, 6));
    EXPECT_TRUE(colorsNear(centre.pixelColor(99, 30), B, 6));
    EXPECT_EQ(centred.installedGradient()->stops, (QGradientStops{{0, B}, {0.5, A}, {1, B}}));

    // Left without `setIsHorizontal()`, which gives a vertical gradient. It starts at y 0 with the
    // second colour, and that shows at the bottom row, so the gradient's y counts upwards, unlike
    // image rows.
    VKGradientView upright;
    upright.resize(60, 100);
    upright.setGradientColor1(A);
    upright.setGradientColor2(B);
    upright.awakeFromNib();
    const QImage vertical = renderedImage(&upright);
    EXPECT_TRUE(colorsNear(vertical.pixelColor(30, 99), B, 6)) << "the second colour at the bottom";
    EXPECT_TRUE(colorsNear(vertical.pixelColor(30, 0), A, 6));
    EXPECT_EQ(upright.installedGradient()->startPoint, QPointF(0.5, 0));

    VKGradientView missing;
    missing.resize(10, 10);
    missing.setGradientColor1(A);
    missing.awakeFromNib();
    EXPECT_FALSE(missing.installedGradient().has_value()) << "one colour: no gradient";
}

TEST_F(ClassicViewsTest, PanelsTakeTheirPropertiesWhenLoaded)
{
    VKFilledView filled;
    filled.resize(40, 40);
    filled.setBackgroundColor(A);
    filled.setCornerRadius(10);
    EXPECT_EQ(renderedImage(&filled).pixelColor(20, 20).alpha(), 0) << "not loaded yet";
    filled.awakeFromNib();
    EXPECT_EQ(renderedImage(&filled).pixelColor(20, 20), A);
    EXPECT_EQ(renderedImage(&filled).pixelColor(0, 0).alpha(), 0);
    // Properties are taken over at `awakeFromNib()`, so the old colour stays until that is called
    // again.
    filled.setBackgroundColor(B);
    EXPECT_EQ(renderedImage(&filled).pixelColor(20, 20), A) << "later changes wait for a new load";

    VKRoundedBox box;
    // No corner radius is set, yet the corner pixel must be clear: the box rounds itself.
    box.resize(40, 40);
    box.setBackgroundColor(B);
    box.awakeFromNib();
    EXPECT_EQ(renderedImage(&box).pixelColor(20, 20), B);
    EXPECT_EQ(renderedImage(&box).pixelColor(0, 0).alpha(), 0);

    // Draws without `awakeFromNib()`. The pixel at (1, 1) is about 26 from the corner circle's
    // centre at (20, 20), beyond the radius of 20, so it is clear.
    VKEditAppItemOverlayView overlay;
    overlay.resize(80, 80);
    EXPECT_TRUE(
        colorsNear(renderedImage(&overlay).pixelColor(40, 40), VKEditAppItemOverlayView::fillColor(), 2));
    EXPECT_EQ(renderedImage(&overlay).pixelColor(1, 1).alpha(), 0) << "corners rounded by 20";
}

TEST_F(ClassicViewsTest, ClicksStopAtDisabledAndGradientViews)
{
    QWidget parent;
    parent.resize(100, 100);
    auto* cover = new VKDisabledView(&parent);
    auto* gradient = new VKGradientView(&parent);
    cover->setGeometry(0, 0, 50, 100);
    gradient->setGeometry(50, 0, 50, 100);
    parent.show();
    cover->awakeFromNib();
    EXPECT_EQ(cover->trackingArea(), QRect(0, 0, 50, 100));
    cover->resize(60, 100);
    EXPECT_EQ(cover->trackingArea(), QRect(0, 0, 60, 100)) << "the area follows the bounds";

    for (QWidget* view : {static_cast<QWidget*>(cover), static_cast<QWidget*>(gradient)}) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // A new event starts out accepted; clearing that first means the check passes only if
            // handling the event accepted it.
            click.ignore();
            QApplication::sendEvent(view, &click);
            EXPECT_TRUE(click.isAccepted()) << view->metaObject()->className();
        }
    }
}

TEST_F(ClassicViewsTest, IconPlaceHolderDrawsItsFrameAndLetsClicksThrough)
{
    QWidget parent;
    parent.resize(100, 100);
    auto* below = new QPushButton(&parent);
    below->setGeometry(0, 0, 76, 76);
    // Created after the button, so it lies above it; `childAt()` can find the button only if the
    // frame is transparent to the mouse.
    auto* frame = new VKIconPlaceHolder(&parent);
    parent.show();
    EXPECT_EQ(frame->size(), QSize(76, 76));
    const QImage drawn = frame->grab().toImage();
    EXPECT_FALSE(frame->addlayer().isNull());
    // The pixmap's size is in device pixels, so it is divided by the ratio: at a ratio of 2, 152
    // becomes 76.
    EXPECT_EQ(frame->addlayer().size() / frame->addlayer().devicePixelRatio(), QSize(76, 76));
    EXPECT_GT(qAlpha(drawn.pixel(drawn.width() / 2, 1)), 0) << "the frame's top edge";
    EXPECT_EQ(parent.childAt(10, 10), below) << "a click goes to what lies below";
}

TEST_F(ClassicViewsTest, ASlideItemShowsExactlyTheViewItIsGiven)
{
    VKSlideViewItem item;
    // A QPointer, to see the label's destruction after the item has replaced it.
    QPointer<QLabel> first = new QLabel(u"first"_s);
    auto* second = new QLabel(u"second"_s);
    item.setRepresentedObject(first);
    item.setRepresentedObject(second);
    EXPECT_EQ(item.findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{second});
    EXPECT_EQ(item.representedView(), second);
    // Carries out a deferred delete, if the item released the first label that way, before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the item owned what it showed";

    // Giving the view already shown must not release it as a replaced one; it stays the only
    // child.
    item.setRepresentedObject(second);
    EXPECT_EQ(item.findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{second})
        << "given again";
}

} // namespace
