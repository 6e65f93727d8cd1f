/*
 * Turns an icon shape into its stored text, its translated name and its symbol name, and a stored
 * text back into a shape, all from one table.
 */
#include "IconShape.h"

#include <QCoreApplication>
#include <QHash>

namespace {

struct ShapeInfo
{
    IconShape::Case shape;
    const char* rawValue;
    const char* displayName;
    const char* symbolName;
};

// infoOf() uses the enum value as the row number, so the rows must follow the order of
// IconShape::Case.
constexpr ShapeInfo Shapes[] = {
    {IconShape::circle, "circle", QT_TRANSLATE_NOOP("IconShape", "Circle (Classic)"), "circle"},
    {IconShape::roundedSquare, "roundedSquare", QT_TRANSLATE_NOOP("IconShape", "Rounded (Modern)"),
     "app.fill"},
    {IconShape::square, "square", QT_TRANSLATE_NOOP("IconShape", "Square Frame"), "square"},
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
    // The table holds the untranslated text, looked up at each call under the same "IconShape"
    // context it was marked with; another context would not find the translation.
    return QCoreApplication::translate("IconShape", infoOf(*this).displayName);
}

QString IconShape::symbolName() const
{
    return QString::fromLatin1(infoOf(*this).symbolName);
}

size_t qHash(IconShape shape, size_t seed) noexcept
{
    return qHash(shape.rawValue(), seed);
}
