#pragma once

#include <QString>

class Kessling;

/// The one message the companions exchange: the helper of a generated app tells that app's
/// host to quit once the engine has quit. Every running host hears every quit message and
/// acts only on the one that names its own app.
namespace HelperQuitMessage {

/// The application group both companions create their channel with.
inline const QString GroupIdentifier = QStringLiteral("group.Quenzel.TessavineHelper.sharedData");
/// The identifier the message is sent under.
inline const QString Identifier = QStringLiteral("from:group.Quenzel.TessavineHelper.sharedData");
/// The start of the message text (case-sensitive).
inline const QString Prefix = QStringLiteral("TessavineHelperQuit;");
/// Separates the fields of the message text.
inline constexpr QChar Separator = QLatin1Char(';');

/// "TessavineHelperQuit;<engine slot>", where the engine slot is
/// "<generated app>/Contents/Resources/<app name>.app".
QString text(const QString& engineSlotPath);

/// Sends the quit message for the generated app whose engine slot is engineSlotPath.
void send(Kessling& channel, const QString& engineSlotPath);

} // namespace HelperQuitMessage
