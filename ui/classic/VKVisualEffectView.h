#pragma once

#include <QWidget>

/// The translucent backdrop of the classic windows: the window colour of the appearance,
/// partly see-through. Content on it keeps its own colours (no vibrancy).
class VKVisualEffectView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal BackdropOpacity = 0.82;

    explicit VKVisualEffectView(QWidget* parent = nullptr);

    bool allowsVibrancy() const { return false; }
    /// Keeps the view as large as its parent, as a view with flexible width and height.
    void setFollowsParentSize(bool follows);
    bool followsParentSize() const { return m_followsParent; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_followsParent = false;
};
