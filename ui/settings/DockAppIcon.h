#pragma once

#include "ui/kit/ColorToken.h"

#include "platform/core/OneShotTimer.h"

#include <QVariantAnimation>
#include <QWidget>

class SpringAnimation;

/// One icon of the drawn Dock: a coloured tile with a symbol, or the application's own
/// icon for the generated app the tutorial acts on. The target icon shows a running
/// indicator, a pin badge while pinned, bounces while launching and grows while hovered.
class DockAppIcon final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal IconSide = 32;
    /// Room around the icon for its bounce, hover growth, shadow, indicator and badge.
    static constexpr int Margin = 10;
    static constexpr qreal CornerRadius = 8;
    static constexpr qreal SymbolSize = 16;
    static constexpr qreal HoverFactor = 1.1;
    static constexpr qreal BounceScale = 1.3;
    static constexpr std::chrono::milliseconds BounceRise{300};
    static constexpr qreal IndicatorSide = 4;
    static constexpr qreal IndicatorOffset = 18;
    static constexpr qreal BadgeSide = 6;
    static constexpr qreal BadgeOffset = 12;

    DockAppIcon(const ColorToken& color, const QString& systemIcon, bool tessavineApp, bool isTarget,
                QWidget* parent = nullptr);

    ColorToken color() const { return m_color; }
    QString systemIcon() const { return m_systemIcon; }
    bool tessavineApp() const { return m_tessavineApp; }
    bool isTarget() const { return m_isTarget; }
    bool isPinned() const { return m_isPinned; }
    bool isLaunching() const { return m_isLaunching; }
    bool isHovered() const { return m_isHovered; }
    qreal bounceScale() const { return m_bounceScale; }

    void setPinned(bool pinned);
    /// A change to true runs one bounce; a change to false puts the scale back at once.
    void setLaunching(bool launching);
    /// One launch bounce: up to 1.3 with ease-out, then back with a spring.
    void bounce();

    /// The hover factor the icon is heading for: 1.1 for a hovered target, else 1.0.
    qreal hoverFactor() const;
    /// The scale the icon is drawn at now: bounce times hover, as animated.
    qreal drawnScale() const;
    /// How far the pin badge has come in, 0 (gone) to 1, as animated.
    qreal drawnBadgeProgress() const { return m_drawnBadge; }
    bool showsPinBadge() const { return m_isTarget && m_isPinned; }
    /// The icon's frame inside the widget.
    QRectF iconRect() const;

    /// Runs every animation to its end. For pictures and tests.
    void finishAnimations();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void paintApplicationIcon(QPainter& painter, const QRectF& icon);
    void paintTile(QPainter& painter, const QRectF& icon);

    ColorToken m_color;
    QString m_systemIcon;
    bool m_tessavineApp;
    bool m_isTarget;
    bool m_isPinned = false;
    bool m_isLaunching = false;
    bool m_isHovered = false;
    qreal m_bounceScale = 1.0;

    qreal m_drawnBounce = 1.0;
    qreal m_drawnHover = 1.0;
    qreal m_drawnBadge = 0.0;
    QVariantAnimation* m_bounceRise;
    SpringAnimation* m_bounceReturn;
    SpringAnimation* m_hoverSpring;
    SpringAnimation* m_pinSpring;
    OneShotTimer m_bounceReturnStep;
};
