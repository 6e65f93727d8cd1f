#pragma once

#include <QtGlobal>

#include <chrono>

class QObject;
class QWidget;

// The classic pages slide over each other inside one window: a page that opens another moves
// out to the right while the new one fades in over it, and comes back the same way. Every
// move and fade is one animator of position or opacity of this duration.

inline constexpr std::chrono::milliseconds kClassicSlideDuration{250};

/// Takes the page out of its parent (hiding it) and tells the delegate
/// viewWasRemovedFromSuperView(page). A page that has no parent has left already: nothing
/// happens, so the delegate hears of each leave once.
void leavePage(QWidget* page, QObject* delegate);

/// Slides the panel over the page: the panel joins the page's parent at the page's size,
/// at (page width, 0) and transparent, then fades in while it moves to (0, page y); the
/// page moves out to (page width, 0) and is hidden once there, so the keyboard cannot
/// reach what cannot be seen.
void slideOver(QWidget* panel, QWidget* page);

/// Slides the page back over a child that slid over it: the page is shown again and moves
/// to (0, 0); the child fades out while it moves to (page width, page y), and is hidden
/// once there.
void slideBack(QWidget* child, QWidget* page);

/// The opacity the slides gave the widget (1 when none did).
qreal classicSlideAlpha(const QWidget* widget);

/// Jumps every running slide of the widget and of its descendants to its end, as if the
/// duration had passed (tests, and a window that closes mid-slide).
void finishClassicSlides(QWidget* widget);
