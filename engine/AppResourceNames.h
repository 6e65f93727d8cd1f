#pragma once

#include <QString>
#include <QStringList>

/// The one table of what a generated app's Resources folder holds besides the app's own
/// files: who writes a piece, who replaces it and which app names are refused all read it.
namespace AppResourceNames {

/// Names of the pieces, as files in Resources.
extern const QString Helper;        // "TessavineHelper.app"
extern const QString Nestlet;       // "Nestlet.app"
extern const QString CheckIn;       // "Tessavine checkIn.app"
extern const QString Settings;      // "AppSettings.plist"
extern const QString MainMenu;      // "MainMenu.nib"
extern const QString EngineScript;  // "createEngine.sh"
extern const QString Extension;     // "Tessavine_Extension"
extern const QString MessagingHost; // "tessavinemessaginghost"

/// The bundles placed in Resources, without ".app". The engine's copy is
/// "Resources/<app name>.app" and is cleared before each start, so an app named like one
/// of these would delete a part of itself.
const QStringList& bundleNames();
/// What the launcher's wrapper copy puts into Resources; a rebuild removes these first.
const QStringList& wrapperFiles();
/// The extension and its native-messaging host; a rebuild removes these first.
const QStringList& extensionFiles();

} // namespace AppResourceNames
