#pragma once

#include "engine/VKEditorItem.h"

#include <QList>

#include <functional>
#include <optional>

/// Where the suggestions catalogue finds the entries of the downloaded catalogue: the
/// application delegate's list, reached through a provider that the application installs at
/// start (tests install their own). This keeps the catalogue free of the shell.
namespace CatalogueItemsSource {

using Items = QList<VKEditorItemPtr>;
/// The current list; nothing while there is no delegate or no download has started.
using Provider = std::function<std::optional<Items>()>;

/// Replaces the provider; an empty one means there is no delegate.
void install(Provider provider);
/// What the installed provider gives; nothing without a provider.
std::optional<Items> current();

} // namespace CatalogueItemsSource
