/*
 * Animates a particle scene with one-shot frame timers. Setting the alpha, starting a fade or
 * changing the emitters calls the scene's handler, which leads to wake in the view; step then
 * advances the scene, asks for a repaint and arms the next frame until the scene is idle. The view
 * owns the scene and clears the handler before letting the scene go, because the handler captures
 * the view.
 */
#include "ParticleView.h"

#include <QPaintEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

ParticleScene::ParticleScene(const QSizeF& size) : m_size(size) {}

void ParticleScene::setAlpha(qreal alpha)
{
    m_alpha = std::clamp<qreal>(alpha, 0, 1);
    changed();
}

void ParticleScene::removeAllChildren()
{
    m_children.clear();
    changed();
}

void ParticleScene::addChild(ParticleEmitter emitter)
{
    m_children.push_back(std::move(emitter));
    changed();
}

void ParticleScene::runFade(qreal to, std::chrono::milliseconds duration)
{
    // A new fade replaces a running one and starts from the present alpha, so the picture does not
    // jump.
    m_fade = Fade{m_alpha, to, duration};
    // A zero duration takes effect at once; it must not reach advance, which divides by the
    // duration.
    if (duration.count() <= 0) {
        m_alpha = to;
        m_fade.reset();
    }
    changed();
}

void ParticleScene::advance(std::chrono::milliseconds time)
{
    if (m_fade) {
        // Capping the elapsed time makes the last step land exactly on the target. In a fade from
        // 1 to 0 over 500 ms, 200 ms give a progress of 0.4 and an alpha of 0.6.
        m_fade->elapsed = std::min(m_fade->duration, m_fade->elapsed + time);
        const qreal progress = qreal(m_fade->elapsed.count()) / qreal(m_fade->duration.count());
        m_alpha = m_fade->from + (m_fade->to - m_fade->from) * progress;
        if (m_fade->elapsed >= m_fade->duration)
            m_fade.reset();
    }
    // A faded-out scene keeps its emitters, still: they start moving again with the next fade.
    if (m_alpha > 0 || m_fade)
        for (ParticleEmitter& emitter : m_children)
            emitter.advance(std::chrono::duration<double>(time).count());
}

bool ParticleScene::isIdle() const
{
    return !m_fade && (m_alpha <= 0 || m_children.empty());
}

void ParticleScene::paint(QPainter& painter) const
{
    // Filled before the opacity is set, so the scene's alpha dims the emitters but not the
    // background.
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(frame(), m_backgroundColor);
    if (m_alpha <= 0)
        return;
    painter.setOpacity(m_alpha);
    for (const ParticleEmitter& emitter : m_children)
        emitter.paint(painter, m_size.height());
}

void ParticleScene::changed()
{
    if (m_changed)
        m_changed();
}

ParticleView::ParticleView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"particleEffectsView"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

ParticleView::~ParticleView()
{
    if (m_scene)
        m_scene->setChangeHandler({});
}

void ParticleView::presentScene(std::unique_ptr<ParticleScene> scene)
{
    if (m_scene)
        m_scene->setChangeHandler({});
    m_scene = std::move(scene);
    if (m_scene)
        m_scene->setChangeHandler([this] { wake(); });
    wake();
}

void ParticleView::wake()
{
    update();
    // A frame already pending is left alone, so frequent changes do not put the next step off.
    if (m_scene && !m_scene->isIdle() && !m_frame.isActive())
        m_frame.start(FrameInterval, [this] { step(); });
}

void ParticleView::step()
{
    if (!m_scene)
        return;
    // Every frame moves the scene by the frame interval, so an animation takes its nominal
    // time in frames whatever the machine's load, and tests replay it exactly.
    m_scene->advance(FrameInterval);
    update();
    if (!m_scene->isIdle())
        m_frame.start(FrameInterval, [this] { step(); });
}

void ParticleView::paintEvent(QPaintEvent*)
{
    if (!m_scene)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_allowsTransparency)
        painter.fillRect(rect(), palette().window());
    m_scene->paint(painter);
}
