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

/// Objects 0 .. levels-1 are arrays naming the next object `references` times; the last
/// object is a true. The root is object 0.
QByteArray chain(int levels, int references)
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
    out.append(char(0x09));
    const quint64 tableOffset = quint64(out.size());
    const int offsetWidth = widthFor(tableOffset);
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, offsetWidth);
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetWidth));
    out.append(char(referenceWidth));
    appendBigEndian(out, objects, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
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

QByteArray xmlValues(int count)
{
    return XmlHeader + "<array>" + QByteArray("<true/>").repeated(count) + "</array>\n" + XmlFooter;
}

QByteArray xmlNesting(int levels)
{
    return XmlHeader + QByteArray("<array>").repeated(levels) + "<true/>" +
           QByteArray("</array>").repeated(levels) + "\n" + XmlFooter;
}

} // namespace HostilePlists
