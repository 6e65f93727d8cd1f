#pragma once

#include <QImage>
#include <QString>

/// The classic controls' own pictures, drawn from the SVG files compiled into the library:
/// "checkbox_active", "checkbox_inactive" and "favicon_frame".
class ClassicImages final
{
public:
    static constexpr int CheckboxSide = 14;

    /// The picture of that name at `scale` device pixels per point; a null image for an
    /// unknown name.
    static QImage named(const QString& name, qreal scale = 1.0);

    ClassicImages() = delete;
};
