#pragma once

#include "ui/kit/HoverButton.h"

#include <functional>

class QToolButton;

/// The small orange notice "Brave needs an update" of the welcome pane: a click on it (or
/// Space) runs the action (the explanation sheet), its "xmark" runs onDismiss. Its tint
/// deepens while the pointer is over it.
class BraveNoticeBanner final : public HoverButton
{
    Q_OBJECT

public:
    static constexpr int MaximumWidth = 280;
    static constexpr qreal RestingTint = 0.12;
    static constexpr qreal HoveredTint = 0.18;

    BraveNoticeBanner(std::function<void()> action, std::function<void()> onDismiss,
                      QWidget* parent = nullptr);

    /// The orange fill's opacity now, between RestingTint and HoveredTint.
    qreal tintOpacity() const { return hoverValue(RestingTint, HoveredTint); }
    QToolButton* dismissButton() const { return m_dismiss; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QToolButton* m_dismiss = nullptr;
};
