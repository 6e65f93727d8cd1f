#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>

class QVariantAnimation;

/// A small retained drawing layer, enough for controls that describe their look as a
/// tree of layers with animated colours: frame, corner radius, border, background, shadow,
/// an optional text and an optional mask image. Colour animations are kept per key
/// ("backgroundColor", "borderColor", "shadowColor") and hold their end value when done.
class PaintLayer final : public QObject
{
    Q_OBJECT

public:
    explicit PaintLayer(QObject* parent = nullptr);

    QRectF frame;
    qreal cornerRadius = 0;
    qreal borderWidth = 0;
    bool masksToBounds = false;
    qreal shadowRadius = 3;
    float shadowOpacity = 0;
    QPointF shadowOffset{0, 0};
    qreal contentsScale = 1;
    /// Text layers: the string, its font and its colour.
    QString string;
    QFont font;
    QColor foregroundColor = Qt::white;
    /// Shape layers: only where the mask is opaque is the background drawn.
    QImage mask;

    void addSublayer(PaintLayer* layer);
    const QList<PaintLayer*>& sublayers() const { return m_sublayers; }

    /// The value set for a colour key (the end value of any animation).
    QColor color(const QString& key) const { return m_colors.value(key); }
    void setColor(const QString& key, const QColor& color);
    /// The value drawn now: the running animation's, else the set value.
    QColor presentationColor(const QString& key) const;

    /// Animates a colour key from its set value to `color` over `durationMs`, replacing any
    /// animation of that key, then sets it; does nothing when the key already holds `color`.
    void animateColor(const QString& key, const QColor& color, int durationMs);
    QVariantAnimation* animation(const QString& key) const { return m_animations.value(key); }
    QStringList animationKeys() const { return m_animations.keys(); }
    void removeAllAnimations();

Q_SIGNALS:
    /// The layer's look changed; its owner repaints.
    void changed();

private:
    QList<PaintLayer*> m_sublayers;
    QHash<QString, QColor> m_colors;
    QHash<QString, QVariantAnimation*> m_animations;
};
