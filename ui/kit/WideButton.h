#pragma once

#include "ui/kit/HoverButton.h"
#include "ui/kit/WideButtonLook.h"

/// A wide action button with an optional symbol and a title at its leading edge; it
/// stretches to the width offered, up to 280 points. PrimaryButton and SecondaryButton
/// give it their looks.
class WideButton : public HoverButton
{
    Q_OBJECT

public:
    static constexpr int MaximumBodyWidth = 280;
    static constexpr int HorizontalPadding = 16;
    static constexpr int VerticalPadding = 10;
    static constexpr int Spacing = 8;
    static constexpr int ContentPixelSize = 13;

    /// The symbol name; empty for none.
    QString symbol() const { return m_symbol; }
    QString title() const { return text(); }

    /// The look used now, chosen by the system's design each time.
    virtual WideButtonLook look() const = 0;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    WideButton(const QString& title, const QString& symbol, std::function<void()> action, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
