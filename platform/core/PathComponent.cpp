/*
 * Tests a name against the rules in order and returns the first fault found.
 */
#include "PathComponent.h"

PathComponent::Fault PathComponent::check(const QString& name)
{
    if (name.isEmpty())
        return Fault::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Fault::DotName;
    if (name.contains(QLatin1Char('/')))
        return Fault::Separator;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return Fault::ControlCharacter;
    // Counted in encoded bytes: 128 letters "é" take 256 and are too long.
    if (name.toUtf8().size() > MaxBytes)
        return Fault::TooLong;
    return Fault::None;
}
