#include "AppNameRules.h"

#include "AppResourceNames.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool fail(QString* message, const QString& text)
{
    if (message)
        *message = text;
    return false;
}

} // namespace

bool AppNameRules::isValidAppName(const QString& name, QString* message)
{
    using Fault = PathComponent::Fault;
    switch (PathComponent::check(name)) {
    case Fault::None:
        break;
    case Fault::Empty:
        return fail(message, QCoreApplication::translate("AppNameRules", "The app name cannot be empty."));
    case Fault::DotName:
        return fail(message,
                    QCoreApplication::translate("AppNameRules", "The app name cannot be \"%1\".").arg(name));
    case Fault::Separator:
        return fail(message,
                    QCoreApplication::translate("AppNameRules", "The app name cannot contain \"/\"."));
    case Fault::ControlCharacter:
        return fail(message, QCoreApplication::translate("AppNameRules",
                                                         "The app name cannot contain control characters."));
    case Fault::TooLong:
        return fail(message, QCoreApplication::translate("AppNameRules", "The app name is too long."));
    }
    if (name.toUtf8().size() > MaxNameBytes)
        return fail(message, QCoreApplication::translate("AppNameRules", "The app name is too long."));
    const QStringList& reserved = AppResourceNames::bundleNames();
    if (reserved.contains(name, Qt::CaseInsensitive))
        return fail(message, QCoreApplication::translate("AppNameRules",
                                                         "The app name cannot be one of these names: %1.")
                                 .arg(reserved.join(u", "_s)));
    return true;
}

QString AppNameRules::numberedName(const QString& name, qint64 number)
{
    const QString suffix = QLatin1Char(' ') + QString::number(number);
    const qsizetype room = MaxNameBytes - suffix.toUtf8().size();
    QString base = name;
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
