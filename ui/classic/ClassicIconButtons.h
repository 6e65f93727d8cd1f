#pragma once

#include <QString>

class ActivitySpinner;
class QPushButton;
class QVBoxLayout;
class QWidget;

/// The buttons under the icon well of a classic page that edits an app: "Choose Icon…"
/// and, beside the spinner of its search, the favicon button.
struct ClassicIconButtons
{
    QPushButton* chooseIcon = nullptr;
    QPushButton* favicon = nullptr;
    ActivitySpinner* indicator = nullptr;

    /// Adds them to the page's icon column; the favicon button is named `faviconName` and
    /// titled `faviconTitle`, the spinner is hidden.
    static ClassicIconButtons addTo(QVBoxLayout* column, QWidget* page, const QString& faviconName,
                                    const QString& faviconTitle);
};
