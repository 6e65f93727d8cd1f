#pragma once

#include "ui/model/IconShape.h"

#include "platform/gui/Image.h"

#include <QColor>
#include <QImage>

class AppCreationWizardStore;

/// The icons of the review step: the composed preview of a shaped and coloured icon, and
/// which picture the header and the badge of the progress and result faces show.
namespace ReviewStepIcons {

inline constexpr int ComposedSide = 512;
inline constexpr int BadgeSide = 64;
inline constexpr qreal BadgeCornerRadius = 12;

/// The icon on its background shape: a 512 × 512 image, clear but for the shape filled with
/// the colour in (40, 42, 430, 430) and the icon stretched into (128, 128, 256, 256).
QImage composeEnhancedIcon(const QImage& icon, IconShape shape, const QColor& color);

/// What the review face's header shows; the first case that applies wins.
enum class HeaderIcon
{
    Enhanced,    ///< the composed preview, with a shadow
    CustomAsset, ///< the icon itself, with a shadow
    IconView,    ///< the icon preview card, with its own placeholder when there is no icon
};
/// enhancementApplied is the store's iconEnhancementApplied(): the rule of the summary's row too.
HeaderIcon headerIconCase(bool enhancementApplied, bool isCustomAssetIcon, bool hasIcon);

/// What the badge of the progress and result faces shows; the first case that applies wins.
enum class Badge
{
    Enhanced,    ///< the composed preview, clipped to a rounded square
    CustomAsset, ///< the icon, unclipped
    Plain,       ///< the icon, clipped to a rounded square
    Placeholder, ///< the app symbol on white, clipped to a rounded square
};
/// enhancementApplied as for headerIconCase.
Badge badgeCase(bool enhancementApplied, bool isCustomAssetIcon, bool hasIcon);

/// The store's composed preview; cached while icon, colour and shape stay the same.
QImage composedPreview(const AppCreationWizardStore& store);

/// Everything the badge's picture is drawn from.
struct BadgeInputs
{
    Image icon;
    bool hasCustomIconEnhancements = false;
    bool isCustomAssetIcon = false;
    IconShape shape;
    QColor color;
    QColor placeholderTint;
    qreal devicePixelRatio = 1;
    bool operator==(const BadgeInputs&) const = default;
};
BadgeInputs badgeInputs(const AppCreationWizardStore& store, const QColor& placeholderTint,
                        qreal devicePixelRatio);

/// The badge as a 64 × 64 point picture, for the store's current icon and choices.
QImage badgeImage(const AppCreationWizardStore& store, const QColor& placeholderTint, qreal devicePixelRatio);

} // namespace ReviewStepIcons
