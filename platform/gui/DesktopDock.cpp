#include "DesktopDock.h"

#include "platform/core/UserDefaults.h"

using namespace Qt::StringLiterals;

const QString DesktopDock::CreateDesktopEntriesKey = u"createDesktopEntries"_s;

bool DesktopDock::canKeepApps()
{
    const UserDefaults& defaults = UserDefaults::standard();
    // Desktop entries are made unless the user turned them off, whether or not anything
    // registered the setting's default.
    if (!defaults.object(CreateDesktopEntriesKey).isValid())
        return true;
    return defaults.boolForKey(CreateDesktopEntriesKey);
}
