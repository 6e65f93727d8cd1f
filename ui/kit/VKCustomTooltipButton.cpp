/*
 * Starts a one-shot timer when the pointer enters the button and shows the help in the shared
 * popover when it fires. Leaving stops the timer and asks the popover to close.
 */
#include "VKCustomTooltipButton.h"

#include "VKCustomHelpPopover.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

using namespace Qt::StringLiterals;

const QString VKCustomTooltipButton::DisablePopUpHelpKey = u"DisablePopUpHelp"_s;

VKCustomTooltipButton::VKCustomTooltipButton(QWidget* parent) : QPushButton(parent) {}

VKCustomTooltipButton::~VKCustomTooltipButton()
{
    // A popover must not stay behind pointing at a button that is gone.
    VKCustomHelpPopover* popover = VKCustomHelpPopover::sharedManagerIfMade();
    // The popover's guarded pointer still holds this button here, since it is cleared only in the
    // base destructors.
    if (popover && popover->showingFor() == this)
        popover->closeIfShowingFor(this);
}

void VKCustomTooltipButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    m_timer.start(TooltipDelay, [this] { showTooltipTimerFired(); });
}

void VKCustomTooltipButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    // Without this, a quick pass over the button would open the help after the pointer had gone.
    m_timer.stop();
    VKCustomHelpPopover::sharedManager()->closeIfShowingFor(this);
}

void VKCustomTooltipButton::showTooltipTimerFired()
{
    Log::nslog(u"showTooltipTimerFired"_s);
    showTooltip();
}

void VKCustomTooltipButton::showTooltip()
{
    // The default is read at each showing, so a change takes effect the next time.
    if (UserDefaults::standard().boolForKey(DisablePopUpHelpKey) || m_customTooltip.isEmpty())
        return;
    VKCustomHelpPopover::sharedManager()->showForView(this);
}
