#pragma once

#include "platform/core/Error.h"

/// The class layer's errors (domain "com.vesk") and the codes in use.
class VeskError final
{
public:
    static const QString Domain;

    enum Code
    {
        ApplicationExists = 1, ///< "Application already exists with that name."
        IconCreation = 2,      ///< "Error creating icon."
    };

    static Error veskErrorWithCode(int code, const QString& localizedDescription);

    VeskError() = delete;
};
