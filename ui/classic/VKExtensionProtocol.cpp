/*
 * Supplies the do-nothing defaults of the delegate protocol, the cast that finds it on a QObject,
 * and the shared counting of checked rows.
 */
#include "VKExtensionProtocol.h"

#include <QObject>

void VKExtensionProtocol::checkBox(const QString& /*key*/, int /*stateChanged*/) {}

void VKExtensionProtocol::needSelect(bool /*select*/) {}

VKExtensionProtocol* extensionDelegate(QObject* delegate)
{
    // A cross-cast: QObject and the protocol are unrelated bases, so only the run-time type can
    // link them.
    return dynamic_cast<VKExtensionProtocol*>(delegate);
}

void countCheckedRow(qint64& checkCount, int stateChanged, qsizetype rows, QObject* delegate)
{
    VKExtensionProtocol* protocol = extensionDelegate(delegate);
    if (stateChanged != 0) {
        ++checkCount;
        if (checkCount == rows && protocol)
            protocol->needSelect(true);
        return;
    }
    const qint64 before = checkCount--;
    // Only the step from 1 to 0 is told; going from 3 to 2 stays silent.
    if (before == 1 && protocol)
        protocol->needSelect(false);
}
