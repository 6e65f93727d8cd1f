#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

/// An image with one or more bitmap representations of different sizes, as an app icon
/// carries them.
///
/// A default-constructed image is null: no image at all (an app without an icon). An image
/// made from bitmaps is present even when none of them could be used; such an empty image
/// has no representations, and operations that need pixels fail on it instead of treating
/// it as absent.
class Image final
{
public:
    Image() = default;
    explicit Image(const QImage& single);
    explicit Image(QList<QImage> representations);

    /// No image at all.
    bool isNull() const { return !m_present; }
    /// Present or not, the image has no usable bitmap.
    bool isEmpty() const { return m_representations.isEmpty(); }
    const QList<QImage>& representations() const { return m_representations; }
    /// Adds a bitmap; a null QImage is ignored. Makes a null image present.
    void addRepresentation(const QImage& image);

    /// The widest representation; a null QImage when there is none.
    QImage largestRepresentation() const;

    /// The widest representation encoded as TIFF, LZW-compressed unless that would not shrink
    /// it (a photograph); empty when there is none or encoding fails.
    QByteArray tiffRepresentation() const;

    bool operator==(const Image& other) const = default;

private:
    QList<QImage> m_representations;
    bool m_present = false;
};
