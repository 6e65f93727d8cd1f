#pragma once

#include <QWidget>

/// The content of a window whose own view is not there yet: a title, a line of text and
/// one button in the middle of the window.
class PlaceholderPane : public QWidget
{
    Q_OBJECT

public:
    /// Takes the button into the pane.
    PlaceholderPane(const QString& title, const QString& text, QWidget* button, QWidget* parent = nullptr);
};
