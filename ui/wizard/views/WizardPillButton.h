#pragma once

#include "ui/kit/ColorToken.h"

#include <QAbstractButton>

class ActivitySpinner;

/// A small rounded button of the basics step: a symbol (or a spinner while busy) and a
/// short title on a filled or translucent pill.
class WizardPillButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QString symbol;
        int symbolSize;
        ColorToken content; // symbol and title
        /// The pill's fill; the thin window-coloured material when none is given.
        std::optional<ColorToken> fill;
        QMargins padding;
        /// A fixed height, or 0 for the content's own.
        int height = 0;
    };

    static constexpr qreal CornerRadius = 6;
    static constexpr int Spacing = 4;
    /// Opacity of the translucent material behind an unfilled pill.
    static constexpr qreal MaterialOpacity = 0.6;

    WizardPillButton(const QString& title, Look look, QWidget* parent = nullptr);

    /// Shows a spinner in place of the symbol.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    ActivitySpinner* spinner() const { return m_spinner; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect symbolRect() const;

    Look m_look;
    bool m_busy = false;
    ActivitySpinner* m_spinner;
};
