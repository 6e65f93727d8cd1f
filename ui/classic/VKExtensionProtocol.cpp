#include "VKExtensionProtocol.h"

#include <QObject>

void VKExtensionProtocol::checkBox(const QString& /*key*/, int /*stateChanged*/) {}

void VKExtensionProtocol::needSelect(bool /*select*/) {}

VKExtensionProtocol* extensionDelegate(QObject* delegate)
{
    return dynamic_cast<VKExtensionProtocol*>(delegate);
}
