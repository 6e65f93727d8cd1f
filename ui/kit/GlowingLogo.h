#pragma once

#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

/// The soft glow of blurred copies of the product logo, breathing slowly while animated.
/// It is laid centred under a logo of the same size; it draws only the glow, which reaches
/// well beyond the logo (see sizeHint()).
class GlowingLogo final : public QWidget
{
    Q_OBJECT

public:
    struct Layer
    {
        qreal blurRadius;
        qreal opacity;
        qreal fixedScale;
        qreal animatedScale;
        /// Multiplies `opacity`; absent for layers whose opacity does not breathe.
        std::optional<qreal> animatedOpacity;

        qreal overallOpacity() const { return opacity * animatedOpacity.value_or(1.0); }
    };

    /// The glow layers, back to front, at time t (seconds since 1970). A third layer is
    /// added in the dark appearance; without animation every layer holds still.
    static QList<Layer> layers(bool isAnimating, bool dark, double t);

    /// The product logo, drawn at the given size in its light variant.
    static QImage logoImage(int size);

    /// How often an animating glow repaints.
    static constexpr int FrameInterval = 33;

    GlowingLogo(int size, QWidget* parent = nullptr);

    int logoSize() const { return m_size; }
    bool isAnimating() const { return m_isAnimating; }
    void setAnimating(bool animating);
    /// Replaces the clock (seconds since 1970). For tests.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

    /// The layers as this widget would draw them now.
    QList<Layer> currentLayers() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& blurredLogo(qreal radius) const;

    int m_size;
    bool m_isAnimating = false;
    std::function<double()> m_clock;
    QTimer m_frameTimer;
    mutable QList<QPair<qreal, QImage>> m_blurCache;
};
