/*
 * Composes icons from a picture, a shape number and a fill colour, and compares single pixels with
 * an oracle that works out the geometry on its own. For a probe, expected() tests the picture's
 * rectangle first and then the shape's outline, and against() sorts out pixels too close to an
 * edge to judge. The last test goes through getIcon() instead, which takes shape and colour from
 * the user defaults, so it depends on starting with none stored.
 */
#include "ClassicTestSupport.h"
#include "tests/ui/kit/KitTestSupport.h"

#include "ui/classic/IconComposition.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/UserDefaultsColor.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Two clearly different colours, so a probe can tell the fill from the picture.
const QColor Fill(200, 30, 40);
const QColor Picture(10, 120, 250);

// What a pixel of the composed icon must show. The oracle works from the documented numbers,
// with the origin at the lower left; pixels on an antialiased edge are not judged.
enum class Expect
{
    Clear,
    Shape,
    Picture,
    Edge
};

// Where a pixel lies against an outline: 1 fully inside, -1 fully outside, 0 on its edge.
int against(const QPainterPath& outline, int x, int y)
{
    // The pixel grown by half a pixel on each side. Against an edge at 40, x = 38 spans 37.5 to
    // 39.5 and is outside, 39 spans 38.5 to 40.5 and is on the edge, and 41 spans 40.5 to 42.5 and
    // is inside.
    const QRectF pixel(x - 0.5, y - 0.5, 2, 2);
    if (outline.contains(pixel))
        return 1;
    return outline.intersects(pixel) ? 0 : -1;
}

QPainterPath shapeOutline(qint64 shape)
{
    const QRectF square(40, 40, 430, 430);
    // Half of 430 turns the square into a circle, shape 2 gets corners of about 96, and other
    // numbers keep square corners.
    const qreal radius = shape == 1 ? 215 : shape == 2 ? 0.2233 * 430 : 0;
    QPainterPath outline;
    outline.addRoundedRect(square, radius, radius);
    return outline;
}

// The picture is asked first because it lies over the shape and is not clipped by it: a 100 x 200
// source still shows at (200, 510), above the shape's top at 470.
Expect expected(qint64 shape, const QRectF& imageRect, int x, int y)
{
    QPainterPath image;
    image.addRect(imageRect);
    // An empty rectangle stands for no source and counts as outside everywhere, which leaves the
    // decision to the shape.
    const int inImage = imageRect.isEmpty() ? -1 : against(image, x, y);
    if (inImage == 1)
        return Expect::Picture;
    if (inImage == 0)
        return Expect::Edge;
    const int inShape = against(shapeOutline(shape), x, y);
    return inShape == 1 ? Expect::Shape : inShape == 0 ? Expect::Edge : Expect::Clear;
}

class IconCompositionTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

// Shape 0 bypasses composition: the source comes back at its own 64 x 64 rather than on the 512
// canvas, and a null source stays null.
TEST_F(IconCompositionTest, ShapeZeroKeepsTheSourceItself)
{
    const Image source(solidImage(64, 64, Picture));
    EXPECT_EQ(IconComposition::compose(source, 0, Fill), source);
    EXPECT_EQ(IconComposition::compose(source, 0, Fill).largestRepresentation().size(), QSize(64, 64))
        << "not resized";
    EXPECT_TRUE(IconComposition::compose(Image(), 0, Fill).isNull());
}

TEST_F(IconCompositionTest, ThePictureSitsCentredOnTheShapeByTheDocumentedGeometry)
{
    struct Case
    {
        qint64 shape;
        QSize source;     // empty: no source
        QRectF imageRect; // from the lower left
    };
    // The picture's width is fixed, 320 for shape 2 and 260 otherwise, and its height follows the
    // source's ratio. It is centred on the 512 canvas: 200 x 100 becomes 260 x 130 at x = (512 -
    // 260) / 2 = 126 and y = (512 - 130) / 2 = 191. A tall source may pass the canvas, as 100 x
    // 200 does with height 520 and y = -4. The unlisted shapes 7 and -1 behave like the square 3.
    const QList<Case> cases{
        {1, {64, 64}, {126, 126, 260, 260}},
        {1, {200, 100}, {126, 191, 260, 130}},
        {1, {100, 200}, {126, -4, 260, 520}},
        {1, {}, {}},
        {2, {64, 64}, {96, 96, 320, 320}},
        {2, {200, 100}, {96, 176, 320, 160}},
        {2, {100, 200}, {96, -64, 320, 640}},
        {2, {}, {}},
        {3, {64, 64}, {126, 126, 260, 260}},
        {3, {200, 100}, {126, 191, 260, 130}},
        {3, {100, 200}, {126, -4, 260, 520}},
        {3, {}, {}},
        {7, {200, 100}, {126, 191, 260, 130}},
        {-1, {64, 64}, {126, 126, 260, 260}},
        {-1, {}, {}},
    };
    // The shape's and the picture's edges and the uneven margins of 40 and 42.
    const QList<QPoint> probes{
        {2, 2},     {509, 509}, {38, 255},  {41, 255},  {468, 255}, {471, 255}, {255, 38},  {255, 41},
        {60, 468},  {60, 471},  {41, 41},   {468, 468}, {44, 44},   {90, 90},   {256, 256}, {124, 256},
        {127, 256}, {385, 256}, {388, 256}, {94, 256},  {98, 256},  {414, 256}, {418, 256}, {200, 189},
        {200, 193}, {200, 319}, {200, 323}, {200, 174}, {200, 178}, {200, 334}, {200, 338}, {200, 510},
    };
    // Probes come mostly in pairs on either side of an edge, such as x = 124 and 127 around the
    // picture's left edge at 126. Two tell the shapes apart: (90, 90) is clear in the circle but
    // filled in the rounded square, and (44, 44) is filled in the plain square but clear in the
    // rounded one.
    for (const Case& c : cases) {
        SCOPED_TRACE(u"shape %1, source %2 x %3"_s.arg(c.shape)
                         .arg(c.source.width())
                         .arg(c.source.height())
                         .toStdString());
        // A case written with {} has an invalid QSize, which counts as empty, and so passes a null
        // Image.
        const Image source =
            c.source.isEmpty() ? Image() : Image(solidImage(c.source.width(), c.source.height(), Picture));
        const Image icon = IconComposition::compose(source, c.shape, Fill);
        ASSERT_EQ(icon.representations().size(), 1);
        const QImage pixels = icon.largestRepresentation();
        // Stops the test here on a wrong size, since the probe coordinates hold only for a 512 x
        // 512 canvas.
        ASSERT_EQ(pixels.size(), QSize(512, 512));
        for (const QPoint& probe : probes) {
            const QColor seen = pixelFromLowerLeft(pixels, probe.x(), probe.y());
            const std::string where = "at " + std::to_string(probe.x()) + ", " + std::to_string(probe.y());
            switch (expected(c.shape, c.imageRect, probe.x(), probe.y())) {
            case Expect::Clear:
                EXPECT_EQ(seen.alpha(), 0) << where;
                break;
            case Expect::Shape:
                EXPECT_TRUE(colorsNear(seen, Fill, 1)) << where;
                break;
            case Expect::Picture:
                EXPECT_TRUE(colorsNear(seen, Picture, 2)) << where;
                break;
            case Expect::Edge:
                break;
            }
        }
    }
}

TEST_F(IconCompositionTest, ASourceWithoutWidthOrHeightDrawsOnlyTheShape)
{
    // Without a width or a height there is no ratio to scale by. The centre, which a normal
    // picture would cover, must show the fill.
    for (const QSize size : {QSize(0, 10), QSize(10, 0)}) {
        QImage flat(size, QImage::Format_ARGB32_Premultiplied);
        const QImage icon =
            IconComposition::compose(Image(QList<QImage>{flat}), 1, Fill).largestRepresentation();
        EXPECT_TRUE(colorsNear(pixelFromLowerLeft(icon, 256, 256), Fill, 1));
    }
}

TEST_F(IconCompositionTest, GetIconReadsShapeAndColourAtEachCall)
{
    UserDefaults& defaults = UserDefaults::standard();
    const Image source(solidImage(64, 64, Picture));
    const auto cornerOf = [&] {
        // Just inside the shape's lower left corner: filled only by the square.
        return pixelFromLowerLeft(IconComposition::getIcon(source).largestRepresentation(), 43, 43);
    };
    // x = 45 lies inside both the circle and the square, whose left edges are at 40, and left of
    // the picture at 126, so it shows the fill for either shape.
    const auto sideOf = [&] {
        return pixelFromLowerLeft(IconComposition::getIcon(source).largestRepresentation(), 45, 256);
    };

    EXPECT_EQ(IconComposition::getIcon(source), source) << "no shape stored: the source as it is";

    // The shape is stored before any colour, so that the white default can be seen first.
    defaults.setInteger(IconComposition::ShapeKey, 3);
    EXPECT_TRUE(colorsNear(sideOf(), Qt::white, 1)) << "no colour stored: white";
    UserDefaultsColor::setColor(defaults, Fill, IconComposition::ColorKey);
    EXPECT_TRUE(colorsNear(cornerOf(), Fill, 1));
    // Changes the shape alone; the stored colour must still apply, as the side probe shows.
    defaults.setInteger(IconComposition::ShapeKey, 1);
    EXPECT_EQ(cornerOf().alpha(), 0) << "the circle leaves the corner clear";
    EXPECT_TRUE(colorsNear(sideOf(), Fill, 1));

    // A plain string in place of colour data must give white, not the fill that was read before.
    defaults.setObject(IconComposition::ColorKey, u"not a colour"_s);
    EXPECT_TRUE(colorsNear(sideOf(), Qt::white, 1)) << "unreadable colour data: white";
    UserDefaultsColor::setColor(defaults, Qt::white, IconComposition::ColorKey);
    EXPECT_TRUE(colorsNear(sideOf(), Qt::white, 1));
}

} // namespace
