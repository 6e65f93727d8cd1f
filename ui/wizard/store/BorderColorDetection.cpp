/*
 * Samples an icon's pixels around its content, tallies their rounded colours and turns one of the
 * frequent ones into a background colour. detectBorderColor runs the chain: the icon becomes a
 * premultiplied RGBA bitmap, samplePositions lists the points, rankedTally counts what lies there,
 * chooseEntry picks an entry and colorForEntry adjusts it. Each stage hands its result on by
 * value, and no state outlives a call. An empty ranking ends the chain without a colour.
 */
#include "BorderColorDetection.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace BorderColorDetection {

namespace {

constexpr int RingAngles = 32;
constexpr int RingStep = 2;
constexpr double RingInner = 0.7;
constexpr double RingOuter = 0.95;
constexpr int CornerDivisor = 12;
constexpr int SmallIconSide = 80;
constexpr int SmallEdgeStep = 4;
constexpr int EdgeDivisor = 20;
constexpr int MinimumAlpha = 64;
// Clears the two lowest bits, so 203 becomes 200: nearly equal shades share one entry instead of
// splitting their count.
constexpr int QuantiseMask = ~3;
constexpr int ConsideredEntries = 3;

void appendRing(QList<QPoint>& positions, int width, int height)
{
    const int half = std::min(width, height) / 2;
    // For a 64 × 64 icon half is 32, inner 22 and outer 30, so the radii are 22, 24, 26 and 28 at
    // each of the 32 angles: 128 positions. When half is 3 or less, inner equals outer and the
    // ring is empty.
    const int inner = static_cast<int>(half * RingInner);
    const int outer = static_cast<int>(half * RingOuter);
    const int cx = width / 2;
    const int cy = height / 2;
    for (int k = 0; k < RingAngles; ++k) {
        const double angle = k * M_PI / (RingAngles / 2);
        for (int r = inner; r < outer; r += RingStep) {
            const int x = cx + static_cast<int>(r * std::cos(angle));
            const int y = cy + static_cast<int>(r * std::sin(angle));
            if (x >= 0 && x < width && y >= 0 && y < height)
                positions.append(QPoint(x, y));
        }
    }
}

void appendCorners(QList<QPoint>& positions, int width, int height)
{
    // A shorter side of 64 gives squares of 5 × 5 pixels; below 12 the division gives 0 and the
    // corners add nothing.
    const int n = std::min(width, height) / CornerDivisor;
    if (n == 0)
        return;
    for (const QPoint origin :
         {QPoint(0, 0), QPoint(width - n, 0), QPoint(0, height - n), QPoint(width - n, height - n)})
        for (int x = origin.x(); x < origin.x() + n && x < width; ++x)
            for (int y = origin.y(); y < origin.y() + n && y < height; ++y)
                positions.append(QPoint(x, y));
}

void appendEdges(QList<QPoint>& positions, int width, int height)
{
    const int m = std::min(width, height);
    // Both branches meet at 80, where 80 / 20 is 4 as well; a side of 512 steps by 25. For sides
    // below 20 the division would give 0, and the loops would never advance.
    const int step = m < SmallIconSide ? SmallEdgeStep : m / EdgeDivisor;
    if (step <= 0)
        return;
    if (width > 0)
        for (int x = 0; x < width; x += step) {
            positions.append(QPoint(x, 0));
            positions.append(QPoint(x, height - 1));
        }
    if (height >= 1)
        for (int y = 0; y < height; y += step) {
            positions.append(QPoint(0, y));
            positions.append(QPoint(width - 1, y));
        }
}

} // namespace

QList<QPoint> samplePositions(int width, int height)
{
    QList<QPoint> positions;
    if (width <= 0 || height <= 0)
        return positions;
    // Overlaps are kept on purpose of weight: in a 64 × 64 icon the pixel at 0, 0 comes from its
    // corner square, the top row and the left column, and so counts three times.
    appendRing(positions, width, height);
    appendCorners(positions, width, height);
    appendEdges(positions, width, height);
    return positions;
}

QList<TallyEntry> rankedTally(const QImage& bitmap, const QList<QPoint>& positions)
{
    QList<TallyEntry> entries;
    // Maps a packed colour to its index in entries. The indices hold only until the sort below
    // moves the entries.
    QHash<quint32, qsizetype> indexOf;
    const qsizetype length = bitmap.sizeInBytes();
    const uchar* bytes = bitmap.constBits();
    const int width = bitmap.width();
    for (const QPoint& p : positions) {
        // Rows are read as one run of width × 4 bytes, as the bitmap is laid out.
        const qsizetype offset = (qsizetype(p.y()) * width + p.x()) * 4;
        // Four bytes are read from offset on, so the last valid offset is length - 4. For a null
        // image the length is 0 and no position passes.
        if (p.x() < 0 || p.y() < 0 || offset >= length - 3)
            continue;
        const uchar* pixel = bytes + offset;
        if (pixel[3] <= MinimumAlpha)
            continue;
        const int red = pixel[0] & QuantiseMask;
        const int green = pixel[1] & QuantiseMask;
        const int blue = pixel[2] & QuantiseMask;
        const quint32 key = (quint32(red) << 16) | (quint32(green) << 8) | quint32(blue);
        const auto found = indexOf.constFind(key);
        if (found == indexOf.cend()) {
            indexOf.insert(key, entries.size());
            entries.append({red, green, blue, 1});
        } else {
            ++entries[*found].count;
        }
    }
    // The sort must be stable: entries stand in the order first seen, and that order decides
    // between equal counts.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TallyEntry& a, const TallyEntry& b) { return a.count > b.count; });
    return entries;
}

std::optional<TallyEntry> chooseEntry(const QList<TallyEntry>& ranked)
{
    if (ranked.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < std::min<qsizetype>(ConsideredEntries, ranked.size()); ++i) {
        const TallyEntry& entry = ranked[i];
        const int mx = std::max({entry.red, entry.green, entry.blue});
        const int mn = std::min({entry.red, entry.green, entry.blue});
        // The test on mx keeps black from dividing by zero. 200, 160, 160 gives 0.2 and counts as
        // coloured; 200, 180, 176 gives 0.12 and does not.
        const bool saturated = mx > 0 && double(mx - mn) / mx > 0.15;
        const double brightness = mx / 255.0;
        // With channels in multiples of 4, greys from 28 to 228 pass; 24 is too dark and 232 too
        // bright.
        if (saturated || (brightness > 0.1 && brightness < 0.9))
            return entry;
    }
    return ranked.first();
}

QColor colorForEntry(const TallyEntry& entry)
{
    double red = entry.red / 255.0;
    double green = entry.green / 255.0;
    double blue = entry.blue / 255.0;
    const QColor color = QColor::fromRgbF(float(red), float(green), float(blue));
    // HSB brightness is the HSV value.
    const double saturation = color.hsvSaturationF();
    const double brightness = color.valueF();
    // White arrives here as 252, about 0.988: red is capped at 1.0, green becomes about 0.998 and
    // blue stays, which leaves a faint warm tint. Black is raised by 0.05 in all three channels
    // and stays grey.
    if (saturation < 0.1 && brightness > 0.9) {
        red = std::min(red + 0.02, 1.0);
        green = std::min(green + 0.01, 1.0);
    } else if (saturation < 0.1 && brightness < 0.1) {
        red = std::min(red + 0.05, 1.0);
        green = std::min(green + 0.05, 1.0);
        blue = std::min(blue + 0.05, 1.0);
    }
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

std::optional<QColor> detectBorderColor(const QImage& icon)
{
    if (icon.isNull() || icon.width() <= 0 || icon.height() <= 0)
        return std::nullopt;
    // Drawn once into a bitmap of its own size: bytes red, green, blue, alpha, premultiplied.
    const QImage bitmap = icon.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // rankedTally computes offsets without row padding, so a bitmap with padded rows would yield
    // pixels from the wrong places.
    if (bitmap.isNull() || bitmap.bytesPerLine() != bitmap.width() * 4)
        return std::nullopt;
    const std::optional<TallyEntry> chosen =
        chooseEntry(rankedTally(bitmap, samplePositions(bitmap.width(), bitmap.height())));
    if (!chosen)
        return std::nullopt;
    return colorForEntry(*chosen);
}

} // namespace BorderColorDetection
