/*
 * Derives the button's look anew at each call from the platform's current control look and the
 * widget's palette.
 */
#include "PrimaryButton.h"

#include "platform/gui/Appearance.h"

PrimaryButton::PrimaryButton(const QString& title, const QString& icon, std::function<void()> action,
                             QWidget* parent)
    : WideButton(title, icon, std::move(action), parent)
{}

WideButtonLook PrimaryButton::look() const
{
    return WideButtonLook::primary(Appearance::usesModernControlLook(), palette());
}
