#pragma once

#include "HoverProgress.h"

#include <QAbstractButton>
#include <QMargins>
#include <QVariantAnimation>

#include <functional>

class QPainter;

/// Base of the kit's pressable controls that grow under the pointer: an action run on click,
/// and a hover state that eases in and out over 0.15 s. The drawn body sits inside outset
/// margins, so that the hover growth (1.02 unless the control asks for another) and the
/// shadow are not cut off by the widget's edges; a control that leaves the room itself has
/// no outset.
class HoverButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered NOTIFY isHoveredChanged)

public:
    /// Duration of the hover animation, in milliseconds.
    static constexpr int HoverAnimationDuration = HoverProgress::Duration;
    /// The scale of a hovered body.
    static constexpr qreal HoveredScale = 1.02;
    /// Room left around the body on every side.
    static constexpr int Outset = 6;

    explicit HoverButton(QWidget* parent = nullptr, qreal hoveredScale = HoveredScale, int outset = Outset);

    void setAction(std::function<void()> action) { m_action = std::move(action); }

    bool isHovered() const { return m_hover.isHovered(); }
    /// 0 when not hovered, 1 when hovered, in between while the animation runs.
    qreal hoverProgress() const { return m_hover.value(); }
    QVariantAnimation* hoverAnimation() const { return m_hover.animation(); }

    /// The body's scale now: 1.0 resting, the hovered scale under the pointer.
    qreal currentScale() const { return hoverValue(1.0, m_hoveredScale); }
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
    QMargins outsetMargins() const { return {m_outset, m_outset, m_outset, m_outset}; }
    /// Grows what the painter draws next about the body's centre by currentScale().
    void applyHoverScale(QPainter& painter) const;

private:
    void setHovered(bool hovered);

    std::function<void()> m_action;
    qreal m_hoveredScale;
    int m_outset;
    HoverProgress m_hover;
};
