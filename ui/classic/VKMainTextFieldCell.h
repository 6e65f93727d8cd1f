#pragma once

#include "ClassicTextFieldCell.h"

/// A field of the classic main forms: its placeholder in a pale blue, medium weight.
class VKMainTextFieldCell final : public ClassicTextFieldCell
{
    Q_OBJECT

public:
    static constexpr qreal PlaceholderSize = 12;

    explicit VKMainTextFieldCell(QWidget* parent = nullptr);
    static PlaceholderStyle placeholderStyle();
};
