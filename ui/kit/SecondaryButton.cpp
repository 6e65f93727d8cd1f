/*
 * Gives WideButton its quiet look, worked out at each call from the platform's control look and
 * the current palette.
 */
#include "SecondaryButton.h"

#include "platform/gui/Appearance.h"

SecondaryButton::SecondaryButton(const QString& title, const QString& systemImage,
                                 std::function<void()> action, QWidget* parent)
    : WideButton(title, systemImage, std::move(action), parent)
{}

WideButtonLook SecondaryButton::look() const
{
    return WideButtonLook::secondary(Appearance::usesModernControlLook(), palette());
}
