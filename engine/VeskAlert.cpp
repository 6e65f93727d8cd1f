#include "VeskAlert.h"

using namespace Qt::StringLiterals;

namespace {

Alert makeAlert(const QString& title, const QString& message)
{
    Alert alert;
    alert.messageText = title;
    alert.informativeText = message;
    alert.addButtonWithTitle(u"OK"_s);
    return alert;
}

} // namespace

Alert VeskAlert::veskErrorAlertWithMessage(const QString& message)
{
    return makeAlert(u"Tessavine Error"_s, message);
}

Alert VeskAlert::veskSuccessAlertWithMessage(const QString& message)
{
    return makeAlert(u"Tessavine"_s, message);
}
