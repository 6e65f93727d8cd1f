/*
 * Checks the kit's controls in three ways: the values their style functions return, their sizes
 * and reactions to events, and pixels of what they draw. Colours are resolved against fixed light
 * and dark palettes, so results do not follow the machine's own appearance. Hover is tested by
 * sending enter and leave events and then moving the animation to its end with finishHover(). The
 * application palette and the design version override are global, so the fixture sets them before
 * each test and clears the override afterwards.
 */
#include "KitTestSupport.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include "ui/kit/ActivitySpinner.h"
#include "ui/kit/CardView.h"
#include "ui/kit/CustomizeSegmentControl.h"
#include "ui/kit/DesignTokens.h"
#include "ui/kit/GlowingLogo.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/PictureCache.h"
#include "ui/kit/PrimaryButton.h"
#include "ui/kit/SecondaryButton.h"
#include "ui/kit/TessavineButton.h"
#include "ui/kit/TessavineSectionHeader.h"
#include "ui/kit/TessavineTextField.h"
#include "ui/kit/TessavineToggle.h"
#include "ui/kit/ToggleSwitch.h"

#include "platform/gui/Appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QPalette light = Appearance::standardPalette(Appearance::Scheme::Light);
const QPalette dark = Appearance::standardPalette(Appearance::Scheme::Dark);

class KitControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        QApplication::setPalette(light);
        Appearance::setDesignVersionOverride({});
    }
    // Needed because a test may end with a modern version still set; the override is global and
    // would change the look in later tests.
    void TearDown() override { Appearance::setDesignVersionOverride({}); }
};

// Moves the hover animation to its end in the direction last started, so call it after sendEnter()
// or sendLeave().
void finishHover(HoverButton& button)
{
    button.hoverAnimation()->setCurrentTime(button.hoverAnimation()->duration());
}

TEST_F(KitControlsTest, TessavineButtonColoursByStyle)
{
    using Style = TessavineButton::Style;
    const QColor clear = SystemColors::clear();
    struct Case
    {
        Style style;
        QColor text;
        QColor fill;
        QColor border;
    } const cases[] = {
        {Style::primary, Qt::white, Tokens::Colors::brightBlue().resolve(light), clear},
        {Style::secondary, Tokens::Colors::primaryText().resolve(light),
         Tokens::Colors::cardBackground().resolve(light), clear},
        {Style::bordered, Tokens::Colors::brightBlue().resolve(light), clear,
         Tokens::Colors::brightBlue().resolve(light)},
        {Style::destructive, Qt::white, Tokens::Colors::errorRed().resolve(light), clear},
    };
    for (const Case& c : cases) {
        const TessavineButton::Colors colors = TessavineButton::colors(c.style, light);
        EXPECT_EQ(colors.text, c.text) << int(c.style);
        EXPECT_EQ(colors.fill, c.fill) << int(c.style);
        EXPECT_EQ(colors.border, c.border) << int(c.style);
    }

    // Drawn: a bordered button shows its outline on a clear body, a primary one its fill.
    TessavineButton bordered(u"Cancel"_s, Style::bordered);
    TessavineButton primary(u"Create"_s, Style::primary);
    for (TessavineButton* button : {&bordered, &primary})
        button->resize(button->sizeHint());
    const QImage borderedImage = renderedImage(&bordered);
    const QImage primaryImage = renderedImage(&primary);
    // Pixels are located from bodyRect(), not from the widget's rectangle, since the widget is
    // larger than its visible body by an outset on each side.
    const QRect body = bordered.bodyRect().toRect();
    const QPoint edge(body.center().x(), body.top());
    QColor outline = borderedImage.pixelColor(edge);
    EXPECT_GT(outline.alpha(), 0);
    // The outline's edge may cover its pixels partly, so its opacity is not fixed. Making the
    // sample opaque compares the hue alone, with a wide tolerance of 12.
    outline.setAlpha(255);
    EXPECT_TRUE(colorsNear(outline, QColor(15, 135, 240), 12)) << outline.name().toStdString();
    // Four pixels in lies past the outline but still within the 16 pixel padding, so neither
    // border nor text is sampled.
    EXPECT_EQ(borderedImage.pixelColor(body.left() + 4, body.center().y()).alpha(), 0) << "clear fill";
    EXPECT_TRUE(colorsNear(primaryImage.pixelColor(primary.bodyRect().toRect().left() + 4, body.center().y()),
                           QColor(15, 135, 240)));
}

TEST_F(KitControlsTest, TessavineButtonSizeAndClick)
{
    int clicks = 0;
    TessavineButton button(u"Create App"_s, TessavineButton::Style::primary, [&] { ++clicks; });
    EXPECT_EQ(button.font().weight(), QFont::Medium);
    EXPECT_EQ(button.font().pixelSize(), Tokens::Fonts::bodyMediumFont().font().pixelSize());
    const QFontMetrics metrics(button.font());
    // The size hint holds an outset of 6 on each side around the body. The body itself pads the
    // text by 16 left and right and 12 above and below, which gives the 32 and 24 of the next
    // check.
    const QSize body = button.sizeHint().shrunkBy(QMargins(6, 6, 6, 6));
    EXPECT_EQ(body, QSize(metrics.horizontalAdvance(u"Create App"_s) + 32, metrics.height() + 24));
    button.resize(button.sizeHint());
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2)); // the outset is not the button
    EXPECT_EQ(clicks, 1);
    // The body starts at y 6, so adding half the height minus 6 lands on the middle row; 4 pixels
    // from the left edge is clear of the title.
    const QPoint inside = button.bodyRect().toRect().topLeft() + QPoint(4, button.height() / 2 - 6);
    const int enabledAlpha = renderedImage(&button).pixelColor(inside).alpha();
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicks, 1);
    // Alpha is compared with the enabled drawing instead of a fixed number, since only the ratio
    // matters: disabled is half as opaque, give or take rounding.
    EXPECT_NEAR(renderedImage(&button).pixelColor(inside).alpha(), enabledAlpha / 2, 2) << "dimmed";
}

TEST_F(KitControlsTest, HoverEasesToItsEndValuesInBothLooks)
{
    TessavineButton button(u"Next"_s, TessavineButton::Style::secondary);
    EXPECT_FALSE(button.isHovered());
    sendEnter(&button);
    EXPECT_TRUE(button.isHovered());
    QVariantAnimation* animation = button.hoverAnimation();
    EXPECT_EQ(animation->duration(), 150);
    EXPECT_EQ(animation->endValue().toReal(), 1.0);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::BezierSpline);
    // The curve is symmetric: halfway in time is halfway in value, while at a tenth of the time it
    // lags behind a straight line.
    EXPECT_NEAR(animation->easingCurve().valueForProgress(0.5), 0.5, 0.01);
    EXPECT_LT(animation->easingCurve().valueForProgress(0.1), 0.1) << "eases in";
    finishHover(button);
    // hoverValue(rest, hovered) runs between its two arguments with the animation's progress, so
    // at the end it returns the second: 0.9 for opacity, 0.2 for material.
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.02);
    // Classic look: opacity 0.9; modern look: material 0.3 → 0.2.
    EXPECT_DOUBLE_EQ(button.hoverValue(1.0, TessavineButton::ClassicHoveredOpacity), 0.9);
    EXPECT_DOUBLE_EQ(button.hoverValue(TessavineButton::ModernMaterialOpacity,
                                       TessavineButton::ModernHoveredMaterialOpacity),
                     0.2);

    sendLeave(&button);
    EXPECT_FALSE(button.isHovered());
    // The animation fetched before is used again here: leaving turns the same object towards 0
    // instead of creating a second one.
    EXPECT_EQ(animation->endValue().toReal(), 0.0);
    finishHover(button);
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.0);
}

TEST_F(KitControlsTest, TextFieldRowsColoursAndEdits)
{
    TessavineTextField field(u"App Name"_s, u"My App"_s);
    // The field has to be shown, because isVisible() on the help label below is false as long as
    // its parent is hidden.
    field.show();
    // The help label does not exist until a help text is set, so callers must expect null.
    EXPECT_EQ(field.helpLabel(), nullptr);
    EXPECT_EQ(field.layout()->spacing(), 4);
    EXPECT_EQ(field.lineEdit()->placeholderText(), u"My App"_s);
    EXPECT_EQ(field.titleLabel()->font().weight(), QFont::Medium);
    EXPECT_EQ(field.titleLabel()->palette().color(QPalette::WindowText),
              Tokens::Colors::primaryText().resolve(light));
    // Alpha 0 means no outline; the error state is what gives it a colour.
    EXPECT_EQ(field.outlineColor().alpha(), 0);

    QSignalSpy edits(&field, &TessavineTextField::textChanged);
    QTest::keyClicks(field.lineEdit(), u"Mail"_s);
    EXPECT_EQ(edits.count(), 4) << "every edit is reported at once";
    EXPECT_EQ(field.text(), u"Mail"_s);

    field.setHelpText(u"Names cannot contain \"/\""_s);
    field.setError(true);
    const QColor red = Tokens::Colors::errorRed().resolve(light);
    ASSERT_NE(field.helpLabel(), nullptr);
    EXPECT_TRUE(field.helpLabel()->isVisible());
    EXPECT_EQ(field.titleLabel()->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(field.helpLabel()->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(field.outlineColor(), red);
    // Marking an error recolours the title, help text and outline, but not what the user has
    // typed.
    EXPECT_EQ(field.lineEdit()->palette().color(QPalette::Text), light.color(QPalette::Text))
        << "the field's own content keeps the platform's colours";

    field.setError(false);
    EXPECT_EQ(field.helpLabel()->palette().color(QPalette::WindowText),
              Tokens::Colors::secondaryText().resolve(light));
    // Label colours are resolved from the palette, so they must be worked out again when it
    // changes, not just at construction.
    field.setPalette(dark);
    EXPECT_EQ(field.titleLabel()->palette().color(QPalette::WindowText),
              Tokens::Colors::primaryText().resolve(dark));
}

TEST_F(KitControlsTest, SectionHeaderAndToggleRows)
{
    TessavineSectionHeader header(u"Browser"_s, u"globe"_s);
    EXPECT_EQ(header.layout()->spacing(), 8);
    EXPECT_EQ(header.symbolLabel()->size(), QSize(16, 16));
    EXPECT_EQ(header.titleLabel()->font().weight(), QFont::Medium);
    EXPECT_EQ(header.titleLabel()->font().pixelSize(),
              Tokens::Fonts::headlineMediumFont().font().pixelSize());
    const QImage symbol = header.symbolLabel()->pixmap().toImage();
    // Searches for a single fully opaque pixel in the exact blue. Edge pixels are partly clear and
    // may be rounded, so they are not accepted as proof of the tint.
    bool blue = false;
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x)
            blue = blue || (symbol.pixelColor(x, y).alpha() == 255 &&
                            symbol.pixelColor(x, y).rgb() == QColor(15, 135, 240).rgb());
    EXPECT_TRUE(blue);

    TessavineToggle plain(u"Incognito"_s);
    EXPECT_EQ(plain.descriptionLabel(), nullptr);
    EXPECT_EQ(plain.layout()->spacing(), 16);
    EXPECT_EQ(plain.layout()->contentsMargins(), QMargins(0, 4, 0, 4));
    plain.resize(300, plain.sizeHint().height());
    plain.show();
    // Lets the pending layout run; before that the labels' geometry is not final. One pixel of
    // difference is allowed as the two heights may be odd and even.
    QCoreApplication::processEvents();
    EXPECT_NEAR(plain.titleLabel()->geometry().center().y(), plain.toggleSwitch()->geometry().center().y(), 1)
        << "the title alone is centred against the switch";

    TessavineToggle described(u"Register as browser"_s, u"Open links in this app"_s);
    ASSERT_NE(described.descriptionLabel(), nullptr);
    EXPECT_EQ(described.descriptionLabel()->palette().color(QPalette::WindowText),
              Tokens::Colors::secondaryText().resolve(light));
    QSignalSpy changes(&described, &TessavineToggle::isOnChanged);
    described.resize(300, described.sizeHint().height());
    // A click without a position goes to the middle of the switch. It has to reach the row as one
    // state change and one signal.
    QTest::mouseClick(described.toggleSwitch(), Qt::LeftButton);
    EXPECT_TRUE(described.isOn());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(described.toggleSwitch()->sizeHint(), QSize(38, 22));
}

TEST_F(KitControlsTest, GlowingLogoLayers)
{
    // The arguments are animated, dark and the time. Without animation the time must not matter,
    // so an arbitrary one is passed and each animated scale has to be exactly 1.
    const QList<GlowingLogo::Layer> still = GlowingLogo::layers(false, false, 1234.5);
    ASSERT_EQ(still.size(), 2);
    EXPECT_EQ((std::tuple{still[0].blurRadius, still[0].fixedScale, still[0].animatedScale}),
              (std::tuple{25.0, 1.15, 1.0}));
    // The still opacities are the moving ones with their sine terms left out: 0.4 × 0.4 = 0.16
    // here and 0.3 × 0.3 = 0.09 for the third layer, which exists in the dark appearance alone.
    EXPECT_DOUBLE_EQ(still[0].overallOpacity(), 0.16);
    EXPECT_EQ((std::tuple{still[1].blurRadius, still[1].fixedScale, still[1].animatedScale}),
              (std::tuple{40.0, 1.25, 1.0}));
    EXPECT_DOUBLE_EQ(still[1].overallOpacity(), 0.2);

    const QList<GlowingLogo::Layer> stillDark = GlowingLogo::layers(false, true, 1234.5);
    ASSERT_EQ(stillDark.size(), 3);
    EXPECT_EQ((std::tuple{stillDark[2].blurRadius, stillDark[2].fixedScale}), (std::tuple{20.0, 1.1}));
    EXPECT_NEAR(stillDark[2].overallOpacity(), 0.09, 1e-12);

    // At t = 10 the first layer's scale is 1 + 0.02 × sin(5) ≈ 0.981 and its opacity 0.4 × (0.4 +
    // 0.1 × sin(8)) ≈ 0.200. Each sine has its own speed, so the layers do not pulse together. The
    // second layer moves in scale but keeps its opacity.
    const double t = 10.0;
    const QList<GlowingLogo::Layer> moving = GlowingLogo::layers(true, true, t);
    EXPECT_DOUBLE_EQ(moving[0].animatedScale, 1 + 0.02 * std::sin(0.5 * t));
    EXPECT_DOUBLE_EQ(moving[0].overallOpacity(), 0.4 * (0.4 + 0.1 * std::sin(0.8 * t)));
    EXPECT_DOUBLE_EQ(moving[1].animatedScale, 1 + 0.03 * std::sin(0.3 * t));
    EXPECT_DOUBLE_EQ(moving[1].overallOpacity(), 0.2);
    EXPECT_DOUBLE_EQ(moving[2].animatedScale, 1 + 0.015 * std::sin(0.6 * t));
    EXPECT_DOUBLE_EQ(moving[2].overallOpacity(), 0.3 * (0.3 + 0.08 * std::sin(t)));

    // The widget follows the appearance of its palette at the next evaluation.
    GlowingLogo logo(96);
    // A fixed clock keeps the layers independent of when the test runs.
    logo.setClock([] { return 10.0; });
    EXPECT_EQ(logo.currentLayers().size(), 2);
    logo.setPalette(dark);
    EXPECT_EQ(logo.currentLayers().size(), 3);
    EXPECT_FALSE(GlowingLogo::logoImage(64).isNull());
}

TEST_F(KitControlsTest, BlurTakesAHighResolutionImagePixelForPixel)
{
    // A glow is blurred from content rendered at the screen's scale: all of it must stay.
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage content(40, 40, QImage::Format_ARGB32_Premultiplied);
        content.fill(Qt::red);
        content.setDevicePixelRatio(ratio);
        // The result grows by the radius on each side, 40 + 2 × 2 = 44, counted in pixels whatever
        // the ratio. The sample at (34, 34) is the telling one: content taken at ratio 2 as 20
        // points wide would leave it empty.
        const QImage result = KitPainting::blurred(content, 2);
        ASSERT_EQ(result.size(), QSize(44, 44));
        EXPECT_EQ(result.pixelColor(10, 10), QColor(Qt::red));
        EXPECT_EQ(result.pixelColor(34, 34), QColor(Qt::red));
    }
}

// A picture in one colour keeps every pixel's opacity and nothing of its own colour, at the
// screen's scale: a half-clear edge stays half clear, and the colour's own alpha multiplies in.
TEST_F(KitControlsTest, PictureInOneColourKeepsItsOpacityAndScale)
{
    QImage picture(8, 4, QImage::Format_ARGB32);
    // Opacity rises from left to right in eight steps: 0, 36, 72, 109, 145, 182, 218, 255. Every
    // row is the same, so checking one row is enough.
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixelColor(x, y, QColor(255, 200, 0, x * 255 / 7));
    picture.setDevicePixelRatio(2);
    const QColor color(20, 40, 255, 128);
    const QImage tinted = KitPainting::inColor(picture, color);
    ASSERT_EQ(tinted.size(), picture.size());
    EXPECT_EQ(tinted.devicePixelRatio(), 2);
    for (int x = 0; x < picture.width(); ++x) {
        SCOPED_TRACE(x);
        const QColor pixel = tinted.pixelColor(x, 3);
        const int alpha = picture.pixelColor(x, 3).alpha() * color.alpha() / 255;
        EXPECT_NEAR(pixel.alpha(), alpha, 1);
        // Faint pixels are checked by opacity alone, as 8-bit rounding can shift their colour too
        // far. The tint's alpha of 128 turns 218 into 109 and 255 into 128, so colour is compared
        // at x = 6 and x = 7; x = 5 gives just 91.
        if (alpha > 100) {
            EXPECT_NEAR(pixel.red(), color.red(), 3);
            EXPECT_NEAR(pixel.green(), color.green(), 3);
            EXPECT_NEAR(pixel.blue(), color.blue(), 3);
        }
    }
    // A null picture stays null here, unlike in the form with a target size further down, which
    // returns a clear picture of the full size so that callers can still rely on its dimensions.
    EXPECT_TRUE(KitPainting::inColor(QImage(), color).isNull());

    // Drawn into a size: a large picture fills the points given, at the ratio given.
    QImage disc(64, 64, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is read.
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::red);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(0, 0, 64, 64));
    }
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage drawn = KitPainting::inColor(disc, QSizeF(16, 16), ratio, Qt::blue);
        ASSERT_EQ(drawn.size(), QSize(16, 16) * ratio);
        EXPECT_EQ(drawn.devicePixelRatio(), ratio);
        // The corner lies outside the disc and must stay clear, while the middle takes the full
        // colour. Together they show that the whole disc was scaled into the 16 points and not cut
        // off.
        EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(drawn.pixelColor(QPoint(8, 8) * ratio), QColor(Qt::blue));
        const QImage clear = KitPainting::inColor(QImage(), QSizeF(16, 16), ratio, Qt::blue);
        ASSERT_EQ(clear.size(), QSize(16, 16) * ratio);
        EXPECT_EQ(clear.pixelColor(QPoint(8, 8) * ratio).alpha(), 0);
    }
}

// A kept shadow draws what drawing it anew draws, pixel for pixel, at any scale; and a kept
// picture is drawn again exactly when its key changes.
TEST_F(KitControlsTest, KeptPicturesDrawWhatTheyWereDrawnFrom)
{
    QImage icon(60, 40, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::red);
        painter.drawEllipse(QRectF(5, 5, 50, 30));
    }
    // The left edge is at 10.5 on purpose: at ratio 1 it falls between two pixels, at ratio 2 on
    // pixel 21, so both alignments are covered.
    const QRectF target(10.5, 8, 30, 20);
    const QColor shadow(0, 0, 0, 40);
    for (const qreal ratio : {1.0, 2.0}) {
        // Draws on a fresh white canvas of the same size each time, so two ways of drawing can be
        // compared as whole images.
        const auto drawn = [&](const std::function<void(QPainter&)>& draw) {
            QImage canvas(QSize(60, 50) * ratio, QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(ratio);
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            draw(painter);
            return canvas;
        };
        const QImage direct = drawn([&](QPainter& painter) {
            KitPainting::drawImageShadow(painter, icon, target, shadow, 5, QPointF(0, 2));
        });
        // The kept shadow is made without the offset and without a ratio. The offset of (0, 2) is
        // added to the position when it is drawn, which lets one shadow serve any place.
        const KitPainting::BlurredImage kept = KitPainting::imageShadow(icon, target.size(), shadow, 5);
        EXPECT_EQ(drawn([&](QPainter& painter) {
                      KitPainting::drawBlurredImage(painter, kept, target.topLeft() + QPointF(0, 2));
                  }),
                  direct)
            << ratio;
        // Same comparison for a plain blur, where the ratio is part of making the picture and a
        // kept one therefore belongs to one screen scale.
        EXPECT_EQ(drawn([&](QPainter& painter) {
                      KitPainting::drawBlurred(painter, icon, 3, target.topLeft(), ratio);
                  }),
                  drawn([&](QPainter& painter) {
                      KitPainting::drawBlurredImage(painter, KitPainting::blurredImage(icon, 3, ratio),
                                                    target.topLeft());
                  }))
            << ratio;
    }
    // With a transparent colour or no picture there is nothing to draw, and the kept image is null
    // instead of an empty canvas.
    EXPECT_TRUE(KitPainting::imageShadow(icon, target.size(), Qt::transparent, 5).image.isNull());
    EXPECT_TRUE(KitPainting::imageShadow(QImage(), target.size(), shadow, 5).image.isNull());

    PictureCache<std::pair<QColor, qreal>, QString> cache;
    // Counts how often the cache really calls the drawing function; the returned text names the
    // key it was drawn for.
    int draws = 0;
    const auto get = [&](QColor color, qreal ratio) -> QString {
        return cache.get({color, ratio}, [&]() -> QString {
            ++draws;
            return color.name() + QString::number(ratio);
        });
    };
    // The cache keeps one picture, the last. Asking for red twice draws once, blue makes 2, the
    // same blue at ratio 2 makes 3, and returning to red makes 4, because its first picture was
    // replaced.
    const std::tuple<QColor, qreal, QString, int> steps[] = {
        {Qt::red, 1, u"#ff00001"_s, 1},  {Qt::red, 1, u"#ff00001"_s, 1},  {Qt::blue, 1, u"#0000ff1"_s, 2},
        {Qt::blue, 2, u"#0000ff2"_s, 3}, {Qt::blue, 2, u"#0000ff2"_s, 3}, {Qt::red, 1, u"#ff00001"_s, 4},
    };
    for (const auto& [color, ratio, picture, drawsSoFar] : steps) {
        EXPECT_EQ(get(color, ratio), picture);
        EXPECT_EQ(draws, drawsSoFar) << picture.toStdString();
    }
}

TEST_F(KitControlsTest, WideButtonsStretchToAtMost280)
{
    // The two widths lie on either side of the limit. In 500 the body stops at 280 and the button
    // is centred; in 200 it fills the container except for the outset of 6 per side, 200 - 12 =
    // 188.
    for (int containerWidth : {500, 200}) {
        QWidget container;
        auto* row = new QHBoxLayout(&container);
        row->setContentsMargins(0, 0, 0, 0);
        auto* primary = new PrimaryButton(u"Create New App"_s, u"plus"_s);
        row->addWidget(primary);
        container.resize(containerWidth, 60);
        container.show();
        QCoreApplication::processEvents();
        const qreal expected = containerWidth > 280 + 12 ? 280 : containerWidth - 12;
        EXPECT_EQ(primary->bodyRect().width(), expected) << containerWidth;
        if (containerWidth > 292) {
            EXPECT_EQ(primary->geometry().center().x(), container.rect().center().x()) << "centred";
        }
    }
    SecondaryButton titleOnly(u"Import Apps"_s);
    SecondaryButton withSymbol(u"Import Apps"_s, u"square.and.arrow.down"_s);
    EXPECT_TRUE(titleOnly.symbol().isEmpty());
    // The symbol takes 13 pixels and the gap to the title 8. Without a symbol the gap has to go
    // too, or the title would sit off centre.
    EXPECT_EQ(withSymbol.sizeHint().width() - titleOnly.sizeHint().width(), 13 + 8);
    // The 12 is the outset above and below together, the 20 the padding around one line of text.
    EXPECT_EQ(titleOnly.sizeHint().height() - 12, QFontMetrics(titleOnly.font()).height() + 20);
    EXPECT_EQ(titleOnly.font().pixelSize(), 13);
}

TEST_F(KitControlsTest, WideButtonLooks)
{
    const QColor control = SystemColors::resolve(SystemColors::Role::Control, dark);
    // The first argument chooses the modern look. Classic looks have no material opacity at all,
    // so test for a value before using it; in modern ones the pair holds the resting and the
    // hovered opacity.
    const WideButtonLook classicPrimary = WideButtonLook::primary(false, light);
    EXPECT_EQ(classicPrimary.cornerRadius, 6);
    EXPECT_TRUE(classicPrimary.hasShadow);
    EXPECT_FALSE(classicPrimary.materialOpacity.has_value());
    EXPECT_EQ(classicPrimary.fill, Tokens::Colors::systemAccent().resolve(light));
    EXPECT_EQ(classicPrimary.content, QColor(Qt::white));
    const WideButtonLook modernPrimary = WideButtonLook::primary(true, light);
    EXPECT_EQ(modernPrimary.cornerRadius, 12);
    EXPECT_EQ(modernPrimary.materialOpacity, (std::pair{0.3, 0.2}));

    const WideButtonLook classicLight = WideButtonLook::secondary(false, light);
    // The light classic fill is a fixed gray, whereas the dark one comes from the system's control
    // colour, so the two appearances follow different paths.
    EXPECT_EQ(classicLight.fill, QColor::fromRgbF(238 / 255.0f, 238 / 255.0f, 239 / 255.0f));
    EXPECT_EQ(classicLight.content, Tokens::Colors::primaryText().resolve(light));
    EXPECT_EQ((std::tuple{classicLight.cornerRadius, classicLight.borderWidth, classicLight.borderScales,
                          classicLight.hasShadow}),
              (std::tuple{6.0, 0.5, true, false}));
    EXPECT_EQ(WideButtonLook::secondary(false, dark).fill, control);

    const WideButtonLook modernLight = WideButtonLook::secondary(true, light);
    const WideButtonLook modernDark = WideButtonLook::secondary(true, dark);
    EXPECT_EQ(modernLight.content, QColor(Qt::black));
    EXPECT_EQ(modernDark.content, QColor(Qt::white));
    EXPECT_EQ(modernDark.fill, SystemColors::withOpacity(control, 0.7));
    EXPECT_EQ(modernLight.materialOpacity, (std::pair{0.4, 0.3}));
    EXPECT_EQ(modernLight.border,
              SystemColors::withOpacity(SystemColors::resolve(SystemColors::Role::Separator, light), 0.3));
    EXPECT_FALSE(modernLight.borderScales);

    // The look is chosen again at every use: exactly 26.0 is modern.
    int clicks = 0;
    PrimaryButton button(u"Create New App"_s, u"plus"_s, [&] { ++clicks; });
    EXPECT_EQ(button.look().cornerRadius, 6);
    // Set after the button was built, and it still takes effect, because look() works out the look
    // each time instead of storing it.
    Appearance::setDesignVersionOverride(QVersionNumber(26, 0));
    EXPECT_EQ(button.look().cornerRadius, 12);
    sendEnter(&button);
    finishHover(button);
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.02);
    EXPECT_DOUBLE_EQ(
        button.hoverValue(button.look().materialOpacity->first, button.look().materialOpacity->second), 0.2);
    button.resize(button.sizeHint());
    // The click is sent while the button is hovered and enlarged, which must not disturb hit
    // testing at its centre.
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(KitControlsTest, CardPadsRoundsAndClips)
{
    auto* content = new QLabel(u"Review"_s);
    CardView* card = cardStyle(content);
    card->resize(240, 120);
    card->show();
    // Runs the pending layout, without which the positions below would not be settled.
    QCoreApplication::processEvents();
    const QRect contentInCard(content->mapTo(card, QPoint(0, 0)), content->size());
    EXPECT_EQ(contentInCard, card->cardRect().toRect().adjusted(16, 16, -16, -16));
    // The content's parent is a clipping widget inside the card. Its mask leaves out the corner
    // pixel, while on the top edge x = 12 is already past the curve.
    const QRegion mask = content->parentWidget()->mask();
    const QRect clip = content->parentWidget()->rect();
    EXPECT_FALSE(mask.contains(clip.topLeft())) << "corners are cut off";
    EXPECT_TRUE(mask.contains(QPoint(12, 0)));
    EXPECT_TRUE(mask.contains(clip.center()));

    const QImage image = renderedImage(card);
    // Forty pixels below the centre keeps clear of the label's text. The expected colour is worked
    // out from two layers: alpha 0.8 + 0.2 × 0.1 = 0.82, or 209 of 255, and white's share 0.8 /
    // 0.82 ≈ 0.976, or 249.
    const QColor inside = image.pixelColor(card->cardRect().center().toPoint() + QPoint(0, 40));
    // cardBackground (white at 0.8) over the small shadow (black at 0.1) under the whole card.
    EXPECT_TRUE(colorsNear(inside, QColor(249, 249, 249, 209), 2))
        << inside.name(QColor::HexArgb).toStdString();
    // Deletes the content as well, since it is a descendant of the card by now.
    delete card;
}

// The darkest and the lightest lightness inside a rectangle of the image.
std::pair<int, int> lightnessRange(const QImage& image, const QRect& area)
{
    // Both start at the opposite extreme so that the first pixel replaces them. An empty area
    // would return them unchanged, as 255 and 0.
    int darkest = 255;
    int lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int lightness = image.pixelColor(x, y).lightness();
            darkest = std::min(darkest, lightness);
            lightest = std::max(lightest, lightness);
        }
    return {darkest, lightest};
}

TEST_F(KitControlsTest, SegmentLabelsReadOnTheirFillInBothAppearances)
{
    for (const auto& [palette, name] : {std::pair{light, u"light"_s}, std::pair{dark, u"dark"_s}}) {
        SCOPED_TRACE(name.toStdString());
        CustomizeSegmentControl control;
        control.setPalette(palette);
        control.setSegmentCount(3);
        for (int i = 0; i < 3; ++i)
            control.setLabel(i, u"MMMM"_s);
        control.setSelectedSegment(1);
        control.resize(240, 22);
        const QImage image = renderedImage(&control);
        // Asserted, so that a screenshot that cannot be written fails the test instead of going
        // unnoticed.
        ASSERT_TRUE(
            image.save(TestEnvironment::screenshotFolder() + u"/kit-segment-control-"_s + name + u".png"_s));

        // The white segments' labels are dark; the red one's keeps the button text.
        for (const int segment : {0, 2}) {
            // Three pixels are trimmed on each side so that the border is not mistaken for dark
            // label strokes.
            const QRect inside = control.segmentFrame(segment).toRect().adjusted(3, 3, -3, -3);
            const auto [darkest, lightest] = lightnessRange(image, inside);
            EXPECT_LT(darkest, 100) << "segment " << segment;
            // Exactly 255 proves that the fill itself is still white, not merely light.
            EXPECT_EQ(lightest, 255) << "segment " << segment;
        }
        const QRect selected = control.segmentFrame(1).toRect().adjusted(3, 3, -3, -3);
        const QColor buttonText = palette.color(QPalette::ButtonText);
        const auto [darkest, lightest] = lightnessRange(image, selected);
        // Pure red has a lightness of about 127, halfway up the scale. Values above 200 or below
        // 100 therefore cannot come from the fill and must belong to the label. The palette's
        // button text decides which of the two to expect.
        if (buttonText.lightness() > 128)
            EXPECT_GT(lightest, 200) << "light text on red";
        else
            EXPECT_LT(darkest, 100) << "dark text on red";
    }
}

TEST_F(KitControlsTest, SegmentFills)
{
    CustomizeSegmentControl control;
    control.setSegmentCount(3);
    for (int i = 0; i < 3; ++i)
        control.setLabel(i, u"S%1"_s.arg(i));
    control.resize(150, 22);
    // Samples near the segment's top left corner, past the border and away from the centred label.
    // The control is drawn anew at each call, so changes of the selection are seen.
    const auto fillAt = [&](int segment) {
        const QImage image = renderedImage(&control);
        return image.pixelColor(control.segmentFrame(segment).toRect().left() + 4, 4);
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fillAt(i), QColor(Qt::white)) << "no selection: all white";
    control.setSelectedSegment(1);
    EXPECT_EQ(fillAt(1), QColor(Qt::red));
    EXPECT_EQ(fillAt(0), QColor(Qt::white));
    // Selecting another segment must also turn the earlier one white again, so both are checked.
    control.setSelectedSegment(2);
    EXPECT_EQ(fillAt(1), QColor(Qt::white));
    EXPECT_EQ(fillAt(2), QColor(Qt::red));

    // The fill uses the painter's compositing mode.
    QImage blue(150, 22, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    QPainter painter(&blue);
    // Multiplying tells the modes apart: red over blue gives black and white over blue leaves
    // blue, while ordinary painting would have left plain red and white. Segment 2 is still the
    // selected one here.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    control.drawSegment(painter, 2, control.segmentFrame(2));
    control.drawSegment(painter, 0, control.segmentFrame(0));
    // Painting has to end before the pixels are read.
    painter.end();
    EXPECT_EQ(blue.pixelColor(control.segmentFrame(2).toRect().left() + 4, 4), QColor(0, 0, 0))
        << "red × blue";
    EXPECT_EQ(blue.pixelColor(control.segmentFrame(0).toRect().left() + 4, 4), QColor(0, 0, 255))
        << "white × blue";
}

TEST_F(KitControlsTest, SpinnerTurnsOnlyWhileVisibleWithItsHeadSpokeStrongest)
{
    QWidget window;
    auto* spinner = new ActivitySpinner(40, &window);
    spinner->setColor(Qt::black);
    EXPECT_EQ(spinner->size(), QSize(40, 40));
    // Creating the spinner does not start it; showing its window does, without a call to the
    // spinner itself.
    EXPECT_FALSE(spinner->isSpinning());
    window.show();
    EXPECT_TRUE(spinner->isSpinning());
    spinner->hide();
    EXPECT_FALSE(spinner->isSpinning()) << "a hidden spinner costs nothing";

    // At rest the head is the top spoke and the turn is clockwise: the spoke it just left
    // (top left) is the next strongest, the one it reaches next (top right) the faintest.
    const QImage image = renderedImage(spinner);
    const int head = image.pixelColor(20, 4).alpha();
    const int justLeft = image.pixelColor(9, 9).alpha();
    const int next = image.pixelColor(31, 9).alpha();
    EXPECT_GT(head, justLeft);
    EXPECT_GT(justLeft, next);
    // Even the faintest spoke is drawn, so the full ring stays visible.
    EXPECT_GT(next, 0);
}

} // namespace
