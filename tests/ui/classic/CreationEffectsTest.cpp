// The creation effect on the test clock: its frames in the platform's screen terms and in
// Qt's, its timeline, a second start without the hover window, and a missing particle file.

#include "BulkTestSupport.h"

#include "ui/classic/ClassicImageView.h"
#include "ui/classic/ParticleView.h"
#include "ui/classic/VKEffectsManager.h"
#include "ui/kit/GlowingLogo.h"

#include "platform/core/MainBundle.h"
#include "platform/core/OneShotTimer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Plays the effect on a hand-driven clock and checks at chosen moments what it shows. The fixture
// places a real window so that its icon lies at a known screen rectangle, hands the particle view
// and the icon to the manager and then sets up the scene; tests call startEffects() and step
// forward with at(). The frame arithmetic is checked by itself with plain rectangles, and the
// particle definition and emitter are tested without a window. Both the clock and the bundle path
// reach beyond a single object, so the fixture owns the one and restores the other.
qreal screenHeight()
{
    return QGuiApplication::primaryScreen()->geometry().height();
}

TEST(CreationEffectsTest, FramesFollowTheDocumentedExample)
{
    // The hover frame adds 100 points on each side: 400 - 100 = 300, 300 - 100 = 200, 128 + 200 =
    // 328. The jump keeps that size, goes 200 to the right and ends with its upper edge at -528 +
    // 328 = -200, wholly below the screen, as y grows upwards here.
    const QRectF icon(400, 300, 128, 128);
    const QRectF hover = VKEffectsManager::hoverFrame(icon);
    EXPECT_EQ(hover, QRectF(300, 200, 328, 328));
    const QRectF end = VKEffectsManager::jumpEndFrame(hover);
    EXPECT_EQ(end, QRectF(500, -528, 328, 328));
    // Flipping is height - y - rectangle height: 1080 - 200 - 328 = 552, and 1080 + 528 - 328 =
    // 1280, which is below a 1080-point screen in Qt's terms too. The same formula leads back,
    // 1080 - 552 - 328 = 200, so one function serves both directions.
    EXPECT_EQ(VKEffectsManager::flipScreenRect(hover, 1080), QRectF(300, 552, 328, 328));
    EXPECT_EQ(VKEffectsManager::flipScreenRect(end, 1080), QRectF(500, 1280, 328, 328));
    EXPECT_EQ(VKEffectsManager::flipScreenRect(QRectF(300, 552, 328, 328), 1080), hover) << "both ways";
}

// A window with the particle view over it and a 128-point icon whose screen rectangle is
// (400, 300, 128, 128) in the platform's terms.
class CreationEffectsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_window.setObjectName(u"effectHost"_s);
        m_window.setWindowTitle(u"Effect Host"_s);

        m_particles = new ParticleView(&m_window);
        m_particles->setGeometry(0, 0, 600, 400);
        m_icon = new ClassicImageView(&m_window);
        m_icon->setGeometry(100, 50, 128, 128);
        m_icon->setImage(Image(GlowingLogo::logoImage(128)));
        // The icon sits at (100, 50) inside the window, so the client area starts that much before
        // the icon's screen place. On a 1080-point screen the flipped y is 1080 - 300 - 128 = 652
        // and the window's y is 602.
        const QRectF iconQt = VKEffectsManager::flipScreenRect(QRectF(400, 300, 128, 128), screenHeight());
        // The client area's place (a move would place the frame).
        m_window.setGeometry(int(iconQt.x()) - 100, int(iconQt.y()) - 50, 600, 400);
        m_window.show();
        QCoreApplication::processEvents();
        m_manager.setParticleEffectsView(m_particles);
        m_manager.setAppIcon(m_icon);
        m_manager.setupParticleScene();
    }

    // One test points the bundle path at a temporary folder that is gone once its body ends.
    // Restoring it here also covers a test that stops early at a failed ASSERT.
    void TearDown() override { MainBundle::setBundlePathOverride(TestEnvironment::buildBundlePath()); }

    /// Moves the clock to that time since the start.
    void at(std::chrono::milliseconds time)
    {
        // Advances by the difference, so times must be given in rising order. They count from the
        // clock's zero and not from the last startEffects(): after a second start at 8000 ms,
        // at(8050ms) is 50 ms into it.
        m_clock.advance(time - m_clock.now());
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the manager goes first, while its views still exist,
    // then the window with its two child views, and the clock last, after everything that may have
    // timers on it.
    ManualTimers m_clock;
    QWidget m_window;
    ParticleView* m_particles = nullptr;
    ClassicImageView* m_icon = nullptr;
    VKEffectsManager m_manager;
};

TEST_F(CreationEffectsFixture, TimelineFromStartToFadeOut)
{
    QWidget* hover = m_manager.hoverWindow();
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->windowOpacity(), 0);
    EXPECT_FALSE(hover->isVisible());
    ASSERT_NE(m_particles->scene(), nullptr);
    EXPECT_EQ(m_particles->scene()->size(), QSizeF(600, 400));

    m_manager.startEffects();
    EXPECT_TRUE(m_particles->scene()->children().empty()) << "nothing before the next turn";
    at(0ms);
    // The advance by 0 ms runs the work that startEffects() put off. The emitter's place is half
    // of the 600 by 400 scene.
    ASSERT_EQ(m_particles->scene()->children().size(), 1u);
    EXPECT_EQ(m_particles->scene()->children().front().position(), QPointF(300, 200)) << "the scene's centre";
    EXPECT_EQ(m_manager.mainWindow(), &m_window) << "taken from the icon's window";
    ASSERT_TRUE(hover->isVisible());
    EXPECT_EQ(hover->windowOpacity(), 0) << "placed and filled, still invisible";
    EXPECT_EQ(hover->parentWidget(), &m_window) << "a child window of the icon's window";
    const QRectF hoverInPlatformTerms =
        VKEffectsManager::flipScreenRect(QRectF(hover->geometry()), screenHeight());
    EXPECT_EQ(hoverInPlatformTerms, QRectF(300, 200, 328, 328));
    auto* copy = hover->findChild<ClassicImageView*>(u"iconCopy"_s);
    ASSERT_NE(copy, nullptr);
    // The copy's offset inside the hover window is the 100-point margin that hoverFrame() adds,
    // which is what puts it over the original.
    EXPECT_EQ(copy->geometry(), QRect(100, 100, 128, 128)) << "exactly over the icon";
    EXPECT_EQ(copy->image(), m_icon->image());
    auto* iconParticles = hover->findChild<ParticleView*>();
    ASSERT_NE(iconParticles, nullptr);
    EXPECT_EQ(iconParticles->scene()->children().size(), 1u);

    at(100ms);
    EXPECT_EQ(hover->windowOpacity(), 1);

    // The jump starts at 2000 ms and lasts 1000, which gives the 3000 ms at which the window is
    // dropped below. Its end value is in Qt's terms and is flipped back for the comparison. The
    // local hover pointer must not be used after that moment.
    at(2000ms);
    QPropertyAnimation* jump = m_manager.jumpAnimation();
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->duration(), 1000);
    EXPECT_EQ(jump->easingCurve().type(), QEasingCurve::InOutQuad);
    EXPECT_EQ(VKEffectsManager::flipScreenRect(QRectF(jump->endValue().toRect()), screenHeight()),
              QRectF(500, -528, 328, 328));

    at(2999ms);
    EXPECT_NE(m_manager.hoverWindow(), nullptr);
    at(3000ms);
    EXPECT_EQ(m_manager.hoverWindow(), nullptr) << "ordered out and dropped";

    at(4999ms);
    EXPECT_FALSE(m_particles->scene()->isFading());
    EXPECT_EQ(m_particles->scene()->alpha(), 1);
    // The fade-out runs from 5000 to 8000 ms, so 6500 is 1500 of 3000 ms, alpha 0.5. On a straight
    // line the tolerance of 0.02 is worth 60 ms.
    at(5000ms);
    at(6500ms);
    EXPECT_NEAR(m_particles->scene()->alpha(), 0.5, 0.02) << "half way through the fade-out";
    at(8000ms);
    EXPECT_EQ(m_particles->scene()->alpha(), 0);
    EXPECT_FALSE(m_particles->scene()->isFading());
    EXPECT_EQ(m_particles->scene()->children().size(), 1u) << "the emitter stays, faded out";
    at(8100ms);
    EXPECT_FALSE(m_particles->isAnimating()) << "a faded-out scene costs nothing";
}

TEST_F(CreationEffectsFixture, SecondStartPlaysOnlyTheParticles)
{
    m_manager.startEffects();
    at(8000ms);
    ASSERT_EQ(m_manager.hoverWindow(), nullptr);
    // topLevelWidgets() also lists hidden windows and windows that have a parent, as the hover
    // window does, so a new copy would raise this count even while invisible.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());

    m_manager.startEffects();
    at(8000ms + 50ms);
    EXPECT_EQ(m_manager.hoverWindow(), nullptr);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore) << "no icon copy";
    ASSERT_EQ(m_particles->scene()->children().size(), 1u) << "the old emitter replaced by a new one";
    EXPECT_GT(m_particles->scene()->alpha(), 0) << "faded in again";
}

TEST_F(CreationEffectsFixture, MissingParticleFilesAddNoEmitter)
{
    QTemporaryDir emptyBundle;
    // The folder has the bundle's layout but no particle file, so looking up either resource
    // fails.
    ASSERT_TRUE(QDir().mkpath(emptyBundle.path() + u"/Contents/Resources"_s));
    MainBundle::setBundlePathOverride(emptyBundle.path());

    // Starting from alpha 0 makes the fade-in visible to the test: still fading at 0 ms, and 1 at
    // 1000 ms.
    m_particles->scene()->setAlpha(0);
    m_manager.startEffects();
    at(0ms);
    EXPECT_TRUE(m_particles->scene()->children().empty());
    EXPECT_TRUE(m_particles->scene()->isFading()) << "the scene still fades in";
    QWidget* hover = m_manager.hoverWindow();
    ASSERT_NE(hover, nullptr);
    auto* iconParticles = hover->findChild<ParticleView*>();
    ASSERT_NE(iconParticles, nullptr);
    EXPECT_TRUE(iconParticles->scene()->children().empty());
    EXPECT_NE(hover->findChild<ClassicImageView*>(u"iconCopy"_s), nullptr) << "the icon copy still shows";
    at(1000ms);
    EXPECT_EQ(m_particles->scene()->alpha(), 1);
}

TEST(ParticleDefinitionTest, FilesAreReadWithinTheirLimits)
{
    struct Case
    {
        const char* what;
        QByteArray json;
        bool valid;
    };
    // One unusable member refuses the whole file, while members left out take their defaults. A
    // range needs its two numbers; a third one is refused and not dropped.
    const QList<Case> cases{
        {"empty object takes the defaults", "{}", true},
        {"our members", R"({"birthRate": 30, "positionRange": [10, 20], "color": "#8fd3ff"})", true},
        {"not an object", "[1, 2]", false},
        {"not JSON", "birthRate: 30", false},
        {"text for a number", R"({"birthRate": "30"})", false},
        {"negative lifetime", R"({"lifetime": -1})", false},
        {"too many particles", R"({"maxParticles": 1000000})", false},
        {"a range of three", R"({"positionRange": [1, 2, 3]})", false},
        {"no colour", R"({"color": "bluish"})", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParticleDefinition::fromJson(c.json).has_value(), c.valid) << c.what;

    const std::optional<ParticleDefinition> read =
        ParticleDefinition::fromJson(R"({"birthRate": 30, "positionRange": [10, 20], "color": "#8fd3ff"})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->birthRate, 30);
    EXPECT_EQ(read->positionRange, QPointF(10, 20));
    EXPECT_EQ(read->color, QColor(0x8f, 0xd3, 0xff));

    // Both files of the bundle are particle files.
    EXPECT_TRUE(ParticleEmitter::fromResource(u"Particles"_s));
    EXPECT_TRUE(ParticleEmitter::fromResource(u"IconParticles"_s));
    EXPECT_FALSE(ParticleEmitter::fromResource(u"NoSuchParticles"_s));
}

TEST(ParticleDefinitionTest, AnEmitterBirthsAtItsRateAndLetsParticlesGo)
{
    // With no spread in the lifetime and no change of alpha, the counts follow from rate and
    // lifetime alone: 10 a second gives 5 after 0.5 s and 10 after 1 s. At 1.5 s 15 were born and
    // the first 5 are gone, which leaves 10.
    ParticleDefinition definition;
    definition.birthRate = 10;
    definition.lifetime = 1;
    definition.lifetimeRange = 0;
    definition.alphaSpeed = 0;
    ParticleEmitter emitter(definition);
    emitter.advance(0.5);
    EXPECT_EQ(emitter.particleCount(), 5);
    emitter.advance(0.5);
    EXPECT_EQ(emitter.particleCount(), 10);
    emitter.advance(0.5);
    EXPECT_EQ(emitter.particleCount(), 10) << "the first ones reached their lifetime";
    // In 0.9 s the rate alone would give 9 particles; the cap holds the count at 3.
    definition.maxParticles = 3;
    ParticleEmitter capped(definition);
    capped.advance(0.9);
    EXPECT_EQ(capped.particleCount(), 3);
}

TEST_F(CreationEffectsFixture, Screenshots)
{
    m_manager.startEffects();
    at(1000ms);
    ASSERT_NE(m_manager.hoverWindow(), nullptr);
    inBothAppearances([this](const QString& scheme) {
        m_window.setAutoFillBackground(true);
        m_window.setPalette(QApplication::palette());
        // The host window with its particles, and the hover window drawn where it lies on it.
        QImage frame = grabbed(&m_window);
        QWidget* hover = m_manager.hoverWindow();
        // Both geometries are in screen coordinates and leave out the window frame. Here the
        // offset is (0, -50): the hover window starts 50 points above the host, and its copy at y
        // 100 lands on the icon at y 50.
        const QPoint offset = hover->geometry().topLeft() - m_window.geometry().topLeft();
        QPainter painter(&frame);
        // DrawChildren alone leaves out the hover window's own background, which would otherwise
        // cover the host's picture.
        hover->render(&painter, offset, QRegion(), QWidget::DrawChildren);
        // The painter must let go of the image before it is saved.
        painter.end();
        saveScreenshot(frame, u"effect-frame-"_s + scheme);
    });
}

} // namespace
