/*
 * Hands the base class its placeholder style.
 */
#include "VKMainTextFieldCell.h"

#include "ui/classic/ClassicFonts.h"

// placeholderStyle() is static, so it can run before the base part exists.
VKMainTextFieldCell::VKMainTextFieldCell(QWidget* parent) : ClassicTextFieldCell(placeholderStyle(), parent)
{}

ClassicTextFieldCell::PlaceholderStyle VKMainTextFieldCell::placeholderStyle()
{
    // "SFProText-Medium"
    return {ClassicFonts::medium(PlaceholderSize), QColor::fromRgbF(190 / 255.0f, 220 / 255.0f, 1.0f, 1.0f)};
}
