/*
 * Supplies the rows' placeholder font and colour through a static function, because the base
 * constructor needs them before this object exists.
 */
#include "VKBulkTextFieldCell.h"

#include "ui/classic/ClassicFonts.h"

VKBulkTextFieldCell::VKBulkTextFieldCell(QWidget* parent) : ClassicTextFieldCell(placeholderStyle(), parent)
{}

ClassicTextFieldCell::PlaceholderStyle VKBulkTextFieldCell::placeholderStyle()
{
    // "SFProText-Regular"
    return {ClassicFonts::regular(PlaceholderSize),
            QColor::fromRgbF(160 / 255.0f, 210 / 255.0f, 250 / 255.0f, 0.60199f)};
}
