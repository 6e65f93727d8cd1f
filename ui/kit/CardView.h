#pragma once

#include <QWidget>

/// Content shown as a card: 16 points of padding on every side, the card background,
/// corners of radius 12 that cut off whatever reaches past them, and a light shadow.
class CardView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Padding = 16;
    static constexpr qreal CornerRadius = 12;
    /// Room left around the card for its shadow.
    static constexpr int Outset = 4;

    /// Takes the content as its child.
    explicit CardView(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    /// The card's outline, inside the shadow's room.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_clip;
    QWidget* m_content;
};

/// Wraps a view as a card.
CardView* cardStyle(QWidget* content);
