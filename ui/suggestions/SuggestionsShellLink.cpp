/*
 * Gives the catalogue a function that fetches the shell's downloaded entries, or nullopt while
 * there is no delegate or list.
 */
#include "ui/suggestions/SuggestionsShellLink.h"

#include "ui/suggestions/CatalogueItemsSource.h"

#include "shell/VKAppDelegate.h"

namespace SuggestionsShellLink {

void install()
{
    // The delegate is looked up inside the function, not captured, so installing needs none to
    // exist.
    CatalogueItemsSource::install([]() -> std::optional<CatalogueItemsSource::Items> {
        const VKAppDelegate* delegate = VKAppDelegate::sharedDelegate();
        if (!delegate)
            return std::nullopt;
        // Null until the first window has started the download.
        const VKEditorItemListPtr items = delegate->catalogueAppItems();
        if (!items)
            return std::nullopt;
        return *items;
    });
}

} // namespace SuggestionsShellLink
