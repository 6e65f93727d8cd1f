#include "AppCreationWizardStore.h"
#include "BorderColorDetection.h"

#include "engine/VKAppTracker.h"
#include "engine/VKFaviconHelper.h"

#include "platform/core/Dispatch.h"
#include "platform/gui/ResourceImages.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// The AI-chat site whose icon ships with the application: its product word and its domain.
const QString ChatSiteWord = u"chatgpt"_s;
const QString ChatSiteDomain = u"chat.openai.com"_s;

constexpr qreal CanvasSide = 512.0;
constexpr qreal ShapeInset = 40.0;
constexpr qreal ShapeSide = 430.0;
constexpr qreal RoundedSquareRadiusRatio = 0.2233;

qreal imageWidthFor(IconShape shape)
{
    return shape == IconShape::roundedSquare ? 320.0 : 260.0;
}

// The icon's geometry is given with the origin at the lower left; Qt paints from the top left.
QRectF toCanvas(const QRectF& fromLowerLeft)
{
    return QRectF(fromLowerLeft.x(), CanvasSide - fromLowerLeft.y() - fromLowerLeft.height(),
                  fromLowerLeft.width(), fromLowerLeft.height());
}

} // namespace

void AppCreationWizardStore::fetchFavicon()
{
    if (appURL().isEmpty() || isLoadingFavicon() || isCustomAssetIcon())
        return;

    const QString lowerURL = appURL().toLower();
    if (lowerURL.contains(ChatSiteWord) || lowerURL.contains(ChatSiteDomain)) {
        const Image shipped = ResourceImages::named(ChatSiteWord);
        if (!shipped.isNull()) {
            setAppIcon(shipped);
            setIsCustomAssetIcon(true);
            return;
        }
    }

    setIsLoadingFavicon(true);
    QString address = appURL().trimmed();
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://")) &&
        !address.startsWith(QLatin1String("file://"))) {
        if (address.size() < 4) {
            setIsLoadingFavicon(false);
            return;
        }
        address.prepend(u"https://"_s);
    }
    setAppURL(address);

    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        setIsLoadingFavicon(false);
        return;
    }

    const auto helper = std::make_shared<VKFaviconHelper>();
    // Bound to the application, not the store: a search outlives a closed wizard only
    // until this limit.
    OneShotTimer::singleShot(FaviconTimeLimit, QCoreApplication::instance(),
                             [helper] { helper->setIsCancelled(true); });
    const QPointer<AppCreationWizardStore> store(this);
    helper->getFaviconWithAppURL(url, [store, helper](const Image& image) {
        Dispatch::main([store, helper, image] {
            if (!store)
                return;
            store->setIsLoadingFavicon(false);
            if (image.isNull() || image.isEmpty() || helper->isCancelled())
                return;
            store->setAppIcon(image);
            Q_EMIT store->fetchedFaviconApplied();
        });
    });
}

void AppCreationWizardStore::detectIconColor(const Image& image)
{
    const int detection = ++m_iconColorDetection;
    if (!m_isDetectingIconColor) {
        m_isDetectingIconColor = true;
        Q_EMIT isDetectingIconColorChanged();
    }
    const QImage icon = image.largestRepresentation();
    const QPointer<AppCreationWizardStore> store(this);
    Dispatch::global([store, detection, icon] {
        const std::optional<QColor> color = BorderColorDetection::detectBorderColor(icon);
        // A store that has gone (its wizard closed) is not touched.
        Dispatch::main([store, detection, color] {
            if (store)
                store->finishIconColorDetection(detection, color);
        });
    });
}

void AppCreationWizardStore::finishIconColorDetection(int detection, std::optional<QColor> color)
{
    if (detection != m_iconColorDetection)
        return;
    if (color) {
        m_isApplyingDetectedColor = true;
        setSelectedIconColor(*color);
        m_isApplyingDetectedColor = false;
        setHasCustomIconEnhancements(true);
    }
    m_isDetectingIconColor = false;
    Q_EMIT isDetectingIconColorChanged();
    if (m_creationAwaitsIconColor) {
        m_creationAwaitsIconColor = false;
        startCreationWork();
    }
}

QRectF AppCreationWizardStore::shapedIconShapeRect()
{
    return QRectF(ShapeInset, ShapeInset, ShapeSide, ShapeSide);
}

QRectF AppCreationWizardStore::shapedIconImageRect(const QSizeF& imageSize, IconShape shape)
{
    const qreal width = imageWidthFor(shape);
    const qreal height = imageSize.width() > 0 ? width * (imageSize.height() / imageSize.width()) : 0.0;
    const qreal centre = CanvasSide / 2;
    return QRectF(centre - width / 2, centre - height / 2, width, height);
}

Image AppCreationWizardStore::renderShapedIcon(const Image& image, IconShape shape, const QColor& color)
{
    const int side = static_cast<int>(CanvasSide);
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QRectF shapeRect = toCanvas(shapedIconShapeRect());
    switch (shape.value()) {
    case IconShape::circle:
        painter.drawEllipse(shapeRect);
        break;
    case IconShape::roundedSquare: {
        const qreal radius = ShapeSide * RoundedSquareRadiusRatio;
        painter.drawRoundedRect(shapeRect, radius, radius);
        break;
    }
    case IconShape::square:
        painter.drawRect(shapeRect);
        break;
    }

    const QImage source = image.largestRepresentation();
    if (!source.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(toCanvas(shapedIconImageRect(source.size(), shape)), source);
    }
    painter.end();
    return Image(canvas);
}

QString AppCreationWizardStore::trackerDirectory()
{
    return VKAppTracker::getAppBundle();
}
