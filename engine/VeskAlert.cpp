#include "VeskAlert.h"

namespace {

Alert makeAlert(const QString& title, const QString& message)
{
    Alert alert;
    alert.messageText = title;
    alert.informativeText = message;
    alert.addButtonWithTitle(QStringLiteral("OK"));
    return alert;
}

} // namespace

Alert VeskAlert::veskErrorAlertWithMessage(const QString& message)
{
    return makeAlert(QStringLiteral("Tessavine Error"), message);
}

Alert VeskAlert::veskSuccessAlertWithMessage(const QString& message)
{
    return makeAlert(QStringLiteral("Tessavine"), message);
}
