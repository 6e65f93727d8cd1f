/*
 * Draws the icon pictures of the review step and decides which one applies. composeEnhancedIcon
 * paints the chosen shape with the icon on top, composedPreview keeps the latest such result for
 * reuse, and badgeImage puts that result, the bare icon or a placeholder symbol into the small
 * badge. headerIconCase and badgeCase depend on nothing but their arguments and start with the
 * same two tests in the same order, so header and badge agree on enhanced and custom asset icons.
 */
#include "ReviewStepIcons.h"

#include "ui/kit/KitPainting.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "platform/gui/Symbols.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace ReviewStepIcons {

namespace {

// The drawing is described with the origin at the lower-left corner; these are the same
// rectangles with the origin at the top-left, as the painter counts.
QRectF fromLowerLeft(qreal x, qreal y, qreal width, qreal height)
{
    // Flips the y axis: the shape's lower edge at 40 becomes a top of 512 - 40 - 430 = 42, while
    // the icon's 128 stays 512 - 128 - 256 = 128.
    return QRectF(x, ComposedSide - y - height, width, height);
}

constexpr qreal ShapeCornerRadius = 60;
constexpr int PlaceholderSymbolSize = 32;

QImage fittedInto(const QImage& image, const QRectF& box, QPainter& painter)
{
    painter.drawImage(KitPainting::fittedCentred(image.size(), box), image);
    return image;
}

} // namespace

QImage composeEnhancedIcon(const QImage& icon, IconShape shape, const QColor& color)
{
    QImage canvas(ComposedSide, ComposedSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels; this fill is what makes the area around the shape
    // clear.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF shapeRect = fromLowerLeft(40, 40, 430, 430);
    QPainterPath path;
    switch (shape.value()) {
    case IconShape::circle:
        path.addEllipse(shapeRect);
        break;
    case IconShape::roundedSquare:
        path.addRoundedRect(shapeRect, ShapeCornerRadius, ShapeCornerRadius);
        break;
    case IconShape::square:
        path.addRect(shapeRect);
        break;
    }
    painter.fillPath(path, color);
    // With a null icon the result is the bare coloured shape.
    if (!icon.isNull())
        painter.drawImage(fromLowerLeft(128, 128, 256, 256), icon);
    painter.end();
    return canvas;
}

HeaderIcon headerIconCase(bool enhancementApplied, bool isCustomAssetIcon, bool hasIcon)
{
    // Either flag without an icon ends in IconView; with both flags and an icon, the composed
    // preview wins.
    if (enhancementApplied && hasIcon)
        return HeaderIcon::Enhanced;
    if (isCustomAssetIcon && hasIcon)
        return HeaderIcon::CustomAsset;
    return HeaderIcon::IconView;
}

Badge badgeCase(bool enhancementApplied, bool isCustomAssetIcon, bool hasIcon)
{
    if (enhancementApplied && hasIcon)
        return Badge::Enhanced;
    if (isCustomAssetIcon && hasIcon)
        return Badge::CustomAsset;
    // Reached with an icon that is neither enhanced nor a custom asset. Without an icon both flags
    // are ignored and the placeholder is chosen.
    if (hasIcon)
        return Badge::Plain;
    return Badge::Placeholder;
}

QImage composedPreview(const AppCreationWizardStore& store)
{
    struct Cached
    {
        Image icon;
        IconShape shape;
        QColor color;
        QImage composed;
    };
    // One entry shared by all stores, so alternating between stores with different choices
    // composes again on each call. The entry is unlocked shared state: call this from one thread.
    static Cached cached;
    // The null test forces the first composition, even if the store's values happen to equal those
    // of an empty entry.
    if (cached.composed.isNull() || !(cached.icon == store.appIcon()) ||
        !(cached.shape == store.selectedIconShape()) || cached.color != store.selectedIconColor()) {
        cached = {store.appIcon(), store.selectedIconShape(), store.selectedIconColor(),
                  composeEnhancedIcon(store.appIcon().largestRepresentation(), store.selectedIconShape(),
                                      store.selectedIconColor())};
    }
    return cached.composed;
}

BadgeInputs badgeInputs(const AppCreationWizardStore& store, const QColor& placeholderTint,
                        qreal devicePixelRatio)
{
    // The values are matched to the fields of BadgeInputs by position. The two neighbouring bools
    // could be swapped without a compile error, so keep both orders in step.
    return {store.appIcon(),           store.hasCustomIconEnhancements(), store.isCustomAssetIcon(),
            store.selectedIconShape(), store.selectedIconColor(),         placeholderTint,
            devicePixelRatio};
}

QImage badgeImage(const AppCreationWizardStore& store, const QColor& placeholderTint, qreal devicePixelRatio)
{
    // At a ratio of 2 the image has 128 × 128 pixels. The ratio is set before the painter opens,
    // so the drawing below counts in points from 0 to 64.
    QImage badge(QSize(BadgeSide, BadgeSide) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    badge.setDevicePixelRatio(devicePixelRatio);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, BadgeSide, BadgeSide);
    const QImage icon = store.appIcon().largestRepresentation();
    const Badge which = badgeCase(store.iconEnhancementApplied(), store.isCustomAssetIcon(), !icon.isNull());
    // The clip has to be in place before anything is drawn; a custom asset keeps its own outline
    // instead.
    if (which != Badge::CustomAsset)
        painter.setClipPath(KitPainting::roundedRect(box, BadgeCornerRadius));
    switch (which) {
    case Badge::Enhanced:
        fittedInto(composedPreview(store), box, painter);
        break;
    case Badge::CustomAsset:
    case Badge::Plain:
        fittedInto(icon, box, painter);
        break;
    case Badge::Placeholder:
        painter.fillRect(box, Qt::white);
        // Centres the symbol: (64 - 32) / 2 = 16 points from the left and top.
        painter.drawPixmap(
            QPointF((BadgeSide - PlaceholderSymbolSize) / 2.0, (BadgeSide - PlaceholderSymbolSize) / 2.0),
            Symbols::pixmap(u"app.fill"_s, PlaceholderSymbolSize, placeholderTint, devicePixelRatio));
        break;
    }
    return badge;
}

} // namespace ReviewStepIcons
