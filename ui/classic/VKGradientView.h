#pragma once

#include <QColor>
#include <QGradientStops>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

/// A panel with a two-colour gradient, `gradientColor2` at the start and `gradientColor1`
/// at the end: left to right when horizontal, else bottom to top. The gradient is made once,
/// when the panel is loaded (awakeFromNib) with both colours set, over the bounds of that
/// moment. Clicks end here.
class VKGradientView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isHorizontal READ isHorizontal WRITE setIsHorizontal)
    Q_PROPERTY(float cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(QColor gradientColor1 READ gradientColor1 WRITE setGradientColor1)
    Q_PROPERTY(QColor gradientColor2 READ gradientColor2 WRITE setGradientColor2)

public:
    /// A gradient as the panel draws it: its frame, its stops, and its start and end as unit
    /// points of the frame with the origin at the lower left.
    struct GradientLayer
    {
        QRectF frame;
        QGradientStops stops;
        QPointF startPoint;
        QPointF endPoint;
        qreal cornerRadius = 0;
    };

    explicit VKGradientView(QWidget* parent = nullptr);

    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool horizontal) { m_isHorizontal = horizontal; }
    float cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(float radius) { m_cornerRadius = radius; }
    QColor gradientColor1() const { return m_gradientColor1; }
    void setGradientColor1(const QColor& color) { m_gradientColor1 = color; }
    QColor gradientColor2() const { return m_gradientColor2; }
    void setGradientColor2(const QColor& color) { m_gradientColor2 = color; }

    void awakeFromNib();
    /// A new gradient over the current bounds.
    GradientLayer gradientLayer() const;
    /// The gradient made at loading; nothing when a colour was missing then.
    const std::optional<GradientLayer>& installedGradient() const { return m_installed; }
    qreal layerCornerRadius() const { return m_layerRadius; }

protected:
    /// The colours from start to end, at their locations.
    virtual QGradientStops gradientStops() const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_isHorizontal = false;
    float m_cornerRadius = 0;
    QColor m_gradientColor1;
    QColor m_gradientColor2;
    std::optional<GradientLayer> m_installed;
    qreal m_layerRadius = 0;
};
