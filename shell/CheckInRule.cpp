#include "shell/CheckInRule.h"

#include "platform/core/UserDefaults.h"

using namespace Qt::StringLiterals;

const QString CheckInRule::Key = u"checkInRequired"_s;

bool CheckInRule::apply(const QStringList& arguments, UserDefaults& defaults)
{
    // A lone "checkInRequired" names no application, so there is nothing to check in.
    if (arguments.size() >= 3 && arguments.at(1) == Key) {
        defaults.setString(Key, arguments.at(2));
        return true;
    }
    defaults.removeObject(Key);
    return false;
}
