#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

/// A text field of the classic windows whose placeholder has its own font and colour, taken
/// when the field is loaded (awakeFromNib). Qt's line edit draws its placeholder in the
/// field's font, so the field's text takes the placeholder's font too.
class ClassicTextFieldCell : public QLineEdit
{
    Q_OBJECT

public:
    struct PlaceholderStyle
    {
        QFont font;
        QColor color;
    };

    /// The placeholder text (the empty text when none was set) with its font and colour.
    struct AttributedPlaceholder
    {
        QString string;
        QFont font;
        QColor color;
    };

    void awakeFromNib();
    /// What the placeholder looks like since the last load; an empty style before.
    AttributedPlaceholder placeholderAttributedString() const;

protected:
    ClassicTextFieldCell(PlaceholderStyle style, QWidget* parent);

private:
    PlaceholderStyle m_style;
    bool m_loaded = false;
};
