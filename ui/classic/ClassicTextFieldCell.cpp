/*
 * Gives a line edit its stored font and placeholder colour on loading, then reports them from the
 * widget itself.
 */
#include "ClassicTextFieldCell.h"

using namespace Qt::StringLiterals;

ClassicTextFieldCell::ClassicTextFieldCell(PlaceholderStyle style, QWidget* parent)
    : QLineEdit(parent), m_style(std::move(style))
{}

void ClassicTextFieldCell::awakeFromNib()
{
    setFont(m_style.font);
    QPalette colours = palette();
    // Each group has its own colours; setting all three keeps the placeholder the same in an
    // inactive window or a disabled field.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::PlaceholderText, m_style.color);
    setPalette(colours);
    m_loaded = true;
}

ClassicTextFieldCell::AttributedPlaceholder ClassicTextFieldCell::placeholderAttributedString() const
{
    if (!m_loaded)
        return {placeholderText(), {}, {}};
    // Once loaded, a null text is reported as an empty one.
    return {placeholderText().isNull() ? u""_s : placeholderText(), font(),
            palette().color(QPalette::PlaceholderText)};
}
