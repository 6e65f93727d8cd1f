#pragma once

#include "ClassicTextFieldCell.h"

/// A field of the bulk creator's rows: its placeholder in a light blue, regular weight.
class VKBulkTextFieldCell final : public ClassicTextFieldCell
{
    Q_OBJECT

public:
    static constexpr qreal PlaceholderSize = 12;

    explicit VKBulkTextFieldCell(QWidget* parent = nullptr);
    static PlaceholderStyle placeholderStyle();
};
