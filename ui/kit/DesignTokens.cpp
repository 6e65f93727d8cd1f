/*
 * Defines the accessors that hand out the shared colours, gradient, fonts and shadows. Each macro
 * line expands to a function holding one constant, built on the first call and returned by
 * reference afterwards. Tokens made from others call those accessors while being built, so the
 * needed ones come into being first, whatever the order of use. These dependencies must stay free
 * of cycles, because re-entering a static that is still being initialised is undefined behaviour.
 */
#include "DesignTokens.h"

using Role = SystemColors::Role;
using Style = SystemFont::TextStyle;

// Function-local statics: built once on first use, guarded by the language.
#define TESSAVINE_TOKEN(Type, name, ...)                                                                     \
    const Type& name()                                                                                       \
    {                                                                                                        \
        static const Type token = __VA_ARGS__;                                                               \
        return token;                                                                                        \
    }

namespace Tokens {

namespace Colors {
// withOpacity multiplies alpha, so paleBlueFill15 is paleBlue at 1.0 × 0.15 and takes up any
// change to paleBlue. A system colour keeps its role, so cardBackground still follows light and
// dark at 0.8.
TESSAVINE_TOKEN(ColorToken, accentBlue, ColorToken::rgb(25, 135, 200))
TESSAVINE_TOKEN(ColorToken, deepBlue, ColorToken::rgb(20, 60, 120))
TESSAVINE_TOKEN(ColorToken, brightBlue, ColorToken::rgb(15, 135, 240))
TESSAVINE_TOKEN(ColorToken, paleBlue, ColorToken::rgb(160, 210, 250))
TESSAVINE_TOKEN(ColorToken, blueFill10, ColorToken::rgb(0, 120, 225, 0.1))
// Its own components, so that a change of accentBlue leaves it alone.
TESSAVINE_TOKEN(ColorToken, accentBlueFill8, ColorToken::rgb(25, 135, 200, 0.08))
TESSAVINE_TOKEN(ColorToken, paleBlueFill15, paleBlue().withOpacity(0.15))
TESSAVINE_TOKEN(ColorToken, onFillText, ColorToken::fixed(SystemColors::white()))
TESSAVINE_TOKEN(ColorToken, primaryText, ColorToken::system(Role::Label))
TESSAVINE_TOKEN(ColorToken, secondaryText, ColorToken::system(Role::SecondaryLabel))
TESSAVINE_TOKEN(ColorToken, cardBackground, ColorToken::system(Role::ControlBackground).withOpacity(0.8))
TESSAVINE_TOKEN(ColorToken, windowBackground, ColorToken::system(Role::WindowBackground))
TESSAVINE_TOKEN(ColorToken, separator, ColorToken::system(Role::Separator))
TESSAVINE_TOKEN(ColorToken, systemAccent, ColorToken::system(Role::Accent))
TESSAVINE_TOKEN(ColorToken, successGreen, ColorToken::system(Role::Green))
TESSAVINE_TOKEN(ColorToken, errorRed, ColorToken::system(Role::Red))
TESSAVINE_TOKEN(ColorToken, shadowBlack10, ColorToken::fixed(SystemColors::black()).withOpacity(0.1))
} // namespace Colors

namespace Gradients {
// Runs from accentBlue at stop 0 to deepBlue at stop 1.
TESSAVINE_TOKEN(GradientToken, brandGradient,
                GradientToken({{0.0, Colors::accentBlue()}, {1.0, Colors::deepBlue()}}, QPointF(0, 0),
                              QPointF(1, 1)))
} // namespace Gradients

namespace Fonts {
// Without a second argument the weight is std::nullopt, and none is asked of SystemFont. The QFont
// is fetched on first use and kept, so the first call has to come after the application object
// exists.
TESSAVINE_TOKEN(FontToken, titleSemiboldFont, FontToken(Style::Title, QFont::DemiBold))
TESSAVINE_TOKEN(FontToken, title2SemiboldFont, FontToken(Style::Title2, QFont::DemiBold))
TESSAVINE_TOKEN(FontToken, title3MediumFont, FontToken(Style::Title3, QFont::Medium))
TESSAVINE_TOKEN(FontToken, headlineMediumFont, FontToken(Style::Headline, QFont::Medium))
TESSAVINE_TOKEN(FontToken, subheadlineFont, FontToken(Style::Subheadline))
TESSAVINE_TOKEN(FontToken, bodyFont, FontToken(Style::Body))
TESSAVINE_TOKEN(FontToken, footnoteFont, FontToken(Style::Footnote))
TESSAVINE_TOKEN(FontToken, captionFont, FontToken(Style::Caption))
TESSAVINE_TOKEN(FontToken, bodyMediumFont, FontToken(Style::Body, QFont::Medium))
TESSAVINE_TOKEN(FontToken, subheadlineMediumFont, FontToken(Style::Subheadline, QFont::Medium))
} // namespace Fonts

namespace Shadows {
// Braces do not shield commas from the preprocessor, so this value arrives as several macro
// arguments and __VA_ARGS__ joins them again.
TESSAVINE_TOKEN(ShadowToken, smallShadow, ShadowToken{Colors::shadowBlack10(), 2, 0, 1})
// 0.15 of shadowBlack10: black at 0.015 overall.
TESSAVINE_TOKEN(ShadowToken, mediumShadow, ShadowToken{Colors::shadowBlack10().withOpacity(0.15), 4, 0, 2})
} // namespace Shadows

} // namespace Tokens
