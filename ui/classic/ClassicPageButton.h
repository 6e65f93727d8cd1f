#pragma once

#include <QString>

class QPushButton;
class QWidget;

/// A push button of a classic page, found by its object name. Only the button the page
/// makes its default answers Return; the others never take that role on focus.
QPushButton* classicPageButton(const QString& objectName, const QString& text, QWidget* parent);
