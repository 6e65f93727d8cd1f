#pragma once

#include "ui/classic/ClassicImageView.h"
#include "ui/classic/ParticleView.h"

#include "platform/core/OneShotTimer.h"

#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRectF>

#include <chrono>

class QWidget;

/// The creation effect around an app icon of a classic window: particles in the window's
/// particle view and, over the icon, a copy of it wrapped in its own particles that shows up
/// and then jumps down and to the right, off the bottom of the screen, towards the dock.
///
/// `setupParticleScene` must run once before the first `startEffects`. The hover window
/// that carries the copy is made with the manager and dropped after its one jump: a second
/// start on the same manager plays only the particles.
///
/// Frames are worked out in the platform's screen terms (origin at the lower left of the
/// primary screen, y up) by the pure functions below and converted to Qt's once, where they
/// meet a window.
class VKEffectsManager final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds ShowHoverDelay{100};
    static constexpr std::chrono::milliseconds JumpDelay{2000};
    static constexpr std::chrono::milliseconds JumpDuration{1000};
    static constexpr std::chrono::milliseconds EndDelay{5000};
    static constexpr std::chrono::milliseconds FadeInDuration{1000};
    static constexpr std::chrono::milliseconds FadeOutDuration{3000};
    /// From the start to the end of the particles' fade-out.
    static constexpr std::chrono::milliseconds EffectLength = EndDelay + FadeOutDuration;
    /// Room around the icon copy for its particles, on every side.
    static constexpr qreal HoverMargin = 100;
    /// How far the jump goes right, and below the screen's zero line.
    static constexpr qreal JumpOffset = 200;
    /// Where the hover window waits, off screen, before its first effect.
    static constexpr QRect InitialHoverFrame{-500, -500, 100, 100};

    explicit VKEffectsManager(QObject* parent = nullptr);
    ~VKEffectsManager() override;

    bool bulkMode() const { return m_bulkMode; }
    void setBulkMode(bool on) { m_bulkMode = on; }
    ParticleView* particleEffectsView() const { return m_particleEffectsView; }
    void setParticleEffectsView(ParticleView* view) { m_particleEffectsView = view; }
    /// Null once the one jump is over.
    QWidget* hoverWindow() const { return m_hoverWindow; }
    QWidget* mainWindow() const { return m_mainWindow; }
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    ClassicImageView* appIcon() const { return m_appIcon; }
    void setAppIcon(ClassicImageView* view) { m_appIcon = view; }

    /// Gives the particle view a new empty scene of its size.
    void setupParticleScene();
    /// Plays the effect from the next turn of the event loop.
    void startEffects();
    void actuallyStartEffects();
    void startParticleEffects();
    void startIconEffect();
    void showHoverWindow();
    void jumpIconToDock();
    void closeHoverWindow();
    void endEffects();

    /// The hover window's frame around an icon's screen rectangle.
    static QRectF hoverFrame(const QRectF& iconScreenRect);
    /// Where the jump from that frame ends.
    static QRectF jumpEndFrame(const QRectF& from);
    /// A screen rectangle between the platform's terms and Qt's (the same both ways) on a
    /// primary screen of that height.
    static QRectF flipScreenRect(const QRectF& rect, qreal screenHeight);
    /// The running or last jump; null before the first.
    QPropertyAnimation* jumpAnimation() const { return m_jump; }

private:
    static qreal primaryScreenHeight();
    QRectF iconScreenRect() const;

    bool m_bulkMode = false;
    QPointer<ParticleView> m_particleEffectsView;
    QPointer<QWidget> m_hoverWindow;
    QPointer<QWidget> m_mainWindow;
    QPointer<ClassicImageView> m_appIcon;
    QPointer<QPropertyAnimation> m_jump;
    OneShotTimer m_startTimer;
    OneShotTimer m_showTimer;
    OneShotTimer m_jumpTimer;
    OneShotTimer m_closeTimer;
    OneShotTimer m_endTimer;
};
