/*
 * Checks a button drawn from layers: where its icon and title go, which colours the layers take in
 * the off and on looks, and how pressing, leaving and disabling change its state. The fixture
 * shows one 100 × 30 button; the tests drive it through setters or synthetic mouse events and then
 * read its layers. A layer's color() has the new value at once, while presentationColor() is what
 * the animation has reached so far, so tests that read the presented colour or draw the button
 * call finishAnimations() first.
 */
#include "KitTestSupport.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "ui/kit/FlatButton.h"

#include "platform/gui/SystemColors.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Position = FlatButton::ImagePosition;
// Each key names both a layer's colour and the animation that changes it, so the same string
// serves color(), presentationColor() and animation().
const QString Background = u"backgroundColor"_s;
const QString Border = u"borderColor"_s;
const QString Shadow = u"shadowColor"_s;

class FlatButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The button is a member, so it is already constructed when this runs; resetting the home
        // here cannot change what its constructor did.
        TestEnvironment::resetHome();
        // Other code relies on this size: (50, 15) in press() and release() is the centre, and x =
        // 150 in the drag test lies outside.
        button.resize(100, 30);
        button.show();
    }

    // Moves each animation straight to its end time, so tests need neither wait nor run an event
    // loop. The title layer is not in the list, so an animation on it would be left where it is.
    void finishAnimations()
    {
        for (PaintLayer* layer :
             {button.viewLayer(), button.containerLayer(), button.iconLayer(), button.alternateIconLayer()}) {
            for (const QString& key : layer->animationKeys())
                layer->animation(key)->setCurrentTime(layer->animation(key)->duration());
        }
    }

    void press() { QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 15)); }
    void release() { QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 15)); }

    // The image is opaque all over because the button uses it as a mask: its alpha decides where
    // the layer's colour shows, and its own colour is not what gets drawn.
    static QImage icon(QColor color = Qt::black)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    FlatButton button;
};

TEST_F(FlatButtonTest, LayoutByImagePosition)
{
    const QSizeF bounds(100, 30);
    const QRectF iconFrame(3, 4, 16, 16);
    const QSizeF title(40, 14);
    // Offsets are simply added to the base position. ImageLeft puts the title at (54, 8) and the
    // icon at (15, 7); with tv 2, th -3 and io 5 they become (51, 10) and (20, 7). Centring gives
    // the other values: a 40 wide title in 100 starts at 30, a 16 wide icon at 42. NoImage and
    // ImageOverlaps ignore io and leave the icon at its own frame's origin, (3, 4).
    struct Case
    {
        Position position;
        double tv, th, io;
        QPointF title;
        QPointF icon;
    } const cases[] = {
        {Position::ImageLeft, 0, 0, 0, {54, 8}, {15, 7}},
        {Position::ImageLeft, 2, -3, 5, {51, 10}, {20, 7}},
        {Position::ImageRight, 0, 0, 0, {2, 8}, {69, 7}},
        {Position::ImageBelow, 0, 0, 0, {30, 2}, {42, 14}},
        {Position::ImageAbove, 1, 0, 0, {30, 17}, {42, 0}},
        {Position::NoImage, 0, 0, 7, {30, 8}, {3, 4}},
        {Position::ImageOverlaps, 0, 4, 7, {34, 8}, {3, 4}},
    };
    for (const Case& c : cases) {
        const FlatButton::Origins origins =
            FlatButton::layoutOrigins(c.position, bounds, iconFrame, title, c.tv, c.th, c.io);
        EXPECT_EQ(origins.title, c.title) << int(c.position) << " offsets " << c.tv << c.th << c.io;
        EXPECT_EQ(origins.icon, c.icon) << int(c.position) << " offsets " << c.tv << c.th << c.io;
    }
}

TEST_F(FlatButtonTest, InitialValuesAndLayerTree)
{
    EXPECT_TRUE(button.momentary());
    EXPECT_EQ(button.onAnimationDuration(), 0.0);
    EXPECT_EQ(button.offAnimationDuration(), 0.1);
    EXPECT_EQ(button.cornerRadius(), 4.0);
    EXPECT_EQ(button.borderWidth(), 1.0);
    EXPECT_EQ(button.borderColor(), SystemColors::darkGray());
    EXPECT_EQ(button.activeBorderColor(), SystemColors::white());
    EXPECT_EQ(button.iconColor(), SystemColors::gray());
    EXPECT_EQ(button.activeIconColor(), SystemColors::black());
    EXPECT_EQ(button.viewLayer()->sublayers(), QList<PaintLayer*>{button.containerLayer()});
    EXPECT_EQ(button.containerLayer()->sublayers(),
              (QList<PaintLayer*>{button.iconLayer(), button.alternateIconLayer(), button.titleLayer()}));
    EXPECT_EQ(button.viewLayer()->color(Background), SystemColors::white());
    EXPECT_EQ(button.viewLayer()->color(Border), SystemColors::darkGray());
    EXPECT_EQ(button.containerLayer()->color(Shadow), SystemColors::clear());
    // The first colours are set directly; an animation here would make a new button fade in.
    EXPECT_TRUE(button.viewLayer()->animationKeys().isEmpty());

    // The eighteen properties are settable by name; offsets wait for the next layout.
    button.setTitle(u"Go"_s);
    // A copy of the frame, kept to show that setting the offset moves nothing until the resize
    // below forces a layout.
    const QRectF before = button.titleLayer()->frame;
    EXPECT_TRUE(button.setProperty("TitleHorizontalOffset", 5.0));
    EXPECT_TRUE(button.setProperty("glowOpacity", 0.5f));
    EXPECT_TRUE(button.setProperty("activeButtonColor", QColor(Qt::blue)));
    EXPECT_EQ(button.titleHorizontalOffset(), 5.0);
    EXPECT_EQ(button.glowOpacity(), 0.5f);
    EXPECT_EQ(button.activeButtonColor(), QColor(Qt::blue));
    EXPECT_EQ(button.titleLayer()->frame, before);
    button.resize(120, 30);
    EXPECT_EQ(button.titleLayer()->frame.left(), before.left() + 10 + 5)
        << "centred in 20 more points, plus 5";
}

TEST_F(FlatButtonTest, MomentaryClickShowsOnLookWhilePressedThenSendsOnce)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    press();
    EXPECT_EQ(button.state(), 1);
    EXPECT_TRUE(button.isMouseDown());
    EXPECT_EQ(button.viewLayer()->color(Border), SystemColors::white());
    // The duration is picked by the look being entered, not the one being left: 0.0 s towards on
    // gives 0 ms, 0.1 s towards off gives 100 ms.
    EXPECT_EQ(button.viewLayer()->animation(Border)->duration(), 0) << "towards on: onAnimationDuration";
    release();
    EXPECT_EQ(button.state(), 0);
    EXPECT_EQ(button.viewLayer()->color(Border), SystemColors::darkGray());
    EXPECT_EQ(button.viewLayer()->animation(Border)->duration(), 100) << "towards off: offAnimationDuration";
    finishAnimations();
    // Compared through rgba(), because QColor's own equality also compares the colour spec and
    // 16-bit channels, which an interpolated colour need not share.
    EXPECT_EQ(button.viewLayer()->presentationColor(Border).rgba(), SystemColors::darkGray().rgba());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(FlatButtonTest, ToggleKeepsEachNewLook)
{
    // Without momentary the release keeps the state the press reached, so a full click flips it
    // once. The click signal is sent for both directions, hence two.
    button.setMomentary(false);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    press();
    release();
    EXPECT_EQ(button.state(), 1);
    EXPECT_EQ(button.viewLayer()->color(Border), SystemColors::white());
    press();
    release();
    EXPECT_EQ(button.state(), 0);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(FlatButtonTest, LeavingDuringAPressCancelsIt)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    press();
    sendLeave(&button);
    EXPECT_EQ(button.state(), 0);
    EXPECT_FALSE(button.isMouseDown());
    sendEnter(&button);
    EXPECT_EQ(button.state(), 0) << "entering again does not restore the press";
    // This release ends a press that leaving has already cancelled, so it must neither click nor
    // change the state.
    release();
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(button.state(), 0);

    // Dragging out while held cancels the same way.
    press();
    // x = 150 is beyond the 100 wide button. The event built by hand states that the left button
    // is held during the move; its own button is NoButton, as a move is not caused by one.
    QTest::mouseMove(&button, QPoint(150, 15));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 15), button.mapToGlobal(QPointF(150, 15)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&button, &move);
    EXPECT_FALSE(button.isMouseDown());
    release();
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(FlatButtonTest, AColourAlreadyShownAddsNoAnimation)
{
    // White is already the background, so setting it again must start nothing. Red then animates,
    // starting from the white that was showing.
    button.setButtonColor(SystemColors::white());
    EXPECT_TRUE(button.viewLayer()->animationKeys().isEmpty());
    button.setButtonColor(QColor(Qt::red));
    ASSERT_NE(button.viewLayer()->animation(Background), nullptr);
    EXPECT_EQ(button.viewLayer()->animation(Background)->startValue().value<QColor>(), SystemColors::white());
    finishAnimations();
    EXPECT_EQ(button.viewLayer()->presentationColor(Background).rgba(), QColor(Qt::red).rgba());
}

TEST_F(FlatButtonTest, GlowNeedsRadiusAndOpacity)
{
    // A radius alone reaches the layer but leaves the shadow clear, even in the on look. Once the
    // opacity is above zero too, the shadow takes its colour immediately, without another state
    // change.
    button.setGlowRadius(4);
    button.setOn(true);
    EXPECT_EQ(button.containerLayer()->animation(Shadow), nullptr);
    EXPECT_EQ(button.containerLayer()->color(Shadow), SystemColors::clear());
    EXPECT_EQ(button.containerLayer()->shadowRadius, 4.0);

    button.setGlowOpacity(0.8f);
    EXPECT_EQ(button.containerLayer()->color(Shadow), SystemColors::black())
        << "activeIconColor in the on look";
    EXPECT_EQ(button.containerLayer()->shadowOpacity, 0.8f);
    button.setOn(false);
    EXPECT_EQ(button.containerLayer()->color(Shadow), SystemColors::clear());
    button.setOn(false); // no change, nothing happens
    EXPECT_EQ(button.state(), 0);
}

TEST_F(FlatButtonTest, AlternateImageShowsOnlyInTheOnLook)
{
    button.setImage(icon());
    button.setAlternateImage(icon());
    button.setOn(true);
    finishAnimations();
    // Both icon layers stay in place and are swapped by colour: the hidden one is painted clear,
    // the shown one in the colour of the current look.
    EXPECT_EQ(button.iconLayer()->presentationColor(Background).rgba(), SystemColors::clear().rgba());
    EXPECT_EQ(button.alternateIconLayer()->presentationColor(Background).rgba(),
              SystemColors::black().rgba());
    button.setOn(false);
    finishAnimations();
    EXPECT_EQ(button.iconLayer()->presentationColor(Background).rgba(), SystemColors::gray().rgba());
    EXPECT_EQ(button.alternateIconLayer()->presentationColor(Background).rgba(),
              SystemColors::clear().rgba());
    EXPECT_EQ(button.iconLayer()->frame.size(), QSizeF(16, 16));

    // Drawn: the icon shows in iconColor where its mask is opaque.
    button.setImagePosition(Position::ImageLeft);
    button.setTitle(u"Go"_s);
    button.setIconColor(QColor(0, 200, 0));
    // The new icon colour is animated as well, so drawing before this could catch a colour between
    // gray and green.
    finishAnimations();
    const QImage image = renderedImage(&button);
    EXPECT_TRUE(
        colorsNear(image.pixelColor(button.iconLayer()->frame.center().toPoint()), QColor(0, 200, 0)));
}

TEST_F(FlatButtonTest, DisabledButtonIsFadedAndIgnoresPresses)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.setEnabled(false);
    EXPECT_EQ(button.alphaValue(), 0.5);
    // Tried while disabled; the state and the click count must be as if nothing had happened.
    press();
    release();
    EXPECT_EQ(button.state(), 0);
    EXPECT_EQ(clicks.count(), 0);
    button.setEnabled(true);
    EXPECT_EQ(button.alphaValue(), 1.0);
}

TEST_F(FlatButtonTest, NoImageLeavesTheIconLayersAlone)
{
    // The alternate image depends on a main one: with no main image it gets no mask, and the icon
    // frame must not move.
    const QRectF frame = button.iconLayer()->frame;
    button.setAlternateImage(icon());
    EXPECT_TRUE(button.alternateIconLayer()->mask.isNull()) << "without a main image nothing is set up";
    EXPECT_EQ(button.iconLayer()->frame, frame);
}

} // namespace
