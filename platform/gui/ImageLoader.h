#pragma once

#include "Image.h"

#include <QByteArray>
#include <QString>

/// Decodes images that come from outside (a picture the user picks, a downloaded icon,
/// an imported configuration) within limits, so that a huge or hostile file cannot exhaust
/// memory. Every image of a multi-image file (ICNS, ICO, TIFF) becomes one representation.
class ImageLoader final
{
public:
    /// Largest encoded file read.
    static constexpr qint64 DefaultMaxBytes = 16 * 1024 * 1024;
    /// Largest width or height decoded; larger images in a file are skipped.
    static constexpr int DefaultMaxSide = 4096;
    /// Most images taken from one file.
    static constexpr int MaxRepresentations = 32;

    /// The images of the data; a null Image when nothing in it decodes within the limits.
    static Image fromData(const QByteArray& data, int maxSide = DefaultMaxSide,
                          qint64 maxBytes = DefaultMaxBytes);
    /// The images of a file; a null Image when it is missing, larger than maxBytes or
    /// nothing in it decodes within the limits.
    static Image fromFile(const QString& path, int maxSide = DefaultMaxSide,
                          qint64 maxBytes = DefaultMaxBytes);

    ImageLoader() = delete;
};
