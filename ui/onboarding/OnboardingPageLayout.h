#pragma once

#include <QString>

class QBoxLayout;
class QVBoxLayout;
class QWidget;
class LineLimitedLabel;

/// The layout every onboarding page shares: a centred column with a header (a large bold
/// title over a secondary subtitle) at the top, the page's body below it, and the height
/// left over shared by the spaces around the body.
namespace OnboardingPageLayout {

inline constexpr int ColumnSpacing = 32;
inline constexpr int HeaderSpacing = 8;
inline constexpr qreal TitleSize = 28;
inline constexpr qreal SubtitleSize = 16;
inline constexpr qreal BodyTextSize = 15;
inline constexpr int BodyTextMaximumWidth = 500;
/// Body texts wrap as far as they need.
inline constexpr int BodyTextMaximumLines = 12;

/// The page's column with its header; the caller adds the body between the two stretches
/// with insertBody().
QVBoxLayout* makeColumn(QWidget* page, int horizontalPadding, const QString& title, const QString& subtitle);
/// Puts the body between the flexible spaces.
void insertBody(QVBoxLayout* column, QWidget* body);
/// Wrapped, centred body text in the secondary colour, `maximumWidth` wide.
LineLimitedLabel* bodyText(const QString& text, qreal size, int maximumWidth, QWidget* parent);

} // namespace OnboardingPageLayout
