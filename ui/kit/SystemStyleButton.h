#pragma once

#include "ui/kit/ColorToken.h"
#include "ui/kit/HoverProgress.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class QVariantAnimation;

/// A push button drawn in one of the platform's standard button styles, at one of its
/// control sizes: a plain bordered button, the accent-filled prominent one, or a borderless
/// one that is only its label. The label is a title or a system symbol. A click runs the
/// action; keyboard focus and Space work as for any button.
class SystemStyleButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style
    {
        bordered,
        borderedProminent,
        borderless
    };
    enum class ControlSize
    {
        regular,
        small,
        mini,
        large
    };

    static constexpr qreal CornerRadius = 5;
    /// Opacity of a disabled button.
    static constexpr qreal DisabledOpacity = 0.45;
    static constexpr int HoverAnimationDuration = HoverProgress::Duration;

    SystemStyleButton(const QString& title, Style style, ControlSize size = ControlSize::regular,
                      std::function<void()> action = {}, QWidget* parent = nullptr);

    /// Shows a system symbol instead of the title; the title stays the button's text.
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    /// The label's colour instead of the style's own.
    void setForeground(const ColorToken& color);

    Style style() const { return m_style; }
    ControlSize controlSize() const { return m_size; }
    bool isHovered() const { return m_hover.isHovered(); }
    /// The label's colour now, against the button's palette.
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int fontPixelSize() const;
    int controlHeight() const;
    int horizontalPadding() const;
    int symbolSize() const;

    Style m_style;
    ControlSize m_size;
    QString m_symbol;
    std::optional<ColorToken> m_foreground;
    HoverProgress m_hover;
};
