/*
 * Puts a picture into an outline of a given shape and colour, either drawn as one image (compose)
 * or kept as separate parts (pictureOf). getIcon and getIconPicture do the same with the shape and
 * colour in the user defaults, read anew at each call. sourceOf goes the other way and takes the
 * bare picture out of a composed icon.
 */
#include "IconComposition.h"

#include "ui/model/IconShape.h"
#include "ui/model/ShapedIconDrawing.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/UserDefaultsColor.h"

using namespace Qt::StringLiterals;

const QString IconComposition::ShapeKey = u"SELECTED_ICON_TYPE"_s;
const QString IconComposition::ColorKey = u"SELECTED_ICON_COLOR"_s;

namespace {

// Shape 0 draws no outline; 1 is the circle, 2 the rounded square, any other value the square.
IconShape outlineOf(qint64 shape)
{
    return shape == 1 ? IconShape::circle : shape == 2 ? IconShape::roundedSquare : IconShape::square;
}

} // namespace

Image IconComposition::compose(const Image& source, qint64 shape, const std::optional<QColor>& color)
{
    // Without an outline the source is returned unchanged and the colour plays no part.
    if (shape == 0)
        return source;
    // The inner call is the local function that maps the number to a shape; a missing colour
    // becomes white.
    return ShapedIconDrawing::render(source, ShapedIconDrawing::outlineOf(outlineOf(shape)),
                                     color.value_or(QColor(Qt::white)));
}

std::optional<AppIconPicture> IconComposition::pictureOf(const Image& source, qint64 shape,
                                                         const std::optional<QColor>& color)
{
    // Checked before the shape, so a null source gives nothing even for shape 0.
    if (source.isNull())
        return std::nullopt;
    if (shape == 0)
        return AppIconPicture{source, {}, {}};
    return AppIconPicture{source, outlineOf(shape).rawValue(), color.value_or(QColor(Qt::white))};
}

Image IconComposition::sourceOf(const Image& savedIcon)
{
    const std::optional<ShapedIconDrawing::Parts> parts = ShapedIconDrawing::partsOf(savedIcon);
    // An icon that yields no parts is taken as its own source.
    return parts ? parts->picture : savedIcon;
}

Image IconComposition::getIcon(const Image& appIconImage)
{
    UserDefaults& defaults = UserDefaults::standard();
    return compose(appIconImage, defaults.integerForKey(ShapeKey),
                   UserDefaultsColor::colorForKey(defaults, ColorKey));
}

std::optional<AppIconPicture> IconComposition::getIconPicture(const Image& appIconImage)
{
    UserDefaults& defaults = UserDefaults::standard();
    return pictureOf(appIconImage, defaults.integerForKey(ShapeKey),
                     UserDefaultsColor::colorForKey(defaults, ColorKey));
}
