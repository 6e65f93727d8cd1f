#include "IconShape.h"

#include <QHash>

namespace {

struct ShapeInfo
{
    IconShape::Case shape;
    const char* rawValue;
    const char* displayName;
    const char* symbolName;
};

constexpr ShapeInfo Shapes[] = {
    {IconShape::circle, "circle", "Circle (Classic macOS)", "circle"},
    {IconShape::roundedSquare, "roundedSquare", "Rounded (Modern macOS)", "app.fill"},
    {IconShape::square, "square", "Square Frame", "square"},
};

const ShapeInfo& infoOf(IconShape shape)
{
    return Shapes[shape.value()];
}

} // namespace

std::optional<IconShape> IconShape::fromRawValue(const QString& rawValue)
{
    for (const ShapeInfo& info : Shapes)
        if (rawValue == QLatin1String(info.rawValue))
            return IconShape(info.shape);
    return std::nullopt;
}

QList<IconShape> IconShape::allCases()
{
    return {circle, roundedSquare, square};
}

QString IconShape::rawValue() const
{
    return QString::fromLatin1(infoOf(*this).rawValue);
}

QString IconShape::displayName() const
{
    return QString::fromLatin1(infoOf(*this).displayName);
}

QString IconShape::symbolName() const
{
    return QString::fromLatin1(infoOf(*this).symbolName);
}

size_t qHash(IconShape shape, size_t seed) noexcept
{
    return qHash(shape.rawValue(), seed);
}
