#pragma once

#include <QString>

/// Texts read from outside (names of apps, profiles, extensions) shown by the classic windows.
namespace ClassicText {

/// The text as a button shows it literally: a button would read "&" as the mark of a shortcut.
QString buttonTitle(const QString& text);

} // namespace ClassicText
