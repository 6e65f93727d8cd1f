#pragma once

#include <QRect>
#include <QString>

#include <chrono>
#include <optional>

class QWindow;

/// A window's frame remembered under a name in the user defaults, so that a window of the
/// same kind opens where the user last left it. The frame is the window's geometry without
/// the desktop's decorations, in screen coordinates, stored as the text "x y width height"
/// under "NSWindow Frame <name>".
class FrameAutosave final
{
public:
    /// Moves and resizes come in bursts while the user drags; one save follows the last.
    static constexpr std::chrono::milliseconds SaveDelay{250};

    /// The user-defaults key of a name.
    static QString defaultsKey(const QString& name);
    /// The frame saved under the name; nothing when none is saved or the stored value is
    /// not four whole numbers with a positive size.
    static std::optional<QRect> savedFrame(const QString& name);
    static void saveFrame(const QString& name, const QRect& frame);

    /// Saves the window's frame under the name after every move or resize (SaveDelay later,
    /// and at once when the window goes away), for as long as the window lives.
    static void track(QWindow* window, const QString& name);

    FrameAutosave() = delete;
};
