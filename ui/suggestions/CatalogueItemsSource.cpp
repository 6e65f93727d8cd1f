#include "CatalogueItemsSource.h"

namespace CatalogueItemsSource {

namespace {

// Installed and read on the main thread only, like the delegate it stands for.
Provider& installedProvider()
{
    static Provider provider;
    return provider;
}

} // namespace

void install(Provider provider)
{
    installedProvider() = std::move(provider);
}

std::optional<Items> current()
{
    const Provider& provider = installedProvider();
    return provider ? provider() : std::nullopt;
}

} // namespace CatalogueItemsSource
