#pragma once

#include <QWidget>

#include <functional>

class QToolButton;
class QVariantAnimation;

/// The small orange notice "Brave needs an update" of the welcome pane: a click on it runs
/// the action (the explanation sheet), its "xmark" runs onDismiss. Its tint deepens while
/// the pointer is over it. Return or Space opens, like a click.
class BraveNoticeBanner final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered NOTIFY isHoveredChanged)

public:
    static constexpr int MaximumWidth = 280;
    static constexpr int HoverDuration = 150;
    static constexpr qreal RestingTint = 0.12;
    static constexpr qreal HoveredTint = 0.18;

    BraveNoticeBanner(std::function<void()> action, std::function<void()> onDismiss,
                      QWidget* parent = nullptr);

    bool isHovered() const { return m_isHovered; }
    /// The orange fill's opacity now, between RestingTint and HoveredTint.
    qreal tintOpacity() const;
    QToolButton* dismissButton() const { return m_dismiss; }
    QVariantAnimation* hoverAnimation() const { return m_hoverAnimation; }

Q_SIGNALS:
    void isHoveredChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovered(bool hovered);

    std::function<void()> m_action;
    bool m_isHovered = false;
    qreal m_hoverProgress = 0;
    QToolButton* m_dismiss = nullptr;
    QVariantAnimation* m_hoverAnimation = nullptr;
};
