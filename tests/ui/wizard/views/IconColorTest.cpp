// The colour routines of the icon card and preview as functions: the border sampling, the
// tally and its choice, the average of opaque pixels and the contrasting colour, and the
// check that makes an image the icon.
#include "WizardViewsTestSupport.h"

#include "ui/wizard/store/BorderColorDetection.h"
#include "ui/wizard/views/IconImageRoutines.h"

#include "platform/gui/Alert.h"

#include <QPainter>

using namespace Qt::StringLiterals;
using BorderColorDetection::TallyEntry;

namespace {

/// A square icon: a background colour with a white disc in the middle (the content).
QImage iconOn(QColor background, int side = 128)
{
    QImage image = filled(side, side, background);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The radius is a fifth of the side: at 128 the disc reaches 25.6 pixels from the centre, so
    // the outer area keeps the plain background for the border samples.
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 0.2, side * 0.2);
    return image;
}

/// Transparent corners, a ring of the colour and a white middle.
QImage ringIcon(QColor ring, int side = 128)
{
    QImage image = filled(side, side, Qt::transparent);
    QPainter painter(&image);
    // Hard edges keep each pixel purely ring, white or transparent; blended edge pixels would
    // enter the tally as colours of their own.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 0.49, side * 0.49);
    // Painted over the full disc, the white one leaves the ring as a band from 38.4 to 62.72
    // pixels from the centre at side 128.
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), side * 0.3, side * 0.3);
    return image;
}

// Compares red, green and blue as fractions and leaves alpha out. QColor keeps 16 bits per
// channel, so 0.05 comes back as about 0.050004 and an exact comparison would fail; the tolerance
// is still well under one 8-bit step, which is 1/255 or about 0.0039.
bool near(const QColor& a, double red, double green, double blue)
{
    const double tolerance = 0.0005;
    return std::abs(a.redF() - red) < tolerance && std::abs(a.greenF() - green) < tolerance &&
           std::abs(a.blueF() - blue) < tolerance;
}

std::string describe(const std::optional<QColor>& color)
{
    if (!color)
        return "no colour";
    return u"%1, %2, %3"_s.arg(color->redF()).arg(color->greenF()).arg(color->blueF()).toStdString();
}

TEST(IconColorTest, SamplesFollowTheRingCornerAndEdgeRules)
{
    struct Case
    {
        int side;
        // Each sum keeps the ring, corner and edge counts apart, in the order of the test's name:
        // side 64 gives 128 + 100 + 64 = 292 positions, while side 11 gets no corner samples and
        // gives 32 + 0 + 12 = 44.
        qsizetype samples;
    } const cases[] = {{64, 128 + 100 + 64}, {512, 1024 + 7056 + 84}, {1, 4}, {11, 32 + 0 + 12}};
    for (const Case& c : cases)
        EXPECT_EQ(BorderColorDetection::samplePositions(c.side, c.side).size(), c.samples) << c.side;

    // A 1 × 1 icon has neither ring nor corners: its four edge samples are the one pixel.
    EXPECT_EQ(BorderColorDetection::samplePositions(1, 1), QList<QPoint>(4, QPoint(0, 0)));
    // The ring comes first, starting at angle 0 with the inner radius.
    EXPECT_EQ(BorderColorDetection::samplePositions(64, 64).first(), QPoint(32 + 22, 32));
}

TEST(IconColorTest, DetectionPicksTheBorderColour)
{
    struct Case
    {
        const char* name;
        QImage icon;
        // Channels as fractions of 1, or no value where no colour may be found. Channels are cut
        // to multiples of 4, so 130, 71, 203 becomes 128, 68, 200; white becomes 252 in each
        // channel before the nudge that yields about 1.0, 0.998 and 0.988.
        std::optional<std::array<double, 3>> expected;
    } const cases[] = {
        {"one opaque colour of medium brightness, rounded down to multiples of 4",
         iconOn(QColor(130, 71, 203)), std::array{128 / 255.0, 68 / 255.0, 200 / 255.0}},
        {"transparent corners do not count: the ring's saturated colour wins", ringIcon(QColor(220, 40, 40)),
         std::array{220 / 255.0, 40 / 255.0, 40 / 255.0}},
        {"white is nudged off white", iconOn(Qt::white), std::array{1.0, 252 / 255.0 + 0.01, 252 / 255.0}},
        {"black is lifted", iconOn(Qt::black), std::array{0.05, 0.05, 0.05}},
        {"a 1 × 1 icon", filled(1, 1, QColor(0, 120, 200)), std::array{0.0, 120 / 255.0, 200 / 255.0}},
        {"a fully transparent icon gives nothing", filled(64, 64, Qt::transparent), std::nullopt},
        {"an empty image gives nothing", QImage(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QColor> color = BorderColorDetection::detectBorderColor(c.icon);
        // An assertion rather than an expectation, because the branch after it dereferences
        // c.expected whenever a colour was found.
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.name;
        if (color) {
            EXPECT_TRUE(near(*color, (*c.expected)[0], (*c.expected)[1], (*c.expected)[2]))
                << c.name << ": " << describe(color);
        }
    }
}

TEST(IconColorTest, TheChoiceSkipsGreysAndEqualCountsKeepTheirFirstOrder)
{
    using Ranked = QList<TallyEntry>;
    const struct Case
    {
        const char* name;
        // Entries are red, green, blue and count, listed by falling count. A near-white seen 9
        // times loses to a mid grey seen twice, but when the first three are all near black or
        // near white the first entry is the fallback, even with a red in fourth place.
        Ranked ranked;
        std::optional<TallyEntry> chosen;
    } cases[] = {
        {"black first, then a colour: the colour", Ranked{{0, 0, 0, 9}, {128, 64, 0, 5}},
         TallyEntry{128, 64, 0, 5}},
        {"near-white and near-black only: the first", Ranked{{252, 252, 252, 9}, {8, 8, 8, 3}},
         TallyEntry{252, 252, 252, 9}},
        {"a mid grey counts by its brightness", Ranked{{252, 252, 252, 9}, {128, 128, 128, 2}},
         TallyEntry{128, 128, 128, 2}},
        {"only the first three are looked at",
         Ranked{{0, 0, 0, 9}, {4, 4, 4, 8}, {252, 252, 252, 7}, {200, 0, 0, 1}}, TallyEntry{0, 0, 0, 9}},
        {"nothing ranked", Ranked{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BorderColorDetection::chooseEntry(c.ranked), c.chosen) << c.name;

    // Two colours seen equally often rank in the order they were first counted.
    QImage bitmap(2, 1, QImage::Format_RGBA8888_Premultiplied);
    // QImage leaves new pixel memory uninitialised; these two calls set both pixels of the 2 × 1
    // bitmap.
    bitmap.setPixelColor(0, 0, QColor(200, 0, 0));
    bitmap.setPixelColor(1, 0, QColor(0, 0, 200));
    // The positions read blue, red, red, blue. Repeated positions count each time, so both colours
    // reach 2, and blue leads because it was met first, although red is the leftmost pixel.
    const Ranked ranked =
        BorderColorDetection::rankedTally(bitmap, {QPoint(1, 0), QPoint(0, 0), QPoint(0, 0), QPoint(1, 0)});
    EXPECT_EQ(ranked, (Ranked{{0, 0, 200, 2}, {200, 0, 0, 2}}));
}

TEST(IconColorTest, TheAverageOpaqueColourSamplesAGridOfATwentiethOfTheSide)
{
    // The step is the side divided by 20 in whole numbers, but at least 1: 19 / 20 gives 0 and
    // becomes 1, 1024 / 20 gives 51.
    for (const auto& [side, step] : {std::pair{19, 1}, std::pair{40, 2}, std::pair{1024, 51}})
        EXPECT_EQ(IconImageRoutines::averageColorStep(side, side), step) << side;

    // On the grid only green is seen; between the grid points everything is red.
    QImage grid = filled(1024, 1024, Qt::red);
    // These loops must use the step checked above for 1024. They hit 0, 51 and so on up to 1020,
    // 21 positions each way; a sample taken elsewhere would mix in red.
    for (int y = 0; y < 1024; y += 51)
        for (int x = 0; x < 1024; x += 51)
            grid.setPixelColor(x, y, Qt::green);
    std::optional<QColor> average = IconImageRoutines::averageOpaqueColor(Image(grid));
    ASSERT_TRUE(average.has_value());
    EXPECT_TRUE(near(*average, 0, 1, 0)) << describe(average);

    // Below 20 pixels every pixel counts: half red and half blue average to purple.
    QImage small = filled(19, 19, Qt::transparent);
    // With a step of 1 the grid reaches both corners, the last row and column included.
    // Transparent pixels do not dilute the result: red is (1 + 0) / 2 = 0.5.
    small.setPixelColor(0, 0, Qt::red);
    small.setPixelColor(18, 18, Qt::blue);
    average = IconImageRoutines::averageOpaqueColor(Image(small));
    ASSERT_TRUE(average.has_value());
    EXPECT_TRUE(near(*average, 0.5, 0, 0.5)) << describe(average);

    // Opaque pixels only between the grid points, or none at all: no colour.
    QImage between = filled(40, 40, Qt::transparent);
    // Side 40 has a step of 2, so only even coordinates are sampled and the pixel at 1, 1 is
    // passed over.
    between.setPixelColor(1, 1, Qt::red);
    EXPECT_EQ(IconImageRoutines::averageOpaqueColor(Image(between)), std::nullopt);
    EXPECT_EQ(IconImageRoutines::averageOpaqueColor(Image(filled(64, 64, Qt::transparent))), std::nullopt);
    // Half-transparent pixels (alpha 128) do not count.
    EXPECT_EQ(IconImageRoutines::averageOpaqueColor(Image(filled(8, 8, QColor(255, 0, 0, 128)))),
              std::nullopt);
}

TEST(IconColorTest, ContrastingColourIsBlackOnLightAndWhiteOnDarkOrNone)
{
    const struct Case
    {
        // A grey of 0.5 still counts as dark and gets white. White is also the answer when there
        // is nothing to contrast with, be it an empty optional or the invalid colour that QColor()
        // makes.
        std::optional<QColor> color;
        QColor expected;
    } cases[] = {
        {QColor(Qt::white), Qt::black},  {QColor::fromRgbF(0.5, 0.5, 0.5), Qt::white},
        {QColor(Qt::yellow), Qt::black}, {QColor(Qt::blue), Qt::white},
        {std::nullopt, Qt::white},       {QColor(), Qt::white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconImageRoutines::contrastingColor(c.color), c.expected) << describe(c.color);
}

TEST(IconColorTest, AnImageWithinOnePixelOfSquareBecomesTheIcon)
{
    AlertRecorder alerts;
    const struct Case
    {
        QSize size;
        bool accepted;
    } cases[] = {{{512, 511}, true}, {{511, 512}, true}, {{512, 510}, false}, {{100, 120}, false}};
    for (const Case& c : cases) {
        AppCreationWizardStore store;
        // A starting colour unlike the image's own shows both outcomes: acceptance replaces it,
        // refusal must leave it alone.
        store.setSelectedIconColor(Qt::white);
        const Image image(filled(c.size.width(), c.size.height(), QColor(40, 80, 160)));
        // One recorder serves the whole loop and its list keeps growing, so only the difference
        // tells whether this case raised an alert.
        const int alertsBefore = int(alerts.alerts().size());
        IconImageRoutines::applyCustomIcon(image, store);
        EXPECT_EQ(store.appIcon() == image, c.accepted) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(store.hasCustomIconEnhancements(), c.accepted);
        // rgb() reduces to 8 bits per channel, so tiny rounding differences in a computed colour
        // do not matter.
        EXPECT_EQ(store.selectedIconColor().rgb(),
                  (c.accepted ? QColor(40, 80, 160) : QColor(Qt::white)).rgb());
        ASSERT_EQ(alerts.alerts().size(), alertsBefore + (c.accepted ? 0 : 1));
        if (!c.accepted) {
            const Alert alert = alerts.alerts().last();
            EXPECT_EQ(alert.messageText, u"Invalid Image"_s);
            EXPECT_EQ(alert.informativeText, u"Please select a square image for the best results."_s);
            EXPECT_EQ(alert.buttons, QStringList{u"OK"_s});
            EXPECT_EQ(alert.style, Alert::Style::Warning);
        }
    }

    // A fully transparent image is taken, but gives no colour.
    AppCreationWizardStore store;
    // With no opaque pixel there is nothing to derive a colour from, so this one must still be
    // there after the icon is taken.
    store.setSelectedIconColor(QColor(1, 2, 3));
    IconImageRoutines::applyCustomIcon(Image(filled(32, 32, Qt::transparent)), store);
    EXPECT_FALSE(store.appIcon().isNull());
    EXPECT_EQ(store.selectedIconColor(), QColor(1, 2, 3));
}

} // namespace
