#pragma once

#include <QPushButton>

/// A flat button of the pop-ups: its picture, if any, at the right, its title in small
/// medium type at the left, indented by 8.
class PopupImageButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr qreal TitleIndent = 8;
    static constexpr qreal TitleFontSize = 10;

    explicit PopupImageButton(const QString& title = {}, QWidget* parent = nullptr);

    QColor titleColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
