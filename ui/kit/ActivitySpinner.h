#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

/// An indeterminate progress spinner: a ring of spokes whose brightest spoke turns once
/// per second. It turns only while it is visible, so hidden spinners cost nothing.
class ActivitySpinner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SpokeCount = 8;
    /// One full turn, in milliseconds.
    static constexpr int TurnDuration = 1000;

    /// A spinner of side `side` points.
    explicit ActivitySpinner(int side, QWidget* parent = nullptr);

    /// The spokes' colour; the secondary label colour of the palette when none is set.
    void setColor(const QColor& color);
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
    QColor m_color;
};
