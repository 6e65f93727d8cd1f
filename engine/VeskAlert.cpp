/*
 * Both public functions pass a translated title and the caller's message to makeAlert, which
 * returns the finished alert by value.
 */
#include "VeskAlert.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

Alert makeAlert(const QString& title, const QString& message)
{
    Alert alert;
    alert.messageText = title;
    alert.informativeText = message;
    // The context is spelled out because these functions have no tr() of their own.
    alert.addButtonWithTitle(QCoreApplication::translate("VeskAlert", "OK"));
    return alert;
}

} // namespace

Alert VeskAlert::veskErrorAlertWithMessage(const QString& message)
{
    return makeAlert(QCoreApplication::translate("VeskAlert", "Tessavine Error"), message);
}

Alert VeskAlert::veskSuccessAlertWithMessage(const QString& message)
{
    return makeAlert(QCoreApplication::translate("VeskAlert", "Tessavine"), message);
}
