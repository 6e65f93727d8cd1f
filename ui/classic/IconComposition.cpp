#include "IconComposition.h"

#include "ui/model/ShapedIconDrawing.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/UserDefaultsColor.h"

using namespace Qt::StringLiterals;

const QString IconComposition::ShapeKey = u"SELECTED_ICON_TYPE"_s;
const QString IconComposition::ColorKey = u"SELECTED_ICON_COLOR"_s;

Image IconComposition::compose(const Image& source, qint64 shape, const std::optional<QColor>& color)
{
    if (shape == 0)
        return source;
    const ShapedIconDrawing::Outline outline = shape == 1   ? ShapedIconDrawing::Outline::Circle
                                               : shape == 2 ? ShapedIconDrawing::Outline::RoundedSquare
                                                            : ShapedIconDrawing::Outline::Square;
    return ShapedIconDrawing::render(source, outline, color.value_or(QColor(Qt::white)));
}

Image IconComposition::sourceOf(const Image& savedIcon)
{
    const std::optional<ShapedIconDrawing::Parts> parts = ShapedIconDrawing::partsOf(savedIcon);
    return parts ? parts->picture : savedIcon;
}

Image IconComposition::getIcon(const Image& appIconImage)
{
    UserDefaults& defaults = UserDefaults::standard();
    return compose(appIconImage, defaults.integerForKey(ShapeKey),
                   UserDefaultsColor::colorForKey(defaults, ColorKey));
}
