#pragma once

#include "platform/gui/Alert.h"

/// The two ready-made alerts of the class layer; the caller runs them.
class VeskAlert final
{
public:
    /// Title "Tessavine Error", the message as informative text, one button "OK".
    static Alert veskErrorAlertWithMessage(const QString& message);
    /// Title "Tessavine", the message as informative text, one button "OK".
    static Alert veskSuccessAlertWithMessage(const QString& message);

    VeskAlert() = delete;
};
