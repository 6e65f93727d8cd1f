#include "ImageLoader.h"

#include "platform/core/FileUtils.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

// Qt's own allocation limit, in MiB, for one decoded image of at most maxSide × maxSide
// 32-bit pixels; it also stops decoders that do not report a size up front.
int allocationLimitMiB(int maxSide)
{
    const qint64 bytes = qint64(maxSide) * maxSide * 4;
    return int(std::max<qint64>(1, bytes / (1024 * 1024) + 1));
}

bool withinLimits(const QSize& size, int maxSide)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= maxSide && size.height() <= maxSide;
}

} // namespace

Image ImageLoader::fromData(const QByteArray& data, int maxSide, qint64 maxBytes)
{
    if (data.isEmpty() || data.size() > maxBytes || maxSide <= 0)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMiB(maxSide));

    QList<QImage> images;
    // Frames of an animation are not sizes of one picture: only the first one counts.
    const bool severalSizes = !reader.supportsAnimation();
    for (int index = 0; index < MaxRepresentations; ++index) {
        const QSize declared = reader.size();
        if (!declared.isValid() || withinLimits(declared, maxSide)) {
            QImage image = reader.read();
            if (!image.isNull() && withinLimits(image.size(), maxSide))
                images.append(image);
        }
        if (!severalSizes || !reader.jumpToNextImage())
            break;
    }
    if (images.isEmpty())
        return {};
    return Image(images);
}

Image ImageLoader::fromFile(const QString& path, int maxSide, qint64 maxBytes)
{
    bool ok = false;
    const QByteArray data = FileUtils::readCapped(path, maxBytes, &ok);
    if (!ok)
        return {};
    return fromData(data, maxSide, maxBytes);
}
