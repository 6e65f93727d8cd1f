#include "AppCreationWizardStore.h"
#include "BorderColorDetection.h"

#include "engine/VKAppTracker.h"
#include "engine/VKFaviconHelper.h"

#include "ui/model/ShapedIconDrawing.h"

#include "platform/core/Dispatch.h"
#include "platform/gui/ResourceImages.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The AI-chat site whose icon ships with the application: its product word and its domain.
const QString ChatSiteWord = u"chatgpt"_s;
const QString ChatSiteDomain = u"chat.openai.com"_s;

// The address a search for what the user entered asks for: trimmed, with "https://" in front
// when it has no scheme of its own; none when it is too short to be one.
std::optional<QString> searchAddressFor(const QString& entered)
{
    QString address = entered.trimmed();
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://")) &&
        !address.startsWith(QLatin1String("file://"))) {
        if (address.size() < 4)
            return std::nullopt;
        address.prepend(u"https://"_s);
    }
    return address;
}

// True when what is entered now asks for the site that was searched: a trailing "/" or
// blanks around it change nothing.
bool asksForSameSite(const QString& searched, const QString& entered)
{
    const std::optional<QString> address = searchAddressFor(entered);
    if (!address)
        return false;
    const auto site = [](const QString& text) {
        QUrl url(text, QUrl::StrictMode);
        // A site's address with no path is its root: "http://a.test" asks for "http://a.test/".
        if (url.path().isEmpty())
            url.setPath(u"/"_s);
        return url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
    };
    return site(searched) == site(*address);
}

} // namespace

void AppCreationWizardStore::scheduleFaviconFetch()
{
    // The timer is the store's member: it cannot fire once the store is gone.
    m_faviconLoadTimer.start(FaviconLoadDelay, [this] { fetchFavicon(); });
}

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
    const std::optional<QString> searched = searchAddressFor(appURL());
    if (!searched) {
        setIsLoadingFavicon(false);
        return;
    }
    const QString address = *searched;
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
    helper->getFaviconWithAppURL(url, [store, helper, address](const Image& image) {
        Dispatch::main([store, helper, image, address] {
            if (!store)
                return;
            store->setIsLoadingFavicon(false);
            // The address changed while the search ran: its icon belongs to another site, and
            // the search the change asked for was refused while this one ran.
            if (!asksForSameSite(address, store->appURL())) {
                store->fetchFavicon();
                return;
            }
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

void AppCreationWizardStore::applySavedIcon(const Image& saved, const std::optional<AppIconPicture>& kept)
{
    std::optional<AppIconPicture> picture = kept;
    if (!picture) {
        // An app made before its picture was kept: a shaped saved icon is taken apart, since
        // shaping it again would draw the whole icon, shape and all, at half its size on a
        // white shape. The parts are a guess (a picture's pixels of the shape's colour are
        // lost), made once: the first edit keeps what it finds.
        if (const std::optional<ShapedIconDrawing::Parts> parts = ShapedIconDrawing::partsOf(saved))
            picture = AppIconPicture{parts->picture, ShapedIconDrawing::shapeOf(parts->outline).rawValue(),
                                     parts->color};
    }
    const std::optional<IconShape> shape =
        picture && picture->isShaped() ? IconShape::fromRawValue(picture->shape) : std::nullopt;
    if (!picture || (picture->isShaped() && !shape)) {
        setAppIcon(saved);
        return;
    }
    m_savedIcon = SavedIcon{saved, *picture};
    setAppIcon(picture->picture);
    if (shape) {
        setSelectedIconShape(*shape);
        setSelectedIconColor(picture->color);
    }
    setHasCustomIconEnhancements(shape.has_value());
}

QRectF AppCreationWizardStore::shapedIconShapeRect()
{
    return ShapedIconDrawing::shapeRect();
}

QRectF AppCreationWizardStore::shapedIconImageRect(const QSizeF& imageSize, IconShape shape)
{
    return ShapedIconDrawing::imageRect(imageSize, ShapedIconDrawing::outlineOf(shape));
}

Image AppCreationWizardStore::renderShapedIcon(const Image& image, IconShape shape, const QColor& color)
{
    return ShapedIconDrawing::render(image, ShapedIconDrawing::outlineOf(shape), color);
}

QString AppCreationWizardStore::trackerDirectory()
{
    return VKAppTracker::getAppBundle();
}
