#pragma once

#include <QPushButton>

/// The home screen's plain link "How to pin your apps to dock". It is offered while the
/// user has not asked to hide the tutorial and the desktop can keep an app at all; the pane
/// that holds it calls refresh() each time it is drawn.
class DockPinningHelpLink final : public QPushButton
{
    Q_OBJECT

public:
    explicit DockPinningHelpLink(QWidget* parent = nullptr);

    /// False once "HideDockPinningHelp" reads YES, and while the desktop keeps no apps.
    static bool shouldOffer();

    /// Shows or hides the link as shouldOffer() answers now.
    void refresh();
};
