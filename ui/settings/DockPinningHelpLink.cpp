/*
 * A flat button that sets its own visibility from a stored flag and a desktop check, once on
 * construction and again on each refresh(), so a later change shows only after that call.
 */
#include "DockPinningHelpLink.h"

#include "ui/settings/DockPinningTutorialView.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/DesktopDock.h"

using namespace Qt::StringLiterals;

DockPinningHelpLink::DockPinningHelpLink(QWidget* parent)
    : QPushButton(tr("How to pin your apps to dock"), parent)
{
    setObjectName(u"dockPinningHelpLink"_s);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    refresh();
}

bool DockPinningHelpLink::shouldOffer()
{
    return !UserDefaults::standard().boolForKey(DockPinningTutorialView::HideDockPinningHelpKey) &&
           DesktopDock::canKeepApps();
}

void DockPinningHelpLink::refresh()
{
    setVisible(shouldOffer());
}
