// How a suggestion card finds its icon: a picture of the application's own, else the
// downloaded catalogue's picture of the same entry, else the site's favicon.

#include "ui/suggestions/SuggestionCard.h"

#include "ui/suggestions/CatalogueItemsSource.h"

#include "engine/VKFaviconHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/WebAddress.h"
#include "platform/gui/ResourceImages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

void SuggestionCard::loadIcon()
{
    const std::optional<QString>& iconName = m_suggestion.iconName();
    if (!iconName) {
        loadCatalogueIcon();
        return;
    }
    if (const Image image = ResourceImages::named(*iconName); !image.isNull() && !image.isEmpty()) {
        setIconImage(image.largestRepresentation());
        Log::print(u"✅ Loaded suggestion icon: "_s + *iconName);
        return;
    }
    if (const Image image = ResourceImages::named(u"iconsDir/"_s + *iconName);
        !image.isNull() && !image.isEmpty()) {
        setIconImage(image.largestRepresentation());
        Log::print(u"✅ Loaded suggestion icon with prefix: iconsDir/"_s + *iconName);
        return;
    }
    Log::print(u"⚠️ Failed to load icon: "_s + *iconName);
    loadCatalogueIcon();
}

void SuggestionCard::loadCatalogueIcon()
{
    if (!m_iconImage.isNull() || m_isLoadingIcon)
        return;
    setIsLoadingIcon(true);

    const std::optional<CatalogueItemsSource::Items> items = CatalogueItemsSource::current();
    if (!items) {
        fetchFavicon();
        return;
    }
    for (const VKEditorItemPtr& element : *items) {
        const VKBulkAppPtr app = element ? element->appItem() : nullptr;
        if (!app)
            continue;
        // Exact texts: no case folding, trimming or address normalisation.
        if (app->appName() != m_suggestion.name() || app->appURL() != m_suggestion.url())
            continue;
        const Image icon = app->appIcon();
        if (icon.isNull() || icon.isEmpty())
            break;
        const QImage picture = icon.largestRepresentation();
        // Applied on a later turn, as the lookup's other answers are.
        const QPointer<SuggestionCard> card(this);
        Dispatch::main([card, picture] {
            if (!card)
                return;
            card->setIconImage(picture);
            card->setIsLoadingIcon(false);
        });
        return;
    }
    fetchFavicon();
}

void SuggestionCard::fetchFavicon()
{
    // Only web addresses are looked up; anything else keeps the category symbol.
    const QUrl url(m_suggestion.url(), QUrl::StrictMode);
    if (!WebAddress::isWebURL(url)) {
        setIsLoadingIcon(false);
        return;
    }

    const auto helper = std::make_shared<VKFaviconHelper>();
    // The deadline is bound to the application, not the card: it only marks the helper, and
    // the card may be gone by then.
    OneShotTimer::singleShot(FaviconDeadline, QCoreApplication::instance(),
                             [helper] { helper->setIsCancelled(true); });
    const QPointer<SuggestionCard> card(this);
    helper->getFaviconWithAppURL(url, [card, helper](const Image& image) {
        Dispatch::main([card, helper, image] {
            if (!card)
                return;
            card->setIsLoadingIcon(false);
            if (image.isNull() || image.isEmpty() || helper->isCancelled())
                return;
            card->setIconImage(image.largestRepresentation());
        });
    });
}
