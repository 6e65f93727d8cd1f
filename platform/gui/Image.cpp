#include "Image.h"

Image::Image(const QImage& single)
{
    addRepresentation(single);
}

Image::Image(QList<QImage> representations)
{
    for (const QImage& image : representations)
        addRepresentation(image);
}

void Image::addRepresentation(const QImage& image)
{
    if (!image.isNull())
        m_representations.append(image);
}

QImage Image::largestRepresentation() const
{
    QImage largest;
    for (const QImage& image : m_representations)
        if (largest.isNull() || image.width() > largest.width())
            largest = image;
    return largest;
}
