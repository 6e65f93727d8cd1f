#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QVariantAnimation>

#include <functional>

class QPainter;

/// Base of the kit's text buttons: an action run on click, and a hover state that eases
/// in and out over 0.15 s. The drawn body sits inside outset margins, so that the 1.02
/// hover growth and the shadow are not cut off by the widget's edges.
class HoverButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered NOTIFY isHoveredChanged)

public:
    /// Duration of the hover animation, in milliseconds.
    static constexpr int HoverAnimationDuration = 150;
    /// The scale of a hovered body.
    static constexpr qreal HoveredScale = 1.02;
    /// Room left around the body on every side.
    static constexpr int Outset = 6;

    explicit HoverButton(QWidget* parent = nullptr);

    void setAction(std::function<void()> action) { m_action = std::move(action); }

    bool isHovered() const { return m_isHovered; }
    /// 0 when not hovered, 1 when hovered, in between while the animation runs.
    qreal hoverProgress() const { return m_hoverProgress; }
    QVariantAnimation* hoverAnimation() const { return m_hoverAnimation; }

    /// The body's scale now: 1.0 resting, 1.02 hovered.
    qreal currentScale() const { return hoverValue(1.0, HoveredScale); }
    /// A value between its resting and hovered ends, following the hover animation.
    qreal hoverValue(qreal resting, qreal hovered) const;

    /// The area the body is drawn in, before any hover scale.
    QRectF bodyRect() const;

Q_SIGNALS:
    void isHoveredChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    QMargins outsetMargins() const { return {Outset, Outset, Outset, Outset}; }
    /// Grows what the painter draws next about the body's centre by currentScale().
    void applyHoverScale(QPainter& painter) const;

private:
    void setHovered(bool hovered);

    std::function<void()> m_action;
    bool m_isHovered = false;
    qreal m_hoverProgress = 0;
    QVariantAnimation* m_hoverAnimation;
};
