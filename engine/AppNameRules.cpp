/*
 * Decides whether a name can become a bundle's name, and derives numbered names that keep to the
 * same byte limit. The first fault found is the one reported, and the yes-or-no form only wraps
 * that check. Numbering does not run it, so a numbered name still has to pass it.
 */
#include "AppNameRules.h"

#include "AppResourceNames.h"

#include <QStringList>

using namespace Qt::StringLiterals;

std::optional<AppNameRules::Refusal> AppNameRules::refusal(const QString& name)
{
    const auto refused = [](Fault fault, const QString& message) {
        return std::optional<Refusal>(Refusal{fault, message});
    };
    using Component = PathComponent::Fault;
    switch (PathComponent::check(name)) {
    case Component::Empty:
        return refused(Fault::Empty, tr("The app name cannot be empty."));
    case Component::DotName:
        return refused(Fault::DotName, tr("The app name cannot be \"%1\".").arg(name));
    case Component::Separator:
        return refused(Fault::Separator, tr("The app name cannot contain \"/\"."));
    case Component::ControlCharacter:
        return refused(Fault::ControlCharacter, tr("The app name cannot contain control characters."));
    case Component::None:
    case Component::TooLong: // the bundle's own limit below is the tighter one
        break;
    }
    // Counted in UTF-8 bytes, not characters: "é" takes two.
    if (name.toUtf8().size() > MaxNameBytes)
        return refused(Fault::TooLong, tr("The app name is too long."));
    const QStringList& reserved = AppResourceNames::bundleNames();
    // Only a whole name matches: "nestlet" is refused, "Nestlet 2" is not.
    if (reserved.contains(name, Qt::CaseInsensitive))
        return refused(Fault::Reserved,
                       tr("The app name cannot be one of these names: %1.").arg(reserved.join(u", "_s)));
    return std::nullopt;
}

bool AppNameRules::isValidAppName(const QString& name, QString* message)
{
    const std::optional<Refusal> refused = refusal(name);
    // A valid name leaves the caller's message untouched.
    if (refused && message)
        *message = refused->message;
    return !refused;
}

QString AppNameRules::numberedName(const QString& name, qint64 number)
{
    const QString suffix = QLatin1Char(' ') + QString::number(number);
    const qsizetype room = MaxNameBytes - suffix.toUtf8().size();
    QString base = name;
    // Measured again after each cut, since one character may free one to four bytes. With room for
    // 5 bytes, "abc é" (6 bytes) loses "é", then the blank, and number 2 gives "abc 2". A name
    // that already fits keeps its trailing blanks.
    while (!base.isEmpty() && base.toUtf8().size() > room) {
        // Never half of a character that takes two UTF-16 units.
        base.chop(base.size() >= 2 && base.at(base.size() - 1).isLowSurrogate() &&
                          base.at(base.size() - 2).isHighSurrogate()
                      ? 2
                      : 1);
        while (base.endsWith(QLatin1Char(' ')))
            base.chop(1);
    }
    return base + suffix;
}
