#include "VeskError.h"

const QString VeskError::Domain = QStringLiteral("com.vesk");

Error VeskError::veskErrorWithCode(int code, const QString& localizedDescription)
{
    return Error{Domain, code, localizedDescription};
}
