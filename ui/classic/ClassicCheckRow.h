#pragma once

#include <QString>

class QPushButton;
class QWidget;
class VKCheckBoxButton;

/// The layout the rows of the classic check-box tables share: a check box, then the row's
/// title as a flat, left-aligned button that draws the focus around its text.
struct ClassicCheckRow
{
    VKCheckBoxButton* box = nullptr;
    QPushButton* title = nullptr;

    /// Lays the two out in the row; the box gets the object name given.
    static ClassicCheckRow build(QWidget* row, const QString& boxName);
    /// Shows the text literally on the title, and names the box by it for screen readers.
    void setTitle(const QString& text) const;
};
