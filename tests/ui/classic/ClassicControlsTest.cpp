/*
 * Checks the small classic controls through the state they report and, where the look matters, by
 * painting them into an image and sampling single pixels. The tests build their controls on the
 * stack, so no control outlives its test; the application palette does, and the one test that
 * changes it puts the light palette back. Several checks depend on when a control updates itself:
 * the image check box takes its opacity while it is painted, and the custom label restyles itself
 * when it is loaded or given a text, not when a property is set. Steps in those tests cannot be
 * reordered freely.
 */
#include "ClassicTestSupport.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicImages.h"
#include "ui/classic/PCCustomLabel.h"
#include "ui/classic/PopupImageButton.h"
#include "ui/classic/VKCheckBox.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/classic/VKHeadingField.h"
#include "ui/classic/VKRoundedImageView.h"
#include "ui/classic/VKSegmentedControl.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ClassicControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(ClassicControlsTest, ImageCheckBoxesShowTheActivePictureOnlyWhenOn)
{
    struct Case
    {
        int state;
        const char* image;
        Qt::CheckState checkState;
    };
    // There are only two pictures, so the mixed state reports PartiallyChecked but shows the same
    // picture as off.
    const QList<Case> cases{
        {VKCheckBoxButton::OnState, "checkbox_active", Qt::Checked},
        {VKCheckBoxButton::OffState, "checkbox_inactive", Qt::Unchecked},
        {VKCheckBoxButton::MixedState, "checkbox_inactive", Qt::PartiallyChecked},
    };
    VKCheckBoxButton box(u"Tabbed"_s);
    EXPECT_EQ(box.imageName(), u"checkbox_inactive"_s) << "as loaded";
    for (const Case& c : cases) {
        box.setState(c.state);
        EXPECT_EQ(box.state(), c.state);
        EXPECT_EQ(box.checkState(), c.checkState);
        EXPECT_EQ(box.imageName(), QString::fromLatin1(c.image)) << c.state;
    }
    EXPECT_FALSE(ClassicImages::named(u"checkbox_active"_s).isNull());
    EXPECT_FALSE(ClassicImages::named(u"checkbox_inactive"_s).isNull());
    // A name that climbs out with .. gives a null image although the picture it ends in exists, so
    // names do not work as relative paths.
    EXPECT_TRUE(ClassicImages::named(u"../checkbox_active"_s).isNull());
}

TEST_F(ClassicControlsTest, ClicksAndSpaceTurnAnImageCheckBoxOnAndOff)
{
    VKCheckBoxButton box(u"Incognito"_s);
    // Nothing lays the box out here, so it gets its size by hand; at the size hint the title ends
    // near the right edge, and a click at width - 2 lands on the title's side and not on the
    // picture.
    box.resize(box.sizeHint());
    box.setState(VKCheckBoxButton::MixedState);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(box.state(), VKCheckBoxButton::OnState) << "mixed goes on";
    EXPECT_EQ(box.imageName(), u"checkbox_active"_s);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 2, 4));
    EXPECT_EQ(box.state(), VKCheckBoxButton::OffState) << "the title is part of the box";
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(box.state(), VKCheckBoxButton::OnState);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Incognito"_s);
}

TEST_F(ClassicControlsTest, ADisabledImageCheckBoxFadesToHalfAndKeepsItsTitleColour)
{
    VKCheckBoxButton box(u"Allow List"_s);
    box.resize(box.sizeHint());
    box.setState(VKCheckBoxButton::OnState);
    const QColor enabledTitle = box.titleColor();
    const QPoint insidePicture(6, 4); // the blue of the active picture

    const QImage enabled = renderedImage(&box);
    EXPECT_EQ(box.alphaValue(), 1.0);
    box.setEnabled(false);
    const QImage disabled = renderedImage(&box);
    EXPECT_EQ(box.alphaValue(), 0.5);
    EXPECT_EQ(box.titleColor(), enabledTitle);
    EXPECT_EQ(enabled.pixelColor(insidePicture).alpha(), 255);
    // Half of 255 is 127.5; the margin of 2 allows for rounding while the faded box is blended.
    EXPECT_NEAR(disabled.pixelColor(insidePicture).alpha(), 128, 2);

    box.setEnabled(true);
    EXPECT_EQ(box.alphaValue(), 0.5) << "until the title is drawn again";
    // The image is thrown away: the call is made because painting is what brings alphaValue up to
    // date.
    renderedImage(&box);
    EXPECT_EQ(box.alphaValue(), 1.0);
}

TEST_F(ClassicControlsTest, APlainCheckBoxTakesItsFixedTitleColour)
{
    VKCheckBox box(u"Launch at login"_s);
    EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(110, 140, 185));
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Dark));
    EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(110, 140, 185));
    // The application palette outlives this test, so the light one is put back; EXPECT does not
    // stop a test, so this line is reached even when a check above fails.
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
}

TEST_F(ClassicControlsTest, SegmentedHighlightAndLabelSlots)
{
    // The highlight keeps 2 clear on each side and the segments share the rest: (204 - 4) / 4 is
    // 50 wide, 24 - 4 is 20 high, and segment 2 starts at 2 + 2 * 50 = 102.
    EXPECT_EQ(VKSegmentedControl::highlightFrame(QSizeF(204, 24), 4, 2), QRectF(102, 2, 50, 20));
    EXPECT_EQ(VKSegmentedControl::highlightFrame(QSizeF(204, 24), 4, 0), QRectF(2, 2, 50, 20));
    EXPECT_TRUE(VKSegmentedControl::highlightFrame(QSizeF(204, 24), 4, -1).isEmpty()) << "none selected";
    EXPECT_TRUE(VKSegmentedControl::highlightFrame(QSizeF(204, 24), 0, 0).isEmpty());
    // Label slots are cut differently: four of 50.5 cover 202 of the 204. A label 20.5 wide leaves
    // 30 of its slot, half of it on the left, so label 2 starts at 101 + 15 = 116.
    EXPECT_EQ(VKSegmentedControl::labelSlotWidth(204, 4), 50.5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(VKSegmentedControl::labelX(i, 50.5, 20.5), i * 50.5 + 15) << i;

    VKSegmentedControl control;
    control.resize(204, 24);
    control.setSegmentCount(4);
    for (int i = 0; i < 4; ++i)
        control.setLabel(i, QString::number(i));
    // Just inside the frame of segment 2, which starts at (102, 2), and well left of the centred
    // digit, so the pixel shows the highlight and not the text.
    const QPoint highlightCorner(105, 4);
    EXPECT_FALSE(colorsNear(renderedImage(&control).pixelColor(highlightCorner),
                            VKSegmentedControl::highlightColor()));
    control.setSelectedSegment(2);
    EXPECT_TRUE(colorsNear(renderedImage(&control).pixelColor(highlightCorner),
                           VKSegmentedControl::highlightColor()));
    EXPECT_EQ(control.selectedLayerFrame(), QRectF(102, 2, 50, 20));
    EXPECT_EQ(control.selectedText(), u"2"_s);

    control.setFocus();
    QTest::keyClick(&control, Qt::Key_Left);
    EXPECT_EQ(control.selectedSegment(), 1);
}

TEST_F(ClassicControlsTest, CustomLabelStylesFromItsPropertiesOnLoadAndTextChange)
{
    struct Case
    {
        bool center, justified, right;
        Qt::Alignment alignment;
    };
    // Right wins over justified, and justified over centre; with none set the text goes left.
    const QList<Case> cases{
        {false, false, false, Qt::AlignLeft},   {true, false, false, Qt::AlignHCenter},
        {false, true, false, Qt::AlignJustify}, {true, true, false, Qt::AlignJustify},
        {true, false, true, Qt::AlignRight},    {true, true, true, Qt::AlignRight},
    };
    for (const Case& c : cases) {
        PCCustomLabel label;
        label.setText(u"Fast apps"_s);
        label.setIsCenter(c.center);
        label.setIsJustified(c.justified);
        label.setIsRight(c.right);
        label.awakeFromNib();
        ASSERT_TRUE(label.appliedStyle().has_value());
        EXPECT_EQ(label.appliedStyle()->alignment, c.alignment) << c.center << c.justified << c.right;
        EXPECT_EQ(label.appliedStyle()->kerning, -0.4) << "default kerning";
        EXPECT_FALSE(label.appliedStyle()->lineHeight.has_value());
    }

    PCCustomLabel label;
    label.setEnableCharacterSpacing(true);
    label.setCharacterSpacing(1.5f);
    label.setEnableLineHeight(true);
    label.setLineHeight(22);
    label.setIsShadow(true);
    // setStringValue applies the properties set above, without awakeFromNib, so it has to come
    // after them.
    label.setStringValue(u"Two\nlines"_s);
    EXPECT_EQ(label.appliedStyle()->kerning, 1.5);
    EXPECT_EQ(label.appliedStyle()->lineHeight, 22.0);
    EXPECT_TRUE(label.appliedStyle()->shadow);
    EXPECT_EQ(label.sizeHint().height(), 44) << "two lines of the fixed height";

    label.setEnableLineHeight(false);
    EXPECT_EQ(label.appliedStyle()->lineHeight, 22.0) << "properties wait for the next text";
    label.setStringValue(u"One"_s);
    EXPECT_FALSE(label.appliedStyle()->lineHeight.has_value());

    PCCustomLabel empty;
    empty.setStringValue(std::nullopt);
    EXPECT_FALSE(empty.appliedStyle().has_value()) << "no text: left unstyled";
}

TEST_F(ClassicControlsTest, HeadingFieldAndPopupButtonTakeTheirNamedColours)
{
    VKHeadingField field;
    EXPECT_EQ(field.palette().color(QPalette::Text), ClassicColors::mainColor());
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(field.font().pixelSize(), 10);

    PopupImageButton button(u"Icon"_s);
    EXPECT_EQ(button.titleColor(), ClassicColors::popoverButton());
    EXPECT_EQ(button.font().pixelSize(), 10);
}

TEST_F(ClassicControlsTest, RoundedImageViewsClipTheirCorners)
{
    VKRoundedImageView view;
    view.resize(40, 40);
    view.setImage(Image(solidImage(40, 40, Qt::green)));
    EXPECT_EQ(renderedImage(&view).pixelColor(0, 0), QColor(Qt::green));
    // A radius of 12 puts the corner circle's centre at (12, 12), about 16.3 from the centre of
    // pixel (0, 0), so that pixel must be cut away.
    view.setCornerRadius(12);
    const QImage rounded = renderedImage(&view);
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(rounded.pixelColor(20, 20), QColor(Qt::green));
}

} // namespace
