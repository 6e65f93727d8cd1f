#pragma once

#include <QWidget>

class QVariantAnimation;
class TokenLabel;

/// The drawing of one stage of the how-it-works diagram (0 "URL", 1 "Engine", 2 "Custom",
/// 3 "Native App") on its 80 x 60 base, in its active or inactive look. Becoming active
/// blends from one look to the other over half a second; the last tile also grows to 1.1
/// on a spring.
class DemoTileDrawing final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize BaseSize{80, 60};
    static constexpr qreal ActiveScale = 1.1;
    static constexpr int BlendDuration = 500;
    /// Room around the base for growing to ActiveScale.
    static constexpr int GrowthMargin = 5;

    DemoTileDrawing(int stage, QWidget* parent = nullptr);

    int stage() const { return m_stage; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    /// 0 for the inactive look, 1 for the active one, between while blending.
    qreal activeProgress() const { return m_progress; }
    /// The scale the drawing is shown at now.
    qreal scale() const { return m_scale; }
    /// Jumps the running blends to their ends.
    void finishAnimations();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintUrl(QPainter& painter, const QRectF& base);
    void paintEngine(QPainter& painter, const QRectF& base);
    void paintCustom(QPainter& painter, const QRectF& base);
    void paintNativeApp(QPainter& painter, const QRectF& base);
    QColor blend(const QColor& inactive, const QColor& active) const;

    int m_stage;
    bool m_active = false;
    qreal m_progress = 0;
    qreal m_scale = 1;
    QVariantAnimation* m_blend;
    QVariantAnimation* m_spring;
};

/// A tile of the diagram: its drawing over its label, which reads in the primary colour
/// while the tile is active and in the secondary colour otherwise.
class DemoTile final : public QWidget
{
    Q_OBJECT

public:
    DemoTile(int stage, const QString& label, QWidget* parent = nullptr);

    DemoTileDrawing* drawing() const { return m_drawing; }
    TokenLabel* label() const { return m_label; }
    bool isActive() const { return m_drawing->isActive(); }
    void setActive(bool active);

private:
    DemoTileDrawing* m_drawing;
    TokenLabel* m_label;
};

/// The arrow before a tile: accent-coloured while active, a faint secondary colour otherwise.
class DemoArrow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SymbolSize = 14;

    explicit DemoArrow(QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    QColor color() const;

    QSize sizeHint() const override { return {SymbolSize, SymbolSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = false;
};
