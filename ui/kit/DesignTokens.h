#pragma once

#include "ui/kit/ColorToken.h"
#include "ui/kit/FontToken.h"
#include "ui/kit/GradientToken.h"
#include "ui/kit/ShadowToken.h"

/// The shared visual constants of the windows. Each token is built once, on first use
/// (safe from any thread), and then shared; appearance-dependent colours resolve against
/// the palette they are painted with, so they follow light and dark without rebuilding.
namespace Tokens {

namespace Colors {
const ColorToken& accentBlue();
const ColorToken& deepBlue();
const ColorToken& brightBlue();
const ColorToken& paleBlue();
const ColorToken& blueFill10();
const ColorToken& accentBlueFill8();
const ColorToken& paleBlueFill15();
const ColorToken& onFillText();
const ColorToken& primaryText();
const ColorToken& secondaryText();
const ColorToken& cardBackground();
const ColorToken& windowBackground();
const ColorToken& separator();
const ColorToken& systemAccent();
const ColorToken& successGreen();
const ColorToken& errorRed();
const ColorToken& shadowBlack10();
} // namespace Colors

namespace Gradients {
const GradientToken& brandGradient();
} // namespace Gradients

namespace Fonts {
const FontToken& titleSemiboldFont();
const FontToken& title2SemiboldFont();
const FontToken& title3MediumFont();
const FontToken& headlineMediumFont();
const FontToken& subheadlineFont();
const FontToken& bodyFont();
const FontToken& footnoteFont();
const FontToken& captionFont();
const FontToken& bodyMediumFont();
const FontToken& subheadlineMediumFont();
} // namespace Fonts

namespace Shadows {
const ShadowToken& smallShadow();
const ShadowToken& mediumShadow();
} // namespace Shadows

} // namespace Tokens
