/*
 * Checks the colours, fonts and symbol drawings that give the interface its look. The colour tests
 * pass their palettes in, so their results do not hang on the desktop's current scheme. The symbol
 * tests follow a name to its theme icon and its own drawing file, then look at single pixels of
 * the result. Only the design version is set as shared state, and its test clears it again.
 */
#include "platform/gui/Appearance.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AppearanceTest, SchemeComesFromThePalette)
{
    EXPECT_EQ(Appearance::scheme(Appearance::standardPalette(Appearance::Scheme::Light)),
              Appearance::Scheme::Light);
    EXPECT_EQ(Appearance::scheme(Appearance::standardPalette(Appearance::Scheme::Dark)),
              Appearance::Scheme::Dark);
    // Neither standard palette: the near-black window under light text is what must make it count
    // as dark.
    QPalette custom;
    custom.setColor(QPalette::Window, QColor(20, 20, 30));
    custom.setColor(QPalette::WindowText, QColor(220, 220, 220));
    EXPECT_TRUE(Appearance::isDark(custom));
}

TEST(AppearanceTest, ModernControlLookFromDesignVersion26On)
{
    // The cases lie close around the border at 26. QVersionNumber sorts 26 before 26.0, so a plain
    // comparison with 26.0 would turn the shorter form down; both must count as modern. An empty
    // version gives the older look.
    struct Case
    {
        QVersionNumber version;
        bool modern;
    } const cases[] = {
        {{}, false}, {{25, 9}, false}, {{26, 0}, true}, {{26}, true}, {{26, 1}, true}, {{27}, true},
    };
    for (const Case& c : cases) {
        Appearance::setDesignVersionOverride(c.version);
        EXPECT_EQ(Appearance::usesModernControlLook(), c.modern) << c.version.toString().toStdString();
    }
    // The override is static, so it is emptied here to keep 27 from reaching later tests.
    Appearance::setDesignVersionOverride({});
}

TEST(AppearanceTest, SemanticColorsFollowTheAppearanceAndFixedOnesDoNot)
{
    const QPalette light = Appearance::standardPalette(Appearance::Scheme::Light);
    const QPalette dark = Appearance::standardPalette(Appearance::Scheme::Dark);
    using Role = SystemColors::Role;
    for (Role role : {Role::Label, Role::SecondaryLabel, Role::TertiaryLabel, Role::QuaternaryLabel,
                      Role::ControlBackground, Role::WindowBackground, Role::Separator, Role::Accent,
                      Role::ControlAccent, Role::Green, Role::Red, Role::Orange, Role::Blue, Role::Cyan})
        EXPECT_NE(SystemColors::resolve(role, light), SystemColors::resolve(role, dark)) << int(role);
    // The loop above only asks for a difference, which swapped palettes would pass too. This fixes
    // the direction: label text is lighter on dark.
    EXPECT_GT(SystemColors::resolve(Role::Label, dark).lightnessF(),
              SystemColors::resolve(Role::Label, light).lightnessF());
    // The label colours fade in steps: primary, secondary, tertiary, quaternary.
    for (const QPalette& palette : {light, dark}) {
        // Starts just above the highest alpha of 1.0, so that a fully opaque primary label passes
        // the strict comparison.
        qreal previous = 1.01;
        for (Role role : {Role::Label, Role::SecondaryLabel, Role::TertiaryLabel, Role::QuaternaryLabel}) {
            const qreal alpha = SystemColors::resolve(role, palette).alphaF();
            EXPECT_LT(alpha, previous) << int(role);
            previous = alpha;
        }
    }
    // The factor multiplies the alpha a colour already has: 51 of 255 is 0.2, and half of it is
    // 0.1. Replacing the alpha would give 0.5.
    EXPECT_NEAR(SystemColors::withOpacity(QColor(0, 0, 0, 51), 0.5).alphaF(), 0.1, 0.001);
}

TEST(AppearanceTest, NamedAccentColoursHaveALightAndADarkValue)
{
    const QPalette light = Appearance::standardPalette(Appearance::Scheme::Light);
    const QPalette dark = Appearance::standardPalette(Appearance::Scheme::Dark);
    using Role = SystemColors::Role;
    // Collects the light values as plain RGB; rgb() leaves the alpha out.
    QSet<QRgb> seen;
    for (Role role : {Role::Blue, Role::Orange, Role::Indigo, Role::Brown, Role::Purple, Role::Pink,
                      Role::Yellow, Role::Cyan, Role::Mint, Role::Teal, Role::Gray}) {
        const QColor inLight = SystemColors::resolve(role, light);
        const QColor inDark = SystemColors::resolve(role, dark);
        EXPECT_NE(inLight, inDark) << int(role);
        // The named colours are fully opaque, unlike the label colours, which fade through their
        // alpha.
        EXPECT_EQ(inLight.alpha(), 255) << int(role);
        EXPECT_TRUE(seen.insert(inLight.rgb()) != seen.end()) << int(role);
    }
    // A set keeps equal values once, so two of the eleven roles sharing a light colour would make
    // it smaller.
    EXPECT_EQ(seen.size(), 11) << "every named colour is a colour of its own";
}

TEST(AppearanceTest, TextStylesHaveTheirSizesAndWeights)
{
    // QFont reports a pixel size of -1 when its size was set in points, so these checks also
    // require the fonts to be sized in pixels.
    EXPECT_EQ(SystemFont::font(SystemFont::TextStyle::Body).pixelSize(), 13);
    EXPECT_EQ(SystemFont::font(SystemFont::TextStyle::Body, QFont::Medium).pixelSize(), 13);
    // A weight passed by the caller is used and leaves the size of the style alone; without one,
    // as for the headline below, the style brings its own.
    EXPECT_EQ(SystemFont::font(SystemFont::TextStyle::Body, QFont::Medium).weight(), QFont::Medium);
    EXPECT_EQ(SystemFont::font(SystemFont::TextStyle::Headline).weight(), QFont::Bold);
    EXPECT_EQ(SystemFont::font(SystemFont::TextStyle::Title2).pixelSize(), 17);
    EXPECT_EQ(SystemFont::font(SystemFont::TextStyle::Caption).pixelSize(), 10);
}

TEST(AppearanceTest, EverySymbolHasAThemeNameAndADrawingOfOurOwn)
{
    for (const char* name : {"plus",
                             "star",
                             "square.and.arrow.down",
                             "gear",
                             "trash",
                             "globe",
                             "info.circle",
                             "star.fill",
                             "list.clipboard.fill",
                             "paintbrush.fill",
                             "tv.fill",
                             "person.2.fill",
                             "app.fill",
                             "app",
                             "gearshape.fill",
                             "dock.rectangle",
                             "folder.fill",
                             "safari.fill",
                             "mail.fill",
                             "trash.fill",
                             "eye.slash",
                             "pin.fill",
                             "power",
                             "chevron.right"}) {
        const QString symbol = QString::fromLatin1(name);
        // Asserted, so the first unknown name ends the test before its drawing is asked for.
        ASSERT_TRUE(Symbols::isKnown(symbol)) << name;
        // Icon themes use this ending for their single-colour icons, which are meant to be
        // recoloured.
        EXPECT_TRUE(Symbols::themeIconName(symbol).endsWith(QLatin1String("-symbolic"))) << name;
        EXPECT_TRUE(QFile::exists(Symbols::fallbackPath(symbol))) << name;
        const QImage image = Symbols::pixmap(symbol, 16, QColor(15, 135, 240), 2.0).toImage();
        // 16 points at a device pixel ratio of 2.0 make 32 pixels a side; toImage() counts device
        // pixels.
        EXPECT_EQ(image.size(), QSize(32, 32));
        // Looks for the first fully opaque pixel, and both loops stop there. Pixels on a smoothed
        // edge are partly transparent and may have a rounded colour, so they are passed over.
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y) {
            for (int x = 0; x < image.width() && !painted; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    painted = true;
                    EXPECT_EQ(pixel.rgb(), QColor(15, 135, 240).rgb())
                        << name << " is drawn in the caller's colour";
                }
            }
        }
        // Fails for a blank drawing, where the colour check inside the loops would never have run.
        EXPECT_TRUE(painted) << name;
    }
    // Symbols the theme has no counterpart of are always drawn from our own file.
    for (const char* name :
         {"brain.head.profile", "message.fill", "dollarsign.circle.fill", "graduationcap.fill",
          "rectangle.on.rectangle", "eye.slash.fill", "line.3.horizontal", "plus.circle.dashed", "bolt.fill",
          "person.crop.circle.fill", "link", "shield.fill", "puzzlepiece.extension.fill", "arrow.right",
          "link.circle", "rectangle.on.rectangle.slash"}) {
        const QString symbol = QString::fromLatin1(name);
        ASSERT_TRUE(Symbols::isKnown(symbol)) << name;
        EXPECT_TRUE(Symbols::themeIconName(symbol).isEmpty()) << name;
        EXPECT_TRUE(QFile::exists(Symbols::fallbackPath(symbol))) << name;
        // Pixel 8,8 lies at the middle of a 16-pixel drawing, so each symbol listed here has to
        // leave some paint there.
        EXPECT_GT(Symbols::pixmap(symbol, 16, Qt::black).toImage().pixelColor(8, 8).alpha(), 0) << name;
    }
    EXPECT_FALSE(Symbols::isKnown(u"no.such.symbol"_s));
}

// A filled symbol keeps its inner mark as a hole, so the mark shows whatever lies beneath.
TEST(AppearanceTest, FilledSymbolsAreOurOwnDrawingsWithTheirMarksCutOut)
{
    // Pairs a point in the body of the symbol with one inside its mark. The points belong to the
    // present drawings: a changed drawing may need new ones.
    struct Case
    {
        const char* name;
        QPointF filled; // in 16-point symbol coordinates
        QPointF hole;
    } const cases[] = {
        {"xmark.circle.fill", {8, 2}, {8, 8}},       {"exclamationmark.triangle.fill", {5, 12}, {8, 7}},
        {"link.circle.fill", {8, 1.5}, {6.6, 10.8}}, {"app.badge.fill", {4, 12}, {10.2, 5.2}},
        {"safari.fill", {8, 2}, {9.6, 6.4}},         {"mail.fill", {3, 10}, {8, 9.35}},
        {"info.circle.fill", {3, 8}, {8, 9.5}},      {"plus.circle.fill", {3, 3.5}, {8, 8}},
        {"gearshape.2.fill", {3, 10}, {6, 10}},      {"minus.circle.fill", {8, 2}, {8, 8}},
    };
    for (const Case& c : cases) {
        const QString symbol = QString::fromLatin1(c.name);
        ASSERT_TRUE(Symbols::isKnown(symbol)) << c.name;
        ASSERT_TRUE(QFile::exists(Symbols::fallbackPath(symbol))) << c.name;
        const QImage image = Symbols::pixmap(symbol, 64, Qt::black).toImage();
        // The symbol is drawn at 64 pixels, four for each unit of its 16-point grid, and toPoint()
        // rounds to the nearest pixel. The point 9.6, 6.4 becomes 38.4, 25.6 and reads pixel 38,
        // 26.
        const auto alphaAt = [&](QPointF p) {
            return image.pixelColor((p * 4).toPoint()).alpha();
        };
        // Both values are exact, so the points must keep clear of smoothed edges, where the alpha
        // lies in between.
        EXPECT_EQ(alphaAt(c.filled), 255) << c.name;
        EXPECT_EQ(alphaAt(c.hole), 0) << c.name;
    }
    for (const char* name :
         {"textformat.abc", "gearshape.2", "checkmark.seal", "doc.on.clipboard", "sparkles", "paintbrush",
          "circle", "square", "rectangle.on.rectangle.fill", "gearshape"})
        EXPECT_TRUE(QFile::exists(Symbols::fallbackPath(QString::fromLatin1(name)))) << name;
    // An unknown name still has to give a pixmap that reaches pixel 8,8 and is transparent there.
    // A null one would fail, because QImage then returns an invalid QColor, whose alpha reads as
    // 255.
    EXPECT_EQ(Symbols::pixmap(u"no.such.symbol"_s, 16, Qt::black).toImage().pixelColor(8, 8).alpha(), 0);
}

} // namespace
