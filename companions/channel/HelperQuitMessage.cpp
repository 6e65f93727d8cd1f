/*
 * Joins the prefix and the engine slot path into one text and sends it over a channel.
 */
#include "HelperQuitMessage.h"

#include "Kessling.h"

namespace HelperQuitMessage {

QString text(const QString& engineSlotPath)
{
    return Prefix + engineSlotPath;
}

void send(Kessling& channel, const QString& engineSlotPath)
{
    channel.passMessageObject(text(engineSlotPath), Identifier);
}

} // namespace HelperQuitMessage
