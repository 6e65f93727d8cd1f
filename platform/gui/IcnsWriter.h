#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

/// Writes Apple icon files (ICNS) that hold several square images, one per size. Qt's own
/// image plugin writes a single image, and an app icon needs 512, 256 and 128 pixels.
///
/// Every image is stored PNG-encoded in the element type of its size, after a table of
/// contents, as the platform's own writer lays the file out.
class IcnsWriter final
{
public:
    /// Whether a square image of this side length has an element type: 16, 32, 64, 128,
    /// 256, 512 or 1024 pixels.
    static bool isSupportedSize(int side);

    /// The file's bytes, images in the given order. Empty, with a reason in errorText, when
    /// the list is empty, an image is not square of a supported size, or two images have
    /// the same size.
    static QByteArray encode(const QList<QImage>& images, QString* errorText = nullptr);

    /// Encodes the images and writes the file whole and atomically.
    static bool write(const QString& path, const QList<QImage>& images, Error* error = nullptr);

    IcnsWriter() = delete;
};
