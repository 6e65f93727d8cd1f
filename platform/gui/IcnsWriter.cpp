#include "IcnsWriter.h"

#include "PngWriter.h"

#include "platform/core/FileUtils.h"

#include <QSet>
#include <QtEndian>

#include <array>
#include <future>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct ElementType
{
    int side;
    const char* type;
};

// PNG data is accepted in these element types; the older ones hold raw bitmaps only.
constexpr std::array<ElementType, 7> ElementTypes{{
    {16, "icp4"},
    {32, "icp5"},
    {64, "icp6"},
    {128, "ic07"},
    {256, "ic08"},
    {512, "ic09"},
    {1024, "ic10"},
}};

constexpr int HeaderSize = 8;

const char* elementTypeFor(int side)
{
    for (const ElementType& element : ElementTypes)
        if (element.side == side)
            return element.type;
    return nullptr;
}

void appendHeader(QByteArray& out, const char* type, quint32 length)
{
    out.append(type, 4);
    char size[4];
    qToBigEndian(length, size);
    out.append(size, 4);
}

// PngWriter: the fastest zlib level and one row filter (icons are written at every creation
// and read back once by the desktop: a few per cent in size for most of the encoding time).
// PNG stays lossless, so the pixels are the same.
QByteArray encodePng(const QImage& image)
{
    return PngWriter::encode(image.convertToFormat(QImage::Format_ARGB32));
}

} // namespace

bool IcnsWriter::isSupportedSize(int side)
{
    return elementTypeFor(side) != nullptr;
}

QByteArray IcnsWriter::encode(const QList<QImage>& images, QString* errorText)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return QByteArray();
    };
    if (images.isEmpty())
        return fail(u"An icon file needs at least one image."_s);

    struct Element
    {
        const char* type;
        QByteArray png;
    };
    QList<Element> elements;
    QSet<int> sides;
    for (const QImage& image : images) {
        const int side = image.width();
        const char* type = elementTypeFor(side);
        if (image.isNull() || image.height() != side || !type)
            return fail(u"An icon file cannot hold an image of %1 × %2 pixels."_s.arg(image.width())
                            .arg(image.height()));
        if (sides.contains(side))
            return fail(u"An icon file holds one image of %1 pixels only."_s.arg(side));
        sides.insert(side);
        elements.append(Element{type, QByteArray()});
    }
    // The sizes are encoded side by side: each is independent, and the largest takes most of
    // the time, so the others come for free.
    std::vector<std::future<QByteArray>> encodings;
    for (qsizetype i = 1; i < images.size(); ++i)
        encodings.push_back(std::async(std::launch::async, encodePng, images.at(i)));
    elements[0].png = encodePng(images.at(0));
    for (qsizetype i = 1; i < images.size(); ++i)
        elements[i].png = encodings[size_t(i - 1)].get();
    for (qsizetype i = 0; i < elements.size(); ++i)
        if (elements.at(i).png.isEmpty())
            return fail(u"The %1-pixel image could not be encoded."_s.arg(images.at(i).width()));

    const qint64 tocLength = HeaderSize + HeaderSize * qint64(elements.size());
    qint64 total = HeaderSize + tocLength;
    for (const Element& element : elements)
        total += HeaderSize + element.png.size();
    if (total > std::numeric_limits<quint32>::max())
        return fail(u"The icon file would be too large."_s);

    QByteArray out;
    out.reserve(total);
    appendHeader(out, "icns", quint32(total));
    appendHeader(out, "TOC ", quint32(tocLength));
    for (const Element& element : elements)
        appendHeader(out, element.type, quint32(HeaderSize + element.png.size()));
    for (const Element& element : elements) {
        appendHeader(out, element.type, quint32(HeaderSize + element.png.size()));
        out.append(element.png);
    }
    return out;
}

bool IcnsWriter::write(const QString& path, const QList<QImage>& images, Error* error)
{
    QString reason;
    const QByteArray bytes = encode(images, &reason);
    if (bytes.isEmpty()) {
        setError(error, {u"com.vesk"_s, 0, reason});
        return false;
    }
    return FileUtils::writeAtomically(path, bytes, error);
}
