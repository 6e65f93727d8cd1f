/*
 * Checks small helpers of the classic interface on bare widgets and images, without a row or a
 * window of the application around them. Geometry, backdrop and picture tests build a widget tree,
 * call one helper and read back frames, palettes or pixels. The colour tests compare the light and
 * dark palettes, and the one that changes the application's palette sets the light one again at
 * the end. The test of delayed work replaces real time with timers moved by hand and reads the
 * captured log, so the order of log lines and blocks can be checked exactly.
 */
#include "ClassicTestSupport.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/classic/ClassicColors.h"
#include "ui/classic/ClassicImage.h"
#include "ui/classic/ClassicImageView.h"
#include "ui/classic/Functions.h"
#include "ui/classic/PCCustomLabel.h"
#include "ui/classic/VKVisualEffectView.h"
#include "ui/classic/ViewVibrancy.h"

#include "platform/core/Log.h"
#include "platform/core/OneShotTimer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ClassicCategoriesTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(ClassicCategoriesTest, FrameGeometry)
{
    QWidget parent;
    auto* view = new QWidget(&parent);
    view->setGeometry(10, 20, 100, 50);
    // In the parent's coordinates: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45. The centre rectangle is
    // one pixel wide and high around that point, so it starts half a pixel earlier.
    EXPECT_EQ(ViewVibrancy::center(view), QPointF(60, 45));
    EXPECT_EQ(ViewVibrancy::centerRect(view), QRectF(59.5, 44.5, 1, 1));
    EXPECT_EQ(ViewVibrancy::width(view), 100);
    EXPECT_EQ(ViewVibrancy::height(view), 50);

    // Only the size changes; the top left corner stays, so the centre moves.
    ViewVibrancy::setWidth(view, 70);
    EXPECT_EQ(view->geometry(), QRect(10, 20, 70, 50));
    ViewVibrancy::setHeight(view, 30);
    EXPECT_EQ(view->geometry(), QRect(10, 20, 70, 30));
}

// The backdrop slips in between the view and its children. It must keep their order and frames,
// and it clears the background of plain labels and image views only.
TEST_F(ClassicCategoriesTest, TheBackdropTakesEveryChildInOrderAndClearsOnlyPlainTextAndImageViews)
{
    QWidget view;
    view.resize(300, 200);
    auto* label = new QLabel(u"Name"_s, &view);
    label->setAutoFillBackground(true);
    auto* image = new ClassicImageView(&view);
    auto* button = new QPushButton(u"OK"_s, &view);
    auto* styled = new PCCustomLabel(&view); // a label of another class keeps its background
    styled->setAutoFillBackground(true);
    label->setGeometry(5, 6, 50, 20);
    // Kept from before the move, to show that the button's palette is not touched.
    const QPalette buttonPalette = button->palette();

    VKVisualEffectView* backdrop = ViewVibrancy::insertVibrancyView(&view);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->allowsVibrancy());
    EXPECT_EQ(backdrop->parentWidget(), &view);
    EXPECT_EQ(backdrop->geometry(), view.rect());
    const QList<QWidget*> moved = backdrop->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(moved, (QList<QWidget*>{label, image, button, styled}));
    // The view's only direct child is now the backdrop, so no widget was left behind.
    EXPECT_EQ(view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{backdrop});
    // The backdrop starts at the view's origin, so the same coordinates put a child in the same
    // place.
    EXPECT_EQ(label->geometry(), QRect(5, 6, 50, 20)) << "children keep their frames";

    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window).alpha(), 0);
    EXPECT_EQ(image->palette().color(QPalette::Base).alpha(), 0);
    EXPECT_FALSE(Appearance::isDark(image->palette())) << "image views take the light appearance";
    EXPECT_EQ(button->palette(), buttonPalette);
    EXPECT_TRUE(styled->autoFillBackground());

    // Shown first, because Qt puts off the resize event of a hidden widget until it is shown.
    view.show();
    view.resize(400, 250);
    EXPECT_EQ(backdrop->size(), QSize(400, 250)) << "the backdrop follows the view's size";
}

TEST_F(ClassicCategoriesTest, AViewsPictureHasItsBoundsSizeAndDrawing)
{
    QWidget view;
    view.resize(40, 30);
    auto* child = new QWidget(&view);
    child->setGeometry(10, 10, 10, 10);
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, Qt::red);
    child->setPalette(palette);

    // The view is drawn without ever being shown, at one pixel per unit.
    const Image picture = ViewVibrancy::imageRepresentation(&view);
    ASSERT_EQ(picture.representations().size(), 1);
    const QImage pixels = picture.largestRepresentation();
    EXPECT_EQ(pixels.size(), QSize(40, 30));
    // (15, 15) lies inside the red child, which covers 10 to 19 both ways. (2, 2) lies outside it
    // and must stay transparent, as the view paints no background of its own.
    EXPECT_EQ(pixels.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(pixels.pixelColor(2, 2).alpha(), 0);
}

// Sizes are cut, not rounded: 10.7 by 5.2 gives 10 by 5. A side of 0.5 becomes 0, which gives no
// image at all, just like zero and negative sizes or a source without bitmaps.
TEST_F(ClassicCategoriesTest, ResizedImagesHaveTheTruncatedPixelSize)
{
    const Image source(solidImage(30, 20, Qt::blue));
    struct Case
    {
        const char* what;
        Image image;
        QSizeF size;
        QSize pixels; // empty: no image
    };
    const QList<Case> cases{
        {"fractional size", source, {10.7, 5.2}, {10, 5}},
        {"larger", source, {64, 64}, {64, 64}},
        {"below one pixel", source, {0.5, 10}, {}},
        {"zero", source, {0, 0}, {}},
        {"negative", source, {-4, 4}, {}},
        {"no image", Image(), {16, 16}, {}},
        {"image without bitmaps", Image(QList<QImage>{}), {16, 16}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image resized = ClassicImage::resizeImage(c.image, c.size);
        // An empty size in the table means that a null image is expected, and there are no pixels
        // to look at.
        if (c.pixels.isEmpty()) {
            EXPECT_TRUE(resized.isNull());
            continue;
        }
        ASSERT_EQ(resized.representations().size(), 1);
        EXPECT_EQ(resized.largestRepresentation().size(), c.pixels);
        EXPECT_EQ(resized.largestRepresentation().pixelColor(c.pixels.width() / 2, c.pixels.height() / 2),
                  QColor(Qt::blue));
    }
}

TEST_F(ClassicCategoriesTest, NamedColoursExistInBothAppearances)
{
    for (const Appearance::Scheme scheme : {Appearance::Scheme::Light, Appearance::Scheme::Dark}) {
        const QPalette palette = Appearance::standardPalette(scheme);
        EXPECT_TRUE(ClassicColors::mainColor(palette).isValid());
        EXPECT_EQ(ClassicColors::popoverColor(palette),
                  ClassicColors::named(u"popoverBackgroundColor"_s, palette));
        EXPECT_TRUE(ClassicColors::popoverButton(palette).isValid());
        EXPECT_TRUE(ClassicColors::accentColor(palette).isValid());
        EXPECT_FALSE(ClassicColors::named(u"popoverColor"_s, palette).isValid())
            << "asked by its asset name only";
        // Heading fields stay white: their text must stay dark on them.
        EXPECT_LT(ClassicColors::mainColor(palette).lightnessF(), 0.4f);
    }
    // The light and dark popover colours must differ, so a single colour used for both would be
    // noticed.
    EXPECT_NE(ClassicColors::popoverColor(Appearance::standardPalette(Appearance::Scheme::Light)),
              ClassicColors::popoverColor(Appearance::standardPalette(Appearance::Scheme::Dark)));
}

TEST_F(ClassicCategoriesTest, DarkModeFollowsTheApplicationsAppearance)
{
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Dark));
    EXPECT_TRUE(ViewVibrancy::isDarkMode());
    // The palette belongs to the whole application, so the light one is set last and later tests
    // start from it.
    QApplication::setPalette(Appearance::standardPalette(Appearance::Scheme::Light));
    EXPECT_FALSE(ViewVibrancy::isDarkMode());
}

// The log line is written when the block is about to run, not when delay() is called. Both calls
// are made before the first block runs, yet that block counts one line.
TEST_F(ClassicCategoriesTest, DelayRunsLaterOnTheMainThreadAfterItsLogLine)
{
    // Time moves only through advance(), so the delay of 1.5 seconds costs no real waiting.
    ManualTimers timers;
    LogCapture log;
    QStringList events;
    // Each block notes its thread and how many log lines came before it.
    const auto record = [&] {
        events << (QThread::currentThread() == qApp->thread() ? u"main after %1"_s : u"elsewhere after %1"_s)
                      .arg(log.systemLines().size());
    };

    Functions::delay(0, record);
    EXPECT_TRUE(events.isEmpty()) << "never before returning";

    // Called from another thread to show that the block still runs on the main one.
    std::unique_ptr<QThread> worker(QThread::create([&] { Functions::delay(1.5, record); }));
    worker->start();
    // The worker has made its call before any time passes, so its delay is counted from zero.
    ASSERT_TRUE(worker->wait(TestEnvironment::PatienceMs));

    // Lets the main thread handle what the worker may have posted to it before the timers move.
    QCoreApplication::processEvents();
    timers.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(events, QStringList{u"main after 1"_s});
    // 1499 ms is one short of the 1.5 seconds, so the second block must still wait; one more
    // millisecond releases it.
    timers.advance(std::chrono::milliseconds(1499));
    EXPECT_EQ(events.size(), 1);
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(events, (QStringList{u"main after 1"_s, u"main after 2"_s}));
    EXPECT_EQ(log.systemLines(), (QStringList{u"Do some work"_s, u"Do some work"_s}));

    Functions::printTest();
    EXPECT_EQ(log.systemLines().last(), u"test"_s);
}

} // namespace
