#pragma once

#include <QByteArray>

#include <map>

/// Takes the images an Apple icon file (ICNS) stores as PNG out of it without decoding them,
/// so that they can be copied elsewhere byte for byte. Elements in the older formats (raw or
/// packed bitmaps, masks, JPEG 2000) are left out; ImageLoader decodes those.
class IcnsReader final
{
public:
    /// The PNG data of every square image in the file, by side length, as stored. An element
    /// counts only when its data is PNG whose own header gives a square size; of two with one
    /// size the first is kept. A damaged file yields the elements before the damage, a file
    /// that is not ICNS nothing.
    static std::map<int, QByteArray> squarePngs(const QByteArray& file);

    IcnsReader() = delete;
};
