// The classic kit in the light and the dark appearance, saved to build/screenshots/ for
// people to look at: controls, views, the paged scroller, the icon style popover, composed
// icons, a message and a message window.

#include "ClassicTestSupport.h"
#include "tests/ui/kit/GalleryRow.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/classic/ClassicImageView.h"
#include "ui/classic/ClassicPopover.h"
#include "ui/classic/IconComposition.h"
#include "ui/classic/IconEditorController.h"
#include "ui/classic/PCCustomLabel.h"
#include "ui/classic/PCFeaturesScrollView.h"
#include "ui/classic/PCPageControlView.h"
#include "ui/classic/PopupImageButton.h"
#include "ui/classic/PopupView.h"
#include "ui/classic/VKCenterGradientView.h"
#include "ui/classic/VKCheckBox.h"
#include "ui/classic/VKCheckBoxButton.h"
#include "ui/classic/VKDisabledView.h"
#include "ui/classic/VKEditAppItemOverlayView.h"
#include "ui/classic/VKFilledView.h"
#include "ui/classic/VKGradientView.h"
#include "ui/classic/VKHeadingField.h"
#include "ui/classic/VKMessageDisplayWindowController.h"
#include "ui/classic/VKMessageWindow.h"
#include "ui/classic/VKRoundedBox.h"
#include "ui/classic/VKRoundedImageView.h"
#include "ui/classic/VKSegmentedControl.h"
#include "ui/classic/VKSlideViewItem.h"
#include "ui/classic/VKVisualEffectView.h"

#include "ui/kit/GlowingLogo.h"

#include "platform/core/OneShotTimer.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/ColorPanel.h"
#include "platform/gui/UserDefaultsColor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds the small heading above a gallery row. The text is set as plain text so that no character
// in it can be read as markup, and the size is in pixels so that the pictures do not vary with the
// screen's dots per inch. The label has no parent yet: the layout it is added to gives it one.
QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

// Gives back the same pointer with its own type, so a view can be created, sized and stored in one
// expression and still offer the setters of its class, which a plain QWidget pointer would hide.
template <typename View> View* sized(View* view, int width, int height)
{
    view->setFixedSize(width, height);
    return view;
}

// The state follows the caption of the row: 1 is on, 0 is off and -1 is mixed. Enabling is
// separate from the state, so a disabled box can be shown both on and off.
VKCheckBoxButton* imageBox(const QString& title, int state, bool enabled = true)
{
    auto* box = new VKCheckBoxButton(title);
    box->setState(state);
    box->setEnabled(enabled);
    return box;
}

// A selected index of -1 leaves no segment chosen, which is the second control of the gallery row.
// The count is set first so that the labels and the selection refer to segments 0 to 2 that exist.
VKSegmentedControl* segments(int selected)
{
    auto* control = new VKSegmentedControl;
    control->setSegmentCount(3);
    control->setLabel(0, u"All"_s);
    control->setLabel(1, u"Standard"_s);
    control->setLabel(2, u"Tabbed"_s);
    control->setSelectedSegment(selected);
    control->setFixedSize(210, 24);
    return control;
}

// A line height of 0 means the font's own spacing and switches the fixed height off; 20 switches
// it on with that value. The properties are set before awakeFromNib, which is called by hand
// because no nib loads the label here.
PCCustomLabel* customLabel(const QString& text, bool center, bool shadow, float lineHeight)
{
    auto* label = new PCCustomLabel;
    label->setText(text);
    label->setIsCenter(center);
    label->setIsShadow(shadow);
    label->setEnableLineHeight(lineHeight > 0);
    label->setLineHeight(lineHeight);
    label->setFixedWidth(150);
    label->awakeFromNib();
    return label;
}

// A template, because the two gradient classes need only share the names of these setters and no
// common base has to offer them. True runs the colours across and false upwards. As with the
// labels, awakeFromNib comes after the properties.
template <typename Gradient> Gradient* gradient(bool horizontal)
{
    auto* view = new Gradient;
    view->setFixedSize(110, 60);
    view->setGradientColor1(QColor(15, 135, 240));
    view->setGradientColor2(QColor(120, 40, 200));
    view->setIsHorizontal(horizontal);
    view->setCornerRadius(8);
    view->awakeFromNib();
    return view;
}

// Stacks captions and rows from top to bottom in one column. The widget returned has no parent, so
// the caller owns it, and everything placed in its layouts is deleted with it.
QWidget* buildGallery()
{
    auto* gallery = new QWidget;
    gallery->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(gallery);
    // The margin also serves the test: it keeps the pixel at (4, 4) free of any control, so the
    // bare background can be read there.
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    column->addWidget(caption(u"VKCheckBoxButton: on, off, mixed, disabled on, disabled off; VKCheckBox"_s));
    // The boxes are created without a parent. Adding the row's layout to the column hands them to
    // the gallery widget.
    column->addLayout(
        galleryRow({imageBox(u"Allow List"_s, 1), imageBox(u"Incognito"_s, 0), imageBox(u"Mixed"_s, -1),
                    imageBox(u"Disabled"_s, 1, false), imageBox(u"Disabled off"_s, 0, false),
                    new VKCheckBox(u"Plain check box"_s)}));

    column->addWidget(caption(u"VKSegmentedControl: second selected, none selected"_s));
    column->addLayout(galleryRow({segments(1), segments(-1)}));

    column->addWidget(caption(
        u"PCCustomLabel: plain, centred with shadow, line height 20; VKHeadingField; PopupImageButton"_s));
    auto* heading = new VKHeadingField;
    heading->setText(u"Heading"_s);
    heading->setFixedWidth(120);
    auto* popupButton = new PopupImageButton(u"Icon Style"_s);
    // The logo is asked for at 32 pixels and displayed at 16, which leaves enough detail for a
    // screen of double density.
    popupButton->setIcon(QIcon(QPixmap::fromImage(GlowingLogo::logoImage(32))));
    popupButton->setIconSize(QSize(16, 16));
    column->addLayout(
        galleryRow({customLabel(u"Make any site an app"_s, false, false, 0),
                    customLabel(u"Centred with a shadow"_s, true, true, 0),
                    customLabel(u"Two lines of\nfixed height"_s, false, false, 20), heading, popupButton}));

    column->addWidget(
        caption(u"VKFilledView, VKRoundedBox, VKGradientView (across, upwards), VKCenterGradientView"_s));
    auto* filled = sized(new VKFilledView, 110, 60);
    filled->setBackgroundColor(QColor(240, 180, 40));
    filled->setCornerRadius(12);
    filled->awakeFromNib();
    auto* box = sized(new VKRoundedBox, 110, 60);
    box->setBackgroundColor(QColor(60, 190, 120));
    box->awakeFromNib();
    column->addLayout(galleryRow({filled, box, gradient<VKGradientView>(true),
                                  gradient<VKGradientView>(false), gradient<VKCenterGradientView>(true)}));

    column->addWidget(caption(
        u"VKDisabledView over a button, VKVisualEffectView, VKEditAppItemOverlayView, PopupView, VKRoundedImageView"_s));
    // A bare host of fixed size. It has no layout, so its children are placed by hand: the button
    // at (10, 15) with 90 × 30 leaves 10 at each side and 15 above and below, which centres it in
    // 110 × 60.
    auto* covered = sized(new QWidget, 110, 60);
    auto* underneath = new QPushButton(u"Covered"_s, covered);
    underneath->setGeometry(10, 15, 90, 30);
    // Created after the button because later siblings are stacked above earlier ones. The other
    // order would put the button on top of the view that is meant to cover it.
    auto* cover = new VKDisabledView(covered);
    // The host's rectangle can be used already, since setting a fixed size resizes a widget at
    // once, before it is shown.
    cover->setGeometry(covered->rect());
    cover->awakeFromNib();
    auto* effect = sized(new VKVisualEffectView, 110, 60);
    auto* effectText = new QLabel(u"Translucent"_s, effect);
    effectText->move(12, 20);
    auto* overlayHost = sized(new QWidget, 110, 60);
    auto* icon = new ClassicImageView(overlayHost);
    icon->setGeometry(overlayHost->rect());
    icon->setImage(Image(GlowingLogo::logoImage(56)));
    // The same stacking rule applies here: the overlay follows the image view, so it is drawn over
    // the logo.
    auto* overlay = new VKEditAppItemOverlayView(overlayHost);
    overlay->setGeometry(overlayHost->rect());
    auto* popupView = sized(new PopupView, 110, 60);
    auto* rounded = sized(new VKRoundedImageView, 60, 60);
    rounded->setCornerRadius(14);
    // The image is as large as the view, so its colour reaches the corners and the rounding by 14
    // can be seen.
    rounded->setImage(Image(solidImage(60, 60, QColor(230, 90, 70))));
    column->addLayout(galleryRow({covered, effect, overlayHost, popupView, rounded}));

    column->addWidget(caption(u"PCPageControlView (5 pages, third current); VKSlideViewItem"_s));
    auto* dots = sized(new PCPageControlView, 110, 12);
    dots->setPages(5);
    // Pages count from 0, so 2 marks the third of the five dots.
    dots->setCurrentPage(2);
    auto* slide = sized(new VKSlideViewItem, 160, 40);
    slide->setRepresentedObject(new QLabel(u"Slide shown by the item"_s));
    column->addLayout(galleryRow({dots, slide}));
    // Takes up any spare height, so the rows stay together at the top when the widget is taller
    // than they need.
    column->addStretch(1);
    return gallery;
}

// A feature scroller of five coloured pages, with its dots and buttons.
struct Scroller
{
    // The window owns the scroller through Qt's parent and child relation. The plain pointer
    // beside it is for access and is valid as long as the window lives.
    std::unique_ptr<QWidget> window;
    PCFeaturesScrollView* view;
};

// Lays out a 320 × 200 window with the pages in the upper 160 pixels and the dots and buttons in
// the strip below. Returning the struct moves the window's ownership to the test.
Scroller buildScroller()
{
    // The view starts as null because its constructor needs the window as parent, which exists
    // only after this line.
    Scroller s{std::make_unique<QWidget>(), nullptr};
    s.window->setAutoFillBackground(true);
    s.window->resize(320, 200);
    s.view = new PCFeaturesScrollView(s.window.get());
    s.view->setGeometry(0, 0, 320, 160);
    auto* dots = new PCPageControlView(s.window.get());
    dots->setGeometry(0, 166, 320, 10);
    auto* back = new QPushButton(u"Back"_s, s.window.get());
    back->setGeometry(10, 168, 70, 26);
    auto* next = new QPushButton(u"Next"_s, s.window.get());
    next->setGeometry(240, 168, 70, 26);
    // The scroller is given its dots and buttons before it receives any pages, so they are in
    // place when the document arrives.
    s.view->setPageControl(dots);
    s.view->setBackBtn(back);
    s.view->setNextBtn(next);
    auto* document = new QWidget;
    // Five pages of 320 make 1600, and the height equals that of the visible area, so the document
    // scrolls sideways only.
    document->resize(1600, 160);
    const QColor colours[] = {{15, 135, 240}, {60, 190, 120}, {240, 180, 40}, {230, 90, 70}, {120, 40, 200}};
    for (int i = 0; i < 5; ++i) {
        auto* page = new QLabel(u"Feature %1"_s.arg(i + 1), document);
        page->setAlignment(Qt::AlignCenter);
        // A label does not paint its own background by default. Without this the page colour set
        // in the palette below would not appear.
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, colours[i]);
        palette.setColor(QPalette::WindowText, Qt::white);
        page->setPalette(palette);
        // Page i begins at i times the visible width: the fourth page, with i = 3, starts at 960
        // and ends at 1280.
        page->setGeometry(i * 320, 0, 320, 160);
    }
    // The pages arrive once the scroller is in its window, as a laid-out window has them.
    s.window->show();
    s.view->setDocumentView(document);
    return s;
}

// Moves a running animation to its end without waiting for the clock. Reaching the total duration
// makes it stop by itself, so code that waits for its end still runs. A stopped animation is left
// alone, since setting its time would apply its values again. The pointer must not be null.
void finish(QAbstractAnimation* animation)
{
    if (animation->state() == QAbstractAnimation::Running)
        animation->setCurrentTime(animation->totalDuration());
}

// Adds nothing to the base, but gives these tests a suite name of their own, which the macro at
// the end uses to run them for the appearances. GetParam is the appearance of the current run.
class ClassicKitGalleryTest : public AppearanceTest
{
};

TEST_P(ClassicKitGalleryTest, SavesEveryControlAndView)
{
    std::unique_ptr<QWidget> gallery(buildGallery());
    // The widget takes the size its layout asks for before it is shown, so the picture holds the
    // rows and no empty area around them.
    gallery->adjustSize();
    gallery->show();
    QCoreApplication::processEvents();
    const QImage image = gallery->grab().toImage();
    saveScreenshot(image, u"kit-"_s + schemeName());
    // The pixel lies in the empty margin, so it must have the window colour of the appearance
    // under test. A gallery drawn with the other palette fails here and does not merely produce a
    // wrong picture.
    EXPECT_EQ(image.pixelColor(4, 4), Appearance::standardPalette(GetParam()).color(QPalette::Window));
}

TEST_P(ClassicKitGalleryTest, SavesTheScrollerOnItsFirstAndLastPage)
{
    Scroller scroller = buildScroller();
    // Setting the document may have started a scroll. It is ended first and the navigation is
    // refreshed after it, so the first picture shows dots and buttons that match a page at rest.
    finish(scroller.view->scrollAnimation());
    scroller.view->updateNav();
    saveScreenshot(scroller.window->grab().toImage(), u"scroller-first-"_s + schemeName());
    // Four steps lead from page 0 to page 4, the last of five. The animation is ended after each
    // step so that the next one starts from a settled page and not from the middle of a scroll.
    for (int i = 0; i < 4; ++i) {
        scroller.view->nextPage();
        finish(scroller.view->scrollAnimation());
    }
    EXPECT_EQ(scroller.view->currentPage(), 4);
    saveScreenshot(scroller.window->grab().toImage(), u"scroller-last-"_s + schemeName());
}

TEST_P(ClassicKitGalleryTest, SavesThePopoverForEachShapeWithAndWithoutColour)
{
    QWidget owner;
    owner.setGeometry(40, 40, 420, 120);
    auto* toggle = new QPushButton(u"Icon"_s, &owner);
    toggle->setGeometry(20, 20, 60, 24);
    owner.show();

    // The plain round has to come first. Once the colour is in the user defaults it stays there,
    // so the three shapes of the second round find it and those of the first must not.
    for (const bool coloured : {false, true}) {
        if (coloured)
            UserDefaultsColor::setColor(UserDefaults::standard(), QColor(240, 120, 30),
                                        IconComposition::ColorKey);
        for (int shape = 0; shape < 3; ++shape) {
            // A new editor for each shape, created after the colour was stored, so that no choice
            // made for one picture carries over into the next.
            auto* editor = new IconEditorController;
            auto* popover = new ClassicPopover(editor);
            popover->showRelativeToRect(toggle->rect(), toggle, ClassicPopover::RectEdge::MinY);
            // The position in this list is the shape number used in the file name: 0 is the
            // default, 1 the round and 2 the rounded rectangle button.
            const QList<QAbstractButton*> shapes{editor->defaultButton(), editor->roundButton(),
                                                 editor->roundedRectangleButton()};
            // A click, not a change of state, so the editor reacts through the same signals as
            // when a person presses the button.
            shapes[shape]->click();
            editor->tabbed()->setState(VKCheckBoxButton::OnState);
            QCoreApplication::processEvents();
            saveScreenshot(popover->grab().toImage(), u"popover-shape%1-%2-%3"_s.arg(shape)
                                                          .arg(coloured ? u"colour"_s : u"plain"_s)
                                                          .arg(schemeName()));
            // Picking a shape and turning on the tabbed box must not alter whether a colour counts
            // as chosen. That depends on the stored colour alone in this test.
            EXPECT_EQ(editor->colorSelected(), coloured);
            popover->close();
        }
    }
}

TEST_P(ClassicKitGalleryTest, SavesComposedIcons)
{
    const Image favicon(GlowingLogo::logoImage(64));
    const Image wide(solidImage(200, 100, QColor(15, 135, 240)));
    // Each cell is a 128 pixel icon and a gap of 8, with another 8 at the left and top edges: 4 ×
    // 136 + 8 = 552 wide and 2 × 136 + 8 = 280 high.
    QImage sheet(4 * 136 + 8, 2 * 136 + 8, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Appearance::standardPalette(GetParam()).color(QPalette::Window));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor colours[] = {QColor(Qt::white), QColor(240, 120, 30)};
    for (int line = 0; line < 2; ++line) {
        const qint64 shapes[] = {0, 1, 2, 3};
        for (int i = 0; i < 4; ++i) {
            // The first line composes the square logo on white, the second a 200 × 100 image on
            // orange, so a wide source is seen in all four shapes too.
            const Image source = line == 0 ? favicon : wide;
            const QImage icon =
                IconComposition::compose(source, shapes[i], colours[line]).largestRepresentation();
            // The width is fixed at 128 and the height follows the icon's proportions: an icon
            // twice as wide as high would be drawn 64 high. The lower bound of 1 avoids a division
            // by zero if the composed image is empty.
            painter.drawImage(
                QRectF(8 + i * 136, 8 + line * 136, 128, 128 * icon.height() / qMax(1, icon.width())), icon);
        }
    }
    // Ends the painting before the sheet is saved, so no painter is still active on the image.
    painter.end();
    saveScreenshot(sheet, u"composed-icons-"_s + schemeName());
}

TEST_P(ClassicKitGalleryTest, SavesAMessageAndAMessageWindow)
{
    ManualTimers timers;
    QWidget parent;
    parent.setAutoFillBackground(true);
    parent.setGeometry(100, 100, 420, 300);
    parent.show();
    VKMessageDisplayWindowController* controller = VKMessageDisplayWindowController::shared();
    controller->messageWithTitle(u"App Created"_s, u"Slack is ready in your applications."_s, Image(),
                                 &parent);
    // Without this the picture would catch the message at some point of its fade, and two runs
    // could differ.
    finish(controller->fadeInAnimation());
    QCoreApplication::processEvents();
    // The message window floats over its parent: draw both as the screen shows them.
    QImage screen = parent.grab().toImage();
    {
        QPainter painter(&screen);
        // Both geometries are in screen coordinates and leave out the window frame, as a grab
        // does. Their difference is the place inside the parent's picture: a message at (180, 150)
        // over a parent at (100, 100) goes to (80, 50).
        painter.drawImage(controller->window()->geometry().topLeft() - parent.geometry().topLeft(),
                          controller->window()->grab().toImage());
    }
    saveScreenshot(screen, u"message-"_s + schemeName());

    VKMessageWindow window;
    window.resize(260, 90);
    auto* content = new QLabel(u"Settings saved"_s);
    content->setAlignment(Qt::AlignCenter);
    QPalette palette = content->palette();
    // The white text is set on the label itself, so it stays white in the light appearance as
    // well.
    palette.setColor(QPalette::WindowText, Qt::white);
    content->setPalette(palette);
    window.setContentView(content);
    window.show();
    // The 260 × 90 window with 20 pixels on every side gives 300 × 130. The window colour is laid
    // down first so that it shows through wherever the grabbed window is transparent.
    QImage backdrop(300, 130, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(Appearance::standardPalette(GetParam()).color(QPalette::Window));
    {
        QPainter painter(&backdrop);
        painter.drawImage(QPoint(20, 20), window.grab().toImage());
    }
    saveScreenshot(backdrop, u"message-window-"_s + schemeName());
}

// The tests above are only templates over the appearance. This line creates the real ones; without
// it none of them would run.
INSTANTIATE_APPEARANCE_TEST_SUITE_P(ClassicKitGalleryTest);

} // namespace
