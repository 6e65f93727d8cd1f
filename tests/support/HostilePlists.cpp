#include "HostilePlists.h"

#include <QList>

namespace HostilePlists {

namespace {

/// Bytes wide enough for every value up to `largest`.
int widthFor(quint64 largest)
{
    int width = 1;
    while (width < 8 && (largest >> (8 * width)) != 0)
        ++width;
    return width;
}

void appendBigEndian(QByteArray& out, quint64 value, int width)
{
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

/// The marker of an object of the type in the high four bits holding `count` elements,
/// with the count as an integer object after it when it needs more than four bits.
QByteArray marker(int type, quint64 count)
{
    QByteArray out;
    if (count < 15) {
        out.append(char((type << 4) | int(count)));
        return out;
    }
    out.append(char((type << 4) | 0xF));
    out.append(char(0x13)); // an integer of 8 bytes
    appendBigEndian(out, count, 8);
    return out;
}

/// The offset table and trailer after the objects, whose offsets are given.
void finish(QByteArray& out, const QList<quint64>& offsets, int referenceWidth)
{
    const quint64 tableOffset = quint64(out.size());
    const int offsetWidth = widthFor(tableOffset);
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, offsetWidth);
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetWidth));
    out.append(char(referenceWidth));
    appendBigEndian(out, quint64(offsets.size()), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
}

/// Objects 0 .. levels-1 are arrays naming the next object `references` times; the last
/// object is a true, or an array of nothing when `emptyInside`. The root is object 0.
QByteArray chain(int levels, int references, bool emptyInside = false)
{
    const quint64 objects = quint64(levels) + 1;
    const int referenceWidth = widthFor(objects);
    QByteArray out("bplist00");
    QList<quint64> offsets;
    offsets.reserve(qsizetype(objects));
    for (int object = 0; object < levels; ++object) {
        offsets << quint64(out.size());
        out.append(char(0xA0 | references));
        for (int i = 0; i < references; ++i)
            appendBigEndian(out, quint64(object) + 1, referenceWidth);
    }
    offsets << quint64(out.size());
    out.append(char(emptyInside ? 0xA0 : 0x09));
    finish(out, offsets, referenceWidth);
    return out;
}

const QByteArray XmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
const QByteArray XmlFooter = "</plist>\n";

} // namespace

QByteArray binarySharedReferences(int levels)
{
    return chain(levels, 2);
}

QByteArray binaryNesting(int levels)
{
    return chain(levels, 1);
}

QByteArray binaryEmptyNesting(int levels)
{
    // The last array of the chain is the innermost container.
    return chain(levels - 1, 1, true);
}

QByteArray binarySharedValue(Shared value, int valueBytes, int references, Top top)
{
    // Objects: [the dictionary, its key,] the array, the value.
    const bool dictionary = top == Top::Dictionary;
    const quint64 array = dictionary ? 2 : 0;
    const quint64 shared = array + 1;
    const int referenceWidth = widthFor(shared);
    QByteArray out("bplist00");
    QList<quint64> offsets;
    if (dictionary) {
        offsets << quint64(out.size());
        out.append(char(0xD1));
        appendBigEndian(out, 1, referenceWidth);
        appendBigEndian(out, array, referenceWidth);
        offsets << quint64(out.size());
        out.append(marker(0x5, 4)).append("apps");
    }
    offsets << quint64(out.size());
    out.append(marker(0xA, quint64(references)));
    for (int i = 0; i < references; ++i)
        appendBigEndian(out, shared, referenceWidth);
    offsets << quint64(out.size());
    switch (value) {
    case Shared::True:
        out.append(char(0x09));
        break;
    case Shared::AsciiString:
        out.append(marker(0x5, quint64(valueBytes))).append(QByteArray(valueBytes, 'a'));
        break;
    case Shared::Utf16String:
        // "ä" (U+00E4) in big-endian UTF-16.
        out.append(marker(0x6, quint64(valueBytes / 2)))
            .append(QByteArray("\x00\xE4", 2).repeated(valueBytes / 2));
        break;
    case Shared::Data:
        out.append(marker(0x4, quint64(valueBytes))).append(QByteArray(valueBytes, '\x7f'));
        break;
    }
    finish(out, offsets, referenceWidth);
    return out;
}

QByteArray xmlValues(int count)
{
    return XmlHeader + "<array>" + QByteArray("<true/>").repeated(count) + "</array>\n" + XmlFooter;
}

QByteArray xmlNesting(int levels)
{
    return XmlHeader + QByteArray("<array>").repeated(levels) + "<true/>" +
           QByteArray("</array>").repeated(levels) + "\n" + XmlFooter;
}

QByteArray xmlEmptyNesting(int levels)
{
    return XmlHeader + QByteArray("<array>").repeated(levels - 1) + "<array/>" +
           QByteArray("</array>").repeated(levels - 1) + "\n" + XmlFooter;
}

} // namespace HostilePlists
