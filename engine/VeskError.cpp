/*
 * Builds errors under one shared domain; any int passes as the code.
 */
#include "VeskError.h"

using namespace Qt::StringLiterals;

const QString VeskError::Domain = u"com.vesk"_s;

Error VeskError::veskErrorWithCode(int code, const QString& localizedDescription)
{
    return Error{Domain, code, localizedDescription};
}
