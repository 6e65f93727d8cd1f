#include "AppResourceNames.h"

using namespace Qt::StringLiterals;

namespace AppResourceNames {

const QString Helper = u"TessavineHelper.app"_s;
const QString Nestlet = u"Nestlet.app"_s;
const QString CheckIn = u"Tessavine checkIn.app"_s;
const QString Settings = u"AppSettings.plist"_s;
const QString MainMenu = u"MainMenu.nib"_s;
const QString EngineScript = u"createEngine.sh"_s;
const QString Extension = u"Tessavine_Extension"_s;
const QString MessagingHost = u"tessavinemessaginghost"_s;

const QStringList& bundleNames()
{
    // "Launcher" is the bundle the launcher program comes from in our own Resources; an app
    // of that name would be confused with it.
    static const QStringList names{QString(Helper).chopped(4), QString(Nestlet).chopped(4), u"Launcher"_s,
                                   QString(CheckIn).chopped(4)};
    return names;
}

const QStringList& wrapperFiles()
{
    static const QStringList files{Settings, MainMenu, Helper, EngineScript};
    return files;
}

const QStringList& extensionFiles()
{
    static const QStringList files{Extension, MessagingHost};
    return files;
}

} // namespace AppResourceNames
