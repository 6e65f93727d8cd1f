#pragma once

#include "platform/gui/Image.h"

#include <QPointF>
#include <QRectF>

class QWidget;
class VKVisualEffectView;

/// Geometry, pictures and backdrops of any view of the classic windows.
class ViewVibrancy final
{
public:
    static qreal width(const QWidget* view);
    static qreal height(const QWidget* view);
    /// The frame's centre, in the parent's coordinates.
    static QPointF center(const QWidget* view);
    /// A 1 × 1 rectangle centred on the frame's centre.
    static QRectF centerRect(const QWidget* view);
    static void setWidth(QWidget* view, qreal width);
    static void setHeight(QWidget* view, qreal height);

    /// The geometry of the two above, for any frame.
    static QPointF centerOf(const QRectF& frame);
    static QRectF centerRectOf(const QRectF& frame);

    /// The view's current drawing (with its children), one point per pixel, the size of its
    /// bounds.
    static Image imageRepresentation(QWidget* view);

    /// Moves the view's child views, in their order, onto a new translucent backdrop that
    /// fills the view and follows its size, and returns the backdrop. Plain labels, line
    /// edits and image views (of exactly these classes) lose their background first; image
    /// views also take the light appearance.
    static VKVisualEffectView* insertVibrancyView(QWidget* view);

    /// Whether the application shows the dark appearance.
    static bool isDarkMode();
    /// The same answer, asked of a view.
    static bool isDarkMode(const QWidget* view);

    ViewVibrancy() = delete;
};
