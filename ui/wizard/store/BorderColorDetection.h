#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>

#include <optional>

/// Picks a background colour for an icon from what lies around its content: a ring between
/// 70 % and 95 % of its half side, its four corner squares and points along its edges. The
/// colours found there are counted after rounding each channel down to a multiple of 4, and
/// of the three most frequent the first that is coloured or of middle brightness wins.
/// Pure functions, safe on any thread.
namespace BorderColorDetection {

/// One counted colour: channels as stored (premultiplied), rounded down to multiples of 4.
struct TallyEntry
{
    int red = 0;
    int green = 0;
    int blue = 0;
    int count = 0;

    friend bool operator==(const TallyEntry&, const TallyEntry&) = default;
};

/// The positions sampled in an icon of that pixel size, in sampling order: ring, corners,
/// edges. A position may occur more than once.
QList<QPoint> samplePositions(int width, int height);

/// The colours at the positions of an RGBA (premultiplied, 8-bit) bitmap, counted and ranked
/// by count, largest first; equal counts keep the order in which they were first seen.
/// Pixels with an alpha of 64 or less are not counted.
QList<TallyEntry> rankedTally(const QImage& rgbaPremultiplied, const QList<QPoint>& positions);

/// The entry chosen from the ranking: of the first three, the first whose colour is
/// saturated enough or neither very dark nor very bright; else the first. Nothing for an
/// empty ranking.
std::optional<TallyEntry> chooseEntry(const QList<TallyEntry>& ranked);

/// The colour made from a chosen entry, nudged off pure white and pure black so the
/// background stays visible against the icon.
QColor colorForEntry(const TallyEntry& entry);

/// The whole detection for an icon; nothing when the image is empty or no sampled pixel is
/// opaque enough.
std::optional<QColor> detectBorderColor(const QImage& icon);

} // namespace BorderColorDetection
