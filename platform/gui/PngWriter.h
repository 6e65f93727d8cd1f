#pragma once

#include <QByteArray>
#include <QImage>

/// Writes PNG data fast, for icons that every creation and edit writes anew and that are read
/// back once. Qt's writer lets libpng try five row filters on every row and pick one, and
/// encodes on one thread; here every row takes the "up" filter, which compresses a picture
/// about as well, and a large picture is compressed in bands side by side.
///
/// The data is lossless and read back as Qt's writer's would be: the same pixels in the same
/// image format (8-bit RGBA for a picture with an alpha channel, else 8-bit RGB) and the
/// same resolution. Pictures that carry what only Qt's writer keeps (a colour space, text, a
/// palette, grey levels, 16 bits a sample) go through Qt's writer at the same speed setting.
class PngWriter final
{
public:
    /// The zlib level: the fastest that still compresses.
    static constexpr int CompressionLevel = 1;

    /// The image's PNG data; empty for a null image or when encoding fails.
    static QByteArray encode(const QImage& image);

    PngWriter() = delete;
};
