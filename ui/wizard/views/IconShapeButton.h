#pragma once

#include "ui/kit/HoverButton.h"
#include "ui/model/IconShape.h"

#include <QColor>

#include <functional>
#include <optional>

/// One button of the shape picker: the shape's symbol on a small rounded tile. The selected
/// shape's tile is filled with the icon colour (the symbol in its contrasting colour); a
/// hovered tile is tinted and grows a little. A click runs the action and changes nothing
/// itself.
class IconShapeButton final : public HoverButton
{
    Q_OBJECT

public:
    static constexpr int Side = 32;
    static constexpr qreal CornerRadius = 6;
    static constexpr int SymbolSize = 11;
    static constexpr qreal HoveredScale = 1.05;
    static constexpr int HoverDuration = HoverAnimationDuration;
    /// Room around the tile for its hover growth.
    static constexpr int Outset = 1;

    IconShapeButton(IconShape shape, bool isSelected, std::optional<QColor> color,
                    std::function<void()> action, QWidget* parent = nullptr);

    IconShape shape() const { return m_shape; }
    bool isSelected() const { return m_isSelected; }
    std::optional<QColor> color() const { return m_color; }
    /// The host's current facts: whether this shape is the store's and the icon colour.
    void setSelection(bool isSelected, std::optional<QColor> color);

    /// The colours of the tile for a state, against a palette.
    struct Look
    {
        QColor symbol;
        QColor fill;
        QColor border;
        qreal borderWidth;
    };
    static Look lookFor(bool isSelected, bool isHovered, std::optional<QColor> color,
                        const QPalette& palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IconShape m_shape;
    bool m_isSelected;
    std::optional<QColor> m_color;
};
