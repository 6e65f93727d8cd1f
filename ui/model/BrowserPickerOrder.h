#pragma once

#include "ui/model/BrowserType.h"

#include <QList>
#include <QSet>
#include <QString>

// The order in which the browser pickers list the kinds: the kinds the user chose before,
// most recent first, then the installed ones, then the rest. Main thread only.

/// User default: the raw values of past choices, most recent first.
inline constexpr char BrowserSelectionMRUKey[] = "Tessavine.browserSelectionMRU";
/// The most entries the remembered order keeps.
inline constexpr int BrowserSelectionMRULimit = 32;

/// Moves the kind to the front of the remembered order, which keeps at most 32 entries.
/// Texts that name no kind stay where they are.
void recordBrowserSelection(BrowserType kind);

/// Whether the kind's display name contains the search text, ignoring case; every kind
/// matches an empty text. The text is not trimmed.
bool browserMatchesSearch(BrowserType kind, const QString& searchText);

/// The kinds of an order, in that order, that match the search text.
QList<BrowserType> filterBrowsers(const QList<BrowserType>& order, const QString& searchText);

/// Every kind at most once: remembered kinds, then installed ones, then the others (both in
/// ordinal order). A non-empty search text keeps only the kinds that match it.
QList<BrowserType> browserDisplayOrder(const QSet<BrowserType>& installed, const QString& searchText);

/// The first installed kind of the picker order; Google Chrome when none is installed.
BrowserType preferredInitialBrowser(const QSet<BrowserType>& installed);
