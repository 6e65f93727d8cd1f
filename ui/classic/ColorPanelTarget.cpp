/*
 * Passes the shared colour panel's changes to one receiver at a time; setting a new target
 * replaces the one before.
 */
#include "ColorPanelTarget.h"

#include "platform/gui/ColorPanel.h"

#include <QCoreApplication>

ColorPanelTarget& ColorPanelTarget::shared()
{
    static ColorPanelTarget* const target = [] {
        auto* made = new ColorPanelTarget;
        // The application object owns the instance and deletes it at its own end.
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *target;
}

ColorPanelTarget::ColorPanelTarget()
{
    connect(&ColorPanel::shared(), &ColorPanel::colorChanged, this, &ColorPanelTarget::colorChanged);
}

void ColorPanelTarget::setTarget(QObject* receiver, std::function<void()> action)
{
    m_receiver = receiver;
    m_action = receiver ? std::move(action) : std::function<void()>();
}

void ColorPanelTarget::clearTarget(QObject* receiver)
{
    // A former receiver that signs off late must not cut off the one that replaced it.
    if (m_receiver == receiver)
        setTarget(nullptr, {});
}

void ColorPanelTarget::colorChanged()
{
    if (!m_receiver || !m_action)
        return;
    // The action may open the panel for someone else: call a copy.
    const std::function<void()> action = m_action;
    action();
}
