#pragma once

#include <QAbstractButton>

/// The card's "Install" button: white text on the bright blue, drawn at the opacity the card
/// gives it (brighter while the card is hovered).
class SuggestionInstallButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 12;
    static constexpr int VerticalPadding = 6;
    static constexpr qreal CornerRadius = 4;

    explicit SuggestionInstallButton(QWidget* parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_opacity = 0.8;
};
