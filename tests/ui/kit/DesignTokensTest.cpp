/*
 * Checks the shared design tokens: colours, shadows, fonts and a gradient. A colour token holds no
 * final colour for the screen; resolve() produces it from a palette, so a fixed token gives the
 * same answer for both palettes below and a semantic one gives two different answers. Accessors
 * return references to tokens that are built once, which is why the tables can hold references and
 * the last test can compare addresses.
 */
#include "QtPrinters.h"

#include "ui/kit/DesignTokens.h"

#include "platform/gui/Appearance.h"

#include <QImage>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace Tokens;

// Built during static initialisation, before main runs, so standardPalette() can't depend on
// anything that main sets up.
const QPalette light = Appearance::standardPalette(Appearance::Scheme::Light);
const QPalette dark = Appearance::standardPalette(Appearance::Scheme::Dark);

// Builds the expected colour from 0 to 255 components and a separate opacity. QColor stores 16
// bits per component and compares them exactly, so an opacity of 0.1 must be set as a fraction;
// rounded to 8 bits it would be 26/255, about 0.102, and no longer equal.
QColor rgb(int r, int g, int b, qreal opacity = 1)
{
    QColor color = QColor::fromRgbF(r / 255.0f, g / 255.0f, b / 255.0f);
    color.setAlphaF(float(opacity));
    return color;
}

TEST(DesignTokensTest, FixedColoursHaveTheirComponentsInBothAppearances)
{
    struct Case
    {
        const char* name;
        const ColorToken& token;
        QColor expected;
    } const cases[] = {
        {"accentBlue", Colors::accentBlue(), rgb(25, 135, 200)},
        {"deepBlue", Colors::deepBlue(), rgb(20, 60, 120)},
        {"brightBlue", Colors::brightBlue(), rgb(15, 135, 240)},
        {"paleBlue", Colors::paleBlue(), rgb(160, 210, 250)},
        {"blueFill10", Colors::blueFill10(), rgb(0, 120, 225, 0.1)},
        {"accentBlueFill8", Colors::accentBlueFill8(), rgb(25, 135, 200, 0.08)},
        {"paleBlueFill15", Colors::paleBlueFill15(), rgb(160, 210, 250, 0.15)},
        {"onFillText", Colors::onFillText(), rgb(255, 255, 255)},
        {"shadowBlack10", Colors::shadowBlack10(), rgb(0, 0, 0, 0.1)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.token.followsAppearance()) << c.name;
        EXPECT_EQ(c.token.resolve(light), c.expected) << c.name;
        EXPECT_EQ(c.token.resolve(dark), c.expected) << c.name;
    }
}

TEST(DesignTokensTest, SemanticColoursResolveAgainstTheCurrentAppearance)
{
    struct Case
    {
        const char* name;
        const ColorToken& token;
        SystemColors::Role role;
        qreal opacity;
    } const cases[] = {
        {"primaryText", Colors::primaryText(), SystemColors::Role::Label, 1},
        {"secondaryText", Colors::secondaryText(), SystemColors::Role::SecondaryLabel, 1},
        {"cardBackground", Colors::cardBackground(), SystemColors::Role::ControlBackground, 0.8},
        {"windowBackground", Colors::windowBackground(), SystemColors::Role::WindowBackground, 1},
        {"separator", Colors::separator(), SystemColors::Role::Separator, 1},
        {"systemAccent", Colors::systemAccent(), SystemColors::Role::Accent, 1},
        {"successGreen", Colors::successGreen(), SystemColors::Role::Green, 1},
        {"errorRed", Colors::errorRed(), SystemColors::Role::Red, 1},
    };
    // The expected colour is the system role resolved in the same palette and then given the
    // token's opacity, which differs from 1 only for cardBackground.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.token.followsAppearance()) << c.name;
        // The same token, not rebuilt, gives each appearance its own colour.
        EXPECT_EQ(c.token.resolve(light),
                  SystemColors::withOpacity(SystemColors::resolve(c.role, light), c.opacity))
            << c.name;
        EXPECT_EQ(c.token.resolve(dark),
                  SystemColors::withOpacity(SystemColors::resolve(c.role, dark), c.opacity))
            << c.name;
        // Without this, a role with the same colour in both palettes would let a token pass that
        // ignores the appearance.
        EXPECT_NE(c.token.resolve(light), c.token.resolve(dark)) << c.name;
    }
}

TEST(DesignTokensTest, MediumShadowIsBlackAtOnePointFivePercent)
{
    const ShadowToken& medium = Shadows::mediumShadow();
    // The tolerance is tight enough to notice 8-bit rounding: 0.015 would become 4/255, about
    // 0.0157, which is 0.0007 off.
    EXPECT_NEAR(medium.color.resolve(light).alphaF(), 0.015, 0.0005);
    // rgb() leaves the opacity out, so this compares the colour alone.
    EXPECT_EQ(medium.color.resolve(light).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ((std::tuple{medium.radius, medium.x, medium.y}), (std::tuple{4.0, 0.0, 2.0}));
    const ShadowToken& small = Shadows::smallShadow();
    EXPECT_NEAR(small.color.resolve(dark).alphaF(), 0.1, 0.0005);
    EXPECT_EQ((std::tuple{small.radius, small.x, small.y}), (std::tuple{2.0, 0.0, 1.0}));
}

TEST(DesignTokensTest, FontsAreTextStylesWithWeights)
{
    EXPECT_EQ(Fonts::bodyFont().font().pixelSize(), Fonts::bodyMediumFont().font().pixelSize());
    EXPECT_EQ(Fonts::bodyFont().font().weight(), QFont::Normal);
    EXPECT_EQ(Fonts::bodyMediumFont().font().weight(), QFont::Medium);
    struct Case
    {
        const FontToken& token;
        SystemFont::TextStyle style;
        QFont::Weight weight;
    } const cases[] = {
        {Fonts::titleSemiboldFont(), SystemFont::TextStyle::Title, QFont::DemiBold},
        {Fonts::title2SemiboldFont(), SystemFont::TextStyle::Title2, QFont::DemiBold},
        {Fonts::title3MediumFont(), SystemFont::TextStyle::Title3, QFont::Medium},
        {Fonts::headlineMediumFont(), SystemFont::TextStyle::Headline, QFont::Medium},
        {Fonts::subheadlineFont(), SystemFont::TextStyle::Subheadline, QFont::Normal},
        {Fonts::subheadlineMediumFont(), SystemFont::TextStyle::Subheadline, QFont::Medium},
        {Fonts::footnoteFont(), SystemFont::TextStyle::Footnote, QFont::Normal},
        {Fonts::captionFont(), SystemFont::TextStyle::Caption, QFont::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.token.textStyle(), c.style);
        // A QFont holds its pixel size as an integer, while the text style may give a fraction,
        // hence the rounding.
        EXPECT_EQ(c.token.font().pixelSize(), qRound(SystemFont::pixelSize(c.style)));
        EXPECT_EQ(c.token.font().weight(), c.weight);
    }
}

TEST(DesignTokensTest, BrandGradientRunsDiagonally)
{
    QImage square(100, 100, QImage::Format_ARGB32);
    QPainter painter(&square);
    painter.fillRect(square.rect(), Gradients::brandGradient().resolve(QRectF(square.rect()), light));
    // Painting has to be finished before the pixels are read back.
    painter.end();
    // Allows a difference of 2 per component, because a corner pixel is sampled at its centre, a
    // little way into the gradient. Half a pixel of 100 is 0.5 percent, which moves blue, running
    // from 200 to 120, by about 0.4.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(square.pixelColor(0, 0), rgb(25, 135, 200)))
        << square.pixelColor(0, 0).name().toStdString();
    EXPECT_TRUE(near(square.pixelColor(99, 99), rgb(20, 60, 120)))
        << square.pixelColor(99, 99).name().toStdString();
    // These two corners lie halfway along the gradient, so they match only if it runs from corner
    // to corner and not straight across or down.
    EXPECT_TRUE(near(square.pixelColor(99, 0), square.pixelColor(0, 99))) << "equal along the other diagonal";
}

TEST(DesignTokensTest, EachTokenIsBuiltOnceEvenWhenFirstReadOnTwoThreads)
{
    // Each thread writes its own element, so the array needs no lock.
    const ColorToken* seen[2] = {};
    QThread* other = QThread::create([&] { seen[0] = &Colors::successGreen(); });
    other->start();
    seen[1] = &Colors::successGreen();
    // The wait has to come before seen[0] is read and before the thread object is deleted, since a
    // QThread must not be destroyed while it runs.
    other->wait();
    delete other;
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(&Fonts::captionFont(), &Fonts::captionFont());
}

} // namespace
