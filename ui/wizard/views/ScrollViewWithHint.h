#pragma once

#include <QWidget>

class QScrollArea;
class QVariantAnimation;

/// A vertical scroll view that tells the user once that there is more below: half a second
/// after it comes on screen a small capsule "Scroll for more options" fades in at its
/// bottom edge, fades out from 3.5 s and at 4.5 s the caller's flag is cleared so that it
/// is not drawn again. The capsule never takes a click or a scroll.
///
/// The caller keeps the flag: it gives its value here and hears its clearing through
/// showHintChanged. Each time the view comes on screen the sequence starts again; with the
/// flag already false nothing is drawn.
class ScrollViewWithHint final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FadeInAt = 500;
    static constexpr int FadeOutAt = 3500;
    static constexpr int ClearFlagAt = 4500;
    static constexpr int FadeInDuration = 600;
    static constexpr int FadeOutDuration = 1000;
    static constexpr qreal HiddenScale = 0.8;
    static constexpr int BottomMargin = 16;

    ScrollViewWithHint(QWidget* content, bool showHint, QWidget* parent = nullptr);

    bool showHint() const { return m_showHint; }
    void setShowHint(bool showHint);
    /// The capsule's opacity as last set: 0 or 1.
    qreal hintOpacity() const { return m_hintOpacity; }
    /// The opacity and scale the capsule is drawn at now, while they animate.
    qreal displayedOpacity() const;
    qreal displayedScale() const;

    QScrollArea* scrollArea() const { return m_scrollArea; }
    /// The capsule's layer; hidden once the flag is false.
    QWidget* capsule() const { return m_capsule; }
    QVariantAnimation* hintAnimation() const { return m_animation; }

Q_SIGNALS:
    void showHintChanged(bool showHint);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleHint();
    void animateHintOpacity(qreal opacity, int duration, const QEasingCurve& curve);
    void placeCapsule();

    QScrollArea* m_scrollArea;
    QWidget* m_capsule;
    QVariantAnimation* m_animation;
    bool m_showHint;
    qreal m_hintOpacity = 0;
};
