/*
 * Plays a timed effect in two parts: particles in a view supplied from outside, and a frameless
 * window with a copy of the icon that appears, jumps and is dropped. Starting sets off a chain of
 * one-shot timers: the window shows after 100 ms, jumps after 2000 ms and closes 1000 ms later,
 * while the particles fade out from 5000 ms. Views and windows are held by QPointer, so the steps
 * test them for null, as they may be gone when a timer fires.
 */
#include "VKEffectsManager.h"

#include "ui/classic/ClassicImageView.h"
#include "ui/classic/ParticleView.h"
#include "ui/kit/GlowingLogo.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString GeneralParticles = u"Particles"_s;
const QString IconParticles = u"IconParticles"_s;
// The side of the logo that the general particles show; their files scale it.
constexpr int ParticleTextureSide = 64;

} // namespace

VKEffectsManager::VKEffectsManager(QObject* parent) : QObject(parent)
{
    // The one hover window of this manager: off screen and invisible until an icon effect.
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window->setObjectName(u"hoverWindow"_s);
    window->setWindowTitle(tr("Creation Effect"));
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    // On a screen 1080 high the waiting frame gets the Qt position y = 1080 + 500 - 100 = 1480,
    // below the bottom edge.
    window->setGeometry(flipScreenRect(QRectF(InitialHoverFrame), primaryScreenHeight()).toRect());
    window->setWindowOpacity(0);
    m_hoverWindow = window;
}

VKEffectsManager::~VKEffectsManager()
{
    // The window has no parent until an icon effect gives it one, so it is deleted here. If it was
    // closed or its owner destroyed it, the pointer is null and delete does nothing.
    delete m_hoverWindow.data();
}

qreal VKEffectsManager::primaryScreenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

QRectF VKEffectsManager::hoverFrame(const QRectF& iconScreenRect)
{
    return iconScreenRect.adjusted(-HoverMargin, -HoverMargin, HoverMargin, HoverMargin);
}

QRectF VKEffectsManager::jumpEndFrame(const QRectF& from)
{
    // A frame of height 264 ends at y = -464, so its top edge lies at -200, which is JumpOffset
    // below the bottom of the screen.
    return QRectF(from.x() + JumpOffset, -from.height() - JumpOffset, from.width(), from.height());
}

QRectF VKEffectsManager::flipScreenRect(const QRectF& rect, qreal screenHeight)
{
    // With a height of 1080, a rectangle at y 100 and 50 high goes to 930, and flipping that gives
    // 100 again.
    return QRectF(rect.x(), screenHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QRectF VKEffectsManager::iconScreenRect() const
{
    if (!m_appIcon)
        return {};
    const QRectF global(QPointF(m_appIcon->mapToGlobal(QPoint(0, 0))), QSizeF(m_appIcon->size()));
    return flipScreenRect(global, primaryScreenHeight());
}

void VKEffectsManager::setupParticleScene()
{
    // The scene takes the view's size at this moment. Until a scene exists, startParticleEffects
    // returns without doing anything.
    if (m_particleEffectsView)
        m_particleEffectsView->presentScene(
            std::make_unique<ParticleScene>(QSizeF(m_particleEffectsView->size())));
}

void VKEffectsManager::startEffects()
{
    m_startTimer.start(std::chrono::milliseconds(0), [this] { actuallyStartEffects(); });
}

void VKEffectsManager::actuallyStartEffects()
{
    startParticleEffects();
    startIconEffect();
    m_endTimer.start(EndDelay, [this] { endEffects(); });
}

void VKEffectsManager::startParticleEffects()
{
    ParticleScene* scene = m_particleEffectsView ? m_particleEffectsView->scene() : nullptr;
    if (!scene)
        return;
    // Clears what an earlier start left, so emitters do not pile up.
    scene->removeAllChildren();
    std::optional<ParticleEmitter> emitter = ParticleEmitter::fromResource(GeneralParticles);
    if (emitter)
        emitter->setParticleTexture(GlowingLogo::logoImage(ParticleTextureSide));
    scene->runFadeIn(FadeInDuration);
    if (!emitter)
        return;
    // Texture and position have to be set before addChild, which takes the emitter over by move.
    emitter->setPosition(scene->frame().center());
    scene->addChild(std::move(*emitter));
}

void VKEffectsManager::startIconEffect()
{
    if (!m_mainWindow && m_appIcon)
        m_mainWindow = m_appIcon->window();
    if (!m_hoverWindow)
        return;
    const qreal screenHeight = primaryScreenHeight();
    const QRectF frame = hoverFrame(iconScreenRect());
    m_hoverWindow->setGeometry(flipScreenRect(frame, screenHeight).toRect());

    auto* particles = new ParticleView(m_hoverWindow);
    particles->setGeometry(QRect(QPoint(0, 0), frame.size().toSize()));
    particles->setAllowsTransparency(true);
    auto scene = std::make_unique<ParticleScene>(QSizeF(particles->size()));
    scene->setBackgroundColor(Qt::transparent);
    if (std::optional<ParticleEmitter> emitter = ParticleEmitter::fromResource(IconParticles)) {
        emitter->setPosition(scene->frame().center());
        scene->addChild(std::move(*emitter));
    }
    particles->presentScene(std::move(scene));

    // The copy lies exactly over the icon: HoverMargin from the window's lower left.
    auto* copy = new ClassicImageView(m_hoverWindow);
    copy->setObjectName(u"iconCopy"_s);
    const QSize iconSize = m_appIcon ? m_appIcon->size() : QSize();
    // For a 64 by 64 icon the frame is 264 by 264, and the copy's top is 264 - 100 - 64 = 100 in
    // Qt's downward y.
    copy->setGeometry(int(HoverMargin), int(frame.height() - HoverMargin) - iconSize.height(),
                      iconSize.width(), iconSize.height());
    if (m_appIcon)
        copy->setImage(m_appIcon->image());
    copy->raise();

    if (QWidget* owner = m_appIcon ? m_appIcon->window() : nullptr) {
        const QRect geometry = m_hoverWindow->geometry();
        // setParent hides a widget and moves it, so the geometry is saved before and restored
        // after, and show() follows. Passing the flags again keeps it a window of its own instead
        // of a child inside the owner.
        m_hoverWindow->setParent(owner, m_hoverWindow->windowFlags());
        m_hoverWindow->setGeometry(geometry);
    }
    // Shown fully transparent, so the window is already in place when showHoverWindow raises its
    // opacity.
    m_hoverWindow->setWindowOpacity(0);
    m_hoverWindow->show();
    m_hoverWindow->raise();

    // Both delays count from here, so the copy stands still for about 1900 ms before it jumps.
    m_showTimer.start(ShowHoverDelay, [this] { showHoverWindow(); });
    m_jumpTimer.start(JumpDelay, [this] { jumpIconToDock(); });
}

void VKEffectsManager::showHoverWindow()
{
    if (m_hoverWindow)
        m_hoverWindow->setWindowOpacity(1);
}

void VKEffectsManager::jumpIconToDock()
{
    if (!m_hoverWindow)
        return;
    const qreal screenHeight = primaryScreenHeight();
    const QRectF from = flipScreenRect(QRectF(m_hoverWindow->geometry()), screenHeight);
    const QRectF end = jumpEndFrame(from);
    // No start value is set, so the animation begins at the window's current geometry. The window
    // is its parent and takes it along when deleted.
    auto* jump = new QPropertyAnimation(m_hoverWindow, "geometry", m_hoverWindow);
    jump->setDuration(int(JumpDuration.count()));
    jump->setEasingCurve(QEasingCurve::InOutQuad);
    jump->setEndValue(flipScreenRect(end, screenHeight).toRect());
    m_jump = jump;
    jump->start();
    m_closeTimer.start(JumpDuration, [this] { closeHoverWindow(); });
}

void VKEffectsManager::closeHoverWindow()
{
    if (!m_hoverWindow)
        return;
    QWidget* window = m_hoverWindow;
    // Cleared before the deletion, which deleteLater leaves to the event loop, so a later step
    // sees null at once and not a window about to go.
    m_hoverWindow = nullptr;
    window->hide();
    window->deleteLater();
}

void VKEffectsManager::endEffects()
{
    if (ParticleScene* scene = m_particleEffectsView ? m_particleEffectsView->scene() : nullptr)
        scene->runFadeOut(FadeOutDuration);
}
