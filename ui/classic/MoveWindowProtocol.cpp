/*
 * Supplies do-nothing answers to a page's notices and finds the protocol on a delegate by dynamic
 * cast.
 */
#include "MoveWindowProtocol.h"

#include <QObject>

void MoveWindowProtocol::viewWasRemovedFromSuperView(QWidget* view)
{
    Q_UNUSED(view);
}

void MoveWindowProtocol::viewMoveToMain(QWidget* view)
{
    Q_UNUSED(view);
}

MoveWindowProtocol* moveWindowDelegate(QObject* delegate)
{
    return dynamic_cast<MoveWindowProtocol*>(delegate);
}
