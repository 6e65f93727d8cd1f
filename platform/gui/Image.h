#pragma once

#include <QImage>
#include <QList>

/// An image with one or more bitmap representations of different sizes, as an app icon
/// carries them. An image without representations is null.
class Image final
{
public:
    Image() = default;
    explicit Image(const QImage& single);
    explicit Image(QList<QImage> representations);

    bool isNull() const { return m_representations.isEmpty(); }
    const QList<QImage>& representations() const { return m_representations; }
    void addRepresentation(const QImage& image);

    /// The widest representation; a null QImage when there is none.
    QImage largestRepresentation() const;

    bool operator==(const Image& other) const { return m_representations == other.m_representations; }

private:
    QList<QImage> m_representations;
};
