#pragma once

#include "ui/suggestions/AppCategory.h"

#include <QAbstractButton>

#include <functional>

/// One chip of the suggestions window's category bar: the category's symbol and title and,
/// from 1 up, a badge with the number of entries. The window decides which chip is selected
/// and what it counts; a click (or Space while focused) runs the window's action once.
class CategoryChip final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 12;
    static constexpr int VerticalPadding = 8;
    static constexpr int Spacing = 8;
    static constexpr qreal CornerRadius = 4;
    static constexpr qreal BadgeCornerRadius = 8;
    static constexpr int SymbolSize = 11;

    CategoryChip(AppCategory category, bool isSelected, int count, std::function<void()> action,
                 QWidget* parent = nullptr);

    AppCategory category() const { return m_category; }
    bool isSelected() const { return m_isSelected; }
    int count() const { return m_count; }
    /// The badge's text; empty while the count is below 1, when no badge is drawn.
    QString badgeText() const;

    /// The window passes a new selection or count; the chip only redraws.
    void setSelected(bool selected);
    void setCount(int count);

    /// The colours the chip is drawn in, resolved against a palette.
    struct Colors
    {
        QColor symbol;
        QColor title;
        QColor badgeText;
        QColor badgeFill;
        QColor fill;
        QColor outline;
    };
    Colors colors(const QPalette& palette) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry
    {
        QRectF symbol;
        QRectF title;
        QRectF badge;
        QSize size;
    };
    Geometry geometry() const;

    AppCategory m_category;
    bool m_isSelected;
    int m_count;
};
