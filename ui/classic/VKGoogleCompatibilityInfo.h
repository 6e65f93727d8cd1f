#pragma once

#include <QWidget>

/// The compatibility information: a heading, the shared notice on browsers that ignore the
/// app's own extension, and a close button under them. Shown in a modal window that the
/// application delegate makes; the close button ends that window's modal loop with code 1.
class VKGoogleCompatibilityInfo final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ResponseCode = 1;

    explicit VKGoogleCompatibilityInfo(QWidget* parent = nullptr);

    /// The close button's action: ends the modal loop of the dialog that holds the view.
    void closeInfo();
};
