#pragma once

#include "ParticleEmitter.h"

#include "platform/core/OneShotTimer.h"

#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

/// What a particle view shows: emitters over a background, with an alpha that fade actions
/// move. Its coordinates have the origin at the lower left, as the classic geometry has.
class ParticleScene final
{
public:
    explicit ParticleScene(const QSizeF& size);
    Q_DISABLE_COPY_MOVE(ParticleScene)

    QSizeF size() const { return m_size; }
    QRectF frame() const { return QRectF(QPointF(0, 0), m_size); }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);

    void removeAllChildren();
    void addChild(ParticleEmitter emitter);
    const std::vector<ParticleEmitter>& children() const { return m_children; }

    /// Moves the alpha from where it is to 1 over the duration.
    void runFadeIn(std::chrono::milliseconds duration) { runFade(1, duration); }
    /// Moves the alpha from where it is to 0 over the duration.
    void runFadeOut(std::chrono::milliseconds duration) { runFade(0, duration); }
    bool isFading() const { return m_fade.has_value(); }

    /// Moves every emitter and the running fade on by that time.
    void advance(std::chrono::milliseconds time);
    /// True while nothing on it can change what it shows.
    bool isIdle() const;
    void paint(QPainter& painter) const;

    /// Called after every change that the view must start animating for.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    struct Fade
    {
        qreal from;
        qreal to;
        std::chrono::milliseconds duration;
        std::chrono::milliseconds elapsed{0};
    };

    void runFade(qreal to, std::chrono::milliseconds duration);
    void changed();

    QSizeF m_size;
    QColor m_backgroundColor = Qt::transparent;
    qreal m_alpha = 1;
    std::optional<Fade> m_fade;
    std::vector<ParticleEmitter> m_children;
    std::function<void()> m_changed;
};

/// A view that animates a particle scene: one step every frame interval while the scene has
/// something to show (OneShotTimer, so ManualTimers drives it in tests), painted over what
/// lies below it. It takes no clicks.
class ParticleView final : public QWidget
{
    Q_OBJECT

public:
    /// 40 frames a second: the effects' durations are whole numbers of frames.
    static constexpr std::chrono::milliseconds FrameInterval{25};

    explicit ParticleView(QWidget* parent = nullptr);
    ~ParticleView() override;

    /// Shows the scene from now on; the view keeps it.
    void presentScene(std::unique_ptr<ParticleScene> scene);
    ParticleScene* scene() const { return m_scene.get(); }
    /// Whether the view clears to transparency rather than to its window colour.
    void setAllowsTransparency(bool allows) { m_allowsTransparency = allows; }
    bool isAnimating() const { return m_frame.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void wake();
    void step();

    std::unique_ptr<ParticleScene> m_scene;
    OneShotTimer m_frame;
    bool m_allowsTransparency = true;
};
