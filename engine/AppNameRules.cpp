#include "AppNameRules.h"

#include "AppResourceNames.h"

#include "platform/core/PathComponent.h"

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
    // The bundle folder adds ".app"; the whole file name must fit the file system's 255 bytes.
    if (name.toUtf8().size() > PathComponent::MaxBytes - 4)
        return fail(message, QCoreApplication::translate("AppNameRules", "The app name is too long."));
    const QStringList& reserved = AppResourceNames::bundleNames();
    if (reserved.contains(name, Qt::CaseInsensitive))
        return fail(message, QCoreApplication::translate("AppNameRules",
                                                         "The app name cannot be one of these names: %1.")
                                 .arg(reserved.join(u", "_s)));
    return true;
}
