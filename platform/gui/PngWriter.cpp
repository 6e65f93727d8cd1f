#include "PngWriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <vector>

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr unsigned char ColorTypeRgb = 2;
constexpr unsigned char ColorTypeRgba = 6;
constexpr unsigned char FilterUp = 2;
// The zlib stream's window, the largest deflate allows (2^15 bytes).
constexpr int WindowBits = 15;
constexpr int MemoryLevel = 8;

// Each band is compressed on its own: below this many raw bytes a worker costs more than it
// saves. A 512-pixel icon (1 MiB as RGBA) is cut into four bands.
constexpr qsizetype MinimumBandBytes = 256 * 1024;
constexpr int MaximumBands = 4;

// Photographs barely compress at the fastest level (to about half, at most of the encoding's
// cost), icons' flat areas and gradients to a fifth or less. Each band is judged by stretches
// of this many filtered bytes: a stretch that does not shrink to a third of its size is stored,
// with the rest of the band (level 0), which costs little more than a copy.
constexpr uLong JudgedStretchBytes = 16 * 1024;
constexpr uLong WorthCompressingDivisor = 3;

// Qt's writer turns a quality of 0…100 into the zlib level (100 - quality) * 9 / 91.
constexpr int QtQualityForLevel1 = 85;

void appendBigEndian(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBigEndian(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc =
        crc32_z(0, reinterpret_cast<const Bytef*>(out.constData() + start), size_t(out.size() - start));
    appendBigEndian(out, quint32(crc));
}

QByteArray encodeWithQt(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, "png");
    writer.setQuality(QtQualityForLevel1);
    return writer.write(image) ? bytes : QByteArray();
}

/// Whether Qt's writer would store the image as 8-bit RGB or RGBA, with nothing but pixels
/// and resolution: then both writers' data decode the same.
bool isPlainTrueColor(const QImage& image)
{
    if (image.colorSpace().isValid() || !image.textKeys().isEmpty())
        return false;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

/// One band of rows, compressed on its own.
struct Band
{
    int first = 0;
    int last = 0;
    QByteArray deflated;
    /// Adler-32 of the band's filtered rows, for the checksum of the whole stream.
    uLong adler = 0;
    qint64 filteredBytes = 0;
};

/// Ends the deflate block of the stretch fed since the last judgement (so that its output is
/// counted whole) and switches the stream to storing when the stretch did not compress well.
bool judgeStretch(z_stream* stream, bool* storing, uLong* judgedIn, uLong* judgedOut)
{
    // No progress to make is no error here.
    if (const int result = deflate(stream, Z_BLOCK); result != Z_OK && result != Z_BUF_ERROR)
        return false;
    const uLong in = stream->total_in - *judgedIn;
    const uLong out = stream->total_out - *judgedOut;
    *judgedIn = stream->total_in;
    *judgedOut = stream->total_out;
    if (out * WorthCompressingDivisor <= in)
        return true;
    *storing = true;
    return deflateParams(stream, 0, Z_DEFAULT_STRATEGY) == Z_OK;
}

/// The band's rows "up"-filtered (the filter byte, then each byte less the one above it) as a
/// raw deflate stream; the last band ends the stream, the others end on a byte boundary
/// (sync flush) so that the bands join into one stream.
bool compressBand(const QImage& pixels, bool ends, Band* band)
{
    const qsizetype rowBytes = qsizetype(pixels.width()) * (pixels.depth() / 8);
    z_stream stream{};
    if (deflateInit2(&stream, PngWriter::CompressionLevel, Z_DEFLATED, -WindowBits, MemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::vector<unsigned char> row(size_t(rowBytes) + 1);
    row[0] = FilterUp;
    band->filteredBytes = qint64(row.size()) * (band->last - band->first);
    band->adler = adler32_z(0, nullptr, 0);
    // Room for the worst case, the block ends of the judged stretches and the flush marker.
    band->deflated.resize(qsizetype(deflateBound(&stream, uLong(band->filteredBytes))) +
                          qsizetype(band->filteredBytes / JudgedStretchBytes) * 8 + 64);
    stream.next_out = reinterpret_cast<Bytef*>(band->deflated.data());
    stream.avail_out = uInt(band->deflated.size());
    bool ok = true;
    bool storing = false;
    uLong judgedIn = 0;
    uLong judgedOut = 0;
    for (int y = band->first; y < band->last && ok; ++y) {
        const uchar* current = pixels.constScanLine(y);
        unsigned char* filtered = row.data() + 1;
        if (y == 0) {
            std::memcpy(filtered, current, size_t(rowBytes));
        } else {
            const uchar* above = pixels.constScanLine(y - 1);
            for (qsizetype i = 0; i < rowBytes; ++i)
                filtered[i] = static_cast<unsigned char>(current[i] - above[i]);
        }
        band->adler = adler32_z(band->adler, row.data(), row.size());
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
        const bool last = y + 1 == band->last;
        const int flush = !last ? Z_NO_FLUSH : (ends ? Z_FINISH : Z_SYNC_FLUSH);
        const int result = deflate(&stream, flush);
        ok = stream.avail_in == 0 && (flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK);
        if (ok && !storing && !last && stream.total_in - judgedIn >= JudgedStretchBytes)
            ok = judgeStretch(&stream, &storing, &judgedIn, &judgedOut);
    }
    band->deflated.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return ok;
}

/// The zlib stream of the filtered rows: header, the bands' deflate data in order, the
/// Adler-32 of all filtered rows.
bool compressRows(const QImage& pixels, QByteArray* zlibData)
{
    const qsizetype rowBytes = qsizetype(pixels.width()) * (pixels.depth() / 8);
    const int height = pixels.height();
    const int count =
        int(std::clamp<qsizetype>(rowBytes * height / MinimumBandBytes, 1, std::min(MaximumBands, height)));
    std::vector<Band> bands(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        bands[size_t(i)].first = int(qint64(height) * i / count);
        bands[size_t(i)].last = int(qint64(height) * (i + 1) / count);
    }
    auto compress = [&](int i) {
        return compressBand(pixels, i + 1 == count, &bands[size_t(i)]);
    };
    std::vector<std::future<bool>> workers;
    for (int i = 1; i < count; ++i)
        workers.push_back(std::async(std::launch::async, compress, i));
    bool ok = compress(0);
    for (auto& worker : workers)
        ok = worker.get() && ok;
    if (!ok)
        return false;

    // Deflate with a 32 KiB window at the fastest level; the second byte makes the pair a
    // multiple of 31, as the format asks.
    constexpr unsigned Method = Z_DEFLATED | ((WindowBits - 8) << 4);
    constexpr unsigned Check = 31 - (Method << 8) % 31;
    zlibData->clear();
    zlibData->append(char(Method));
    zlibData->append(char(Check));
    uLong adler = bands[0].adler;
    for (size_t i = 0; i < bands.size(); ++i) {
        zlibData->append(bands[i].deflated);
        if (i > 0)
            adler = adler32_combine(adler, bands[i].adler, z_off_t(bands[i].filteredBytes));
    }
    appendBigEndian(*zlibData, quint32(adler));
    return true;
}

} // namespace

QByteArray PngWriter::encode(const QImage& image)
{
    if (image.isNull())
        return {};
    if (!isPlainTrueColor(image))
        return encodeWithQt(image);

    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return {};

    QByteArray zlibData;
    if (!compressRows(pixels, &zlibData))
        return {};

    QByteArray header;
    appendBigEndian(header, quint32(pixels.width()));
    appendBigEndian(header, quint32(pixels.height()));
    header.append(char(8)); // bits per sample
    header.append(char(alpha ? ColorTypeRgba : ColorTypeRgb));
    header.append(char(0)); // deflate
    header.append(char(0)); // the five standard filters
    header.append(char(0)); // not interlaced

    QByteArray out;
    out.reserve(zlibData.size() + 128);
    out.append(Signature, 8);
    appendChunk(out, "IHDR", header);
    // Qt's writer stores the resolution, and its reader gives it back.
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        QByteArray resolution;
        appendBigEndian(resolution, quint32(std::max(0, image.dotsPerMeterX())));
        appendBigEndian(resolution, quint32(std::max(0, image.dotsPerMeterY())));
        resolution.append(char(1)); // per metre
        appendChunk(out, "pHYs", resolution);
    }
    appendChunk(out, "IDAT", zlibData);
    appendChunk(out, "IEND", QByteArray());
    return out;
}
