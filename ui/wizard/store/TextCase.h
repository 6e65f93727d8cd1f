#pragma once

#include <QString>

/// Letter case of display texts.
namespace TextCase {

/// Each word's first letter in upper case and its other letters in lower case; words are
/// separated by white space, which is kept as it is.
QString capitalized(const QString& text);

} // namespace TextCase
