#pragma once

/// Joins the suggestions catalogue to the application shell: the catalogue reads the
/// downloaded entries from the application delegate. The executable installs it at start;
/// the catalogue library itself stays free of the shell.
namespace SuggestionsShellLink {

/// From now on the catalogue reads VKAppDelegate::sharedDelegate()'s catalogueAppItems().
void install();

} // namespace SuggestionsShellLink
