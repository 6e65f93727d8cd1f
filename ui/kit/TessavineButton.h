#pragma once

#include "ui/kit/HoverButton.h"

#include <QColor>

/// A text button in one of four styles that grows slightly while hovered.
class TessavineButton final : public HoverButton
{
    Q_OBJECT

public:
    enum class Style
    {
        primary,
        secondary,
        bordered,
        destructive
    };
    Q_ENUM(Style)

    /// The colours of a style, the same in both looks.
    struct Colors
    {
        QColor text;
        QColor fill;
        QColor border; // one point wide
    };
    static Colors colors(Style style, const QPalette& palette);

    static constexpr int HorizontalPadding = 16;
    static constexpr int VerticalPadding = 12;
    static constexpr qreal CornerRadius = 8;
    /// Opacity of a hovered button in the classic look.
    static constexpr qreal ClassicHoveredOpacity = 0.9;
    /// Opacity of the material over the modern look: resting, hovered.
    static constexpr qreal ModernMaterialOpacity = 0.3;
    static constexpr qreal ModernHoveredMaterialOpacity = 0.2;
    /// Opacity of a disabled button.
    static constexpr qreal DisabledOpacity = 0.5;

    TessavineButton(const QString& title, Style style, std::function<void()> action = {},
                    QWidget* parent = nullptr);

    QString title() const { return text(); }
    Style style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};
