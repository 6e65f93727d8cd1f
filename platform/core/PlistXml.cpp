/*
 * Turns XML property-list text into a QVariant tree and back. On the way in, parse pulls tokens
 * from a reader and build recurses over them, making one value from each token or bracketed group.
 * On the way out, serialise reserves room by a rough estimate, then write walks the tree and hands
 * each value to a writer with its nesting depth. A PlistUid travels as a dictionary with the
 * single key "CF$UID", and both directions must agree on that form. A failure inside build travels
 * up through one shared ok flag, and parse turns it into an invalid QVariant.
 */
#include "PlistXml.h"

#include "Plist.h"

#include "platform/base/PlistLimits.h"
#include "platform/base/PlistXmlReader.h"
#include "platform/base/PlistXmlWriter.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace PlistXml {

namespace {

using Token = PlistXmlReader::Token;

QString textOf(const PlistXmlReader& reader)
{
    const std::string_view text = reader.text();
    // For the bytes EF BB BF 41, fromUtf8 yields "A" alone and the test below puts U+FEFF back in
    // front, giving two characters. Keys and strings both pass through here.
    QString result = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // The reader has dropped the byte-order mark a text may start with; QString::fromUtf8
    // would drop a second one that the text holds as a character.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        result.prepend(QChar(0xFEFF));
    return result;
}

// Builds the value that starts with token; ok turns false when the document breaks off.
QVariant build(PlistXmlReader& reader, Token token, bool& ok)
{
    // The caller has already read token; build reads on just as far as the end of that value. It
    // never sets ok to true, so the caller must start with true and stop at the first false.
    switch (token) {
    case Token::Boolean:
        return reader.boolean();
    case Token::Integer:
        return qint64(reader.integer());
    case Token::Real:
        return reader.real();
    case Token::String:
        return textOf(reader);
    case Token::Data:
        return QByteArray(reader.text().data(), qsizetype(reader.text().size()));
    case Token::Date:
        return QDateTime::fromMSecsSinceEpoch(reader.dateMsecs(), Qt::UTC);
    case Token::Array: {
        QVariantList list;
        // When the document ends or breaks inside the array, the token is not EndArray. It goes
        // into build, whose default case clears ok, and that ends the loop.
        for (Token item = reader.next(); item != Token::EndArray; item = reader.next()) {
            list.append(build(reader, item, ok));
            if (!ok)
                return {};
        }
        return list;
    }
    case Token::Dictionary: {
        QVariantMap map;
        for (Token item = reader.next(); item != Token::EndDictionary; item = reader.next()) {
            if (item != Token::Key) {
                ok = false;
                return {};
            }
            const QString key = textOf(reader);
            // A key followed directly by the closing tag hands EndDictionary to build, which
            // refuses it, so a key without a value fails the whole document. If a key repeats, the
            // later value replaces the earlier one.
            QVariant value = build(reader, reader.next(), ok);
            if (!ok)
                return {};
            // Our writers put keys in order, so the hint makes each insertion constant time.
            map.insert(map.cend(), key, value);
        }
        // A keyed archive's object references are dictionaries holding only "CF$UID".
        if (map.size() == 1 && map.firstKey() == QLatin1String("CF$UID") &&
            map.first().metaType().id() == QMetaType::LongLong)
            return QVariant::fromValue(PlistUid{quint64(map.first().toLongLong())});
        // A "CF$UID" entry that stands beside other keys, or whose value is not an integer, stays
        // an ordinary dictionary.
        return map;
    }
    // End, Error, and a Key or closing token in a place where a value must start all arrive here.
    default:
        ok = false;
        return {};
    }
}

// The view points into the text's own buffer: it is good only while that QString lives unchanged.
// A temporary may be passed when the view is used up within the same full expression, as write
// does for Kind::Other.
std::u16string_view unitsOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// What the written text will roughly take, so that the buffer is allocated once.
qsizetype estimatedSize(const QVariant& value)
{
    // A low guess costs just a reallocation. The dictionary {"ab": "xyz"} gives 16 + 24 + 2 for
    // the map and its key, then 24 + 4 for the string (3 * 3 / 2 rounds down), so 70 in total. The
    // casts in these cases are valid because the switch is on the exact stored type.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return 24 + static_cast<const QString*>(value.constData())->size() * 3 / 2;
    case QMetaType::QVariantMap: {
        const QVariantMap& map = *static_cast<const QVariantMap*>(value.constData());
        qsizetype size = 16;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            size += 24 + it.key().size() + estimatedSize(it.value());
        return size;
    }
    case QMetaType::QVariantList: {
        qsizetype size = 16;
        for (const QVariant& item : *static_cast<const QVariantList*>(value.constData()))
            size += estimatedSize(item);
        return size;
    }
    // Data is written as base64, which turns 3 bytes into 4 characters; half as much again leaves
    // room for line breaks and indentation. 30 bytes need 40 characters and are counted as 32 + 45
    // = 77.
    case QMetaType::QByteArray:
        return 32 + static_cast<const QByteArray*>(value.constData())->size() * 3 / 2;
    default:
        return 48;
    }
}

void write(PlistXmlWriter& writer, const QVariant& value, int depth)
{
    switch (Plist::kindOf(value)) {
    case Plist::Kind::Uid:
        writer.openDictionary(depth);
        writer.key(std::string_view("CF$UID"), depth + 1);
        // The cast keeps the bit pattern: the largest quint64 is handed over as -1, and the cast
        // to quint64 in build turns -1 back into the same value.
        writer.integer(qint64(value.value<PlistUid>().value), depth + 1);
        writer.closeDictionary(depth);
        return;
    case Plist::Kind::Boolean:
        writer.boolean(value.toBool(), depth);
        return;
    case Plist::Kind::Integer:
        writer.integer(value.toLongLong(), depth);
        return;
    case Plist::Kind::Real:
        writer.real(value.toDouble(), depth);
        return;
    case Plist::Kind::Data: {
        // constData may be cast only when the stored type is exactly QByteArray. Another type that
        // kindOf counts as data is converted first, and the result needs a named variable because
        // bytes refers to it until the end of the case.
        const bool inPlace = value.metaType().id() == QMetaType::QByteArray;
        const QByteArray converted = inPlace ? QByteArray() : value.toByteArray();
        const QByteArray& bytes = inPlace ? *static_cast<const QByteArray*>(value.constData()) : converted;
        writer.data(std::string_view(bytes.constData(), std::size_t(bytes.size())), depth);
        return;
    }
    case Plist::Kind::Date: {
        const QDateTime date = value.toDateTime();
        // An invalid date has no time to give, so the writer receives nullopt and not a made-up
        // number.
        writer.date(date.isValid() ? std::optional<std::int64_t>(date.toMSecsSinceEpoch()) : std::nullopt,
                    depth);
        return;
    }
    case Plist::Kind::Array: {
        // Read the list in place: converting would copy every nested value.
        const bool inPlace = value.metaType().id() == QMetaType::QVariantList;
        const QVariantList converted = inPlace ? QVariantList() : value.toList();
        const QVariantList& list = inPlace ? *static_cast<const QVariantList*>(value.constData()) : converted;
        if (list.isEmpty()) {
            writer.emptyArray(depth);
            return;
        }
        writer.openArray(depth);
        // Unlike the dictionary case, no item is skipped here, since leaving one out would shift
        // the index of those after it.
        for (const QVariant& item : list)
            write(writer, item, depth + 1);
        writer.closeArray(depth);
        return;
    }
    case Plist::Kind::Dictionary: {
        const bool inPlace = value.metaType().id() == QMetaType::QVariantMap;
        const QVariantMap converted = inPlace ? QVariantMap() : value.toMap();
        const QVariantMap& map = inPlace ? *static_cast<const QVariantMap*>(value.constData()) : converted;
        if (map.isEmpty()) {
            writer.emptyDictionary(depth);
            return;
        }
        writer.openDictionary(depth);
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // An invalid value drops its key too, because a key must be followed by a value. A map
            // holding nothing but invalid values is not empty by the test above, so it is opened
            // and closed with nothing between.
            if (!it.value().isValid())
                continue;
            writer.key(unitsOf(it.key()), depth + 1);
            write(writer, it.value(), depth + 1);
        }
        writer.closeDictionary(depth);
        return;
    }
    case Plist::Kind::String:
        // The cast depends on kindOf answering String just for a stored QString; if kindOf is
        // widened to other types, this line must convert.
        writer.string(unitsOf(*static_cast<const QString*>(value.constData())), depth);
        return;
    // QVariant::toString gives an empty string for types it cannot convert, so such a value still
    // takes up its place in the output.
    case Plist::Kind::Other:
        writer.string(unitsOf(value.toString()), depth);
        return;
    }
}

} // namespace

QVariant parse(std::string_view bytes, const PlistLimits::Tree& limits)
{
    // A document that may hold more nodes than allowed is counted before anything is built:
    // refusing it then costs one read, not the memory and time of the tree up to the limit.
    if (bytes.size() > limits.nodes * PlistLimits::MinXmlBytesPerNode) {
        // A document below the threshold is too short to hold more nodes than allowed, so it skips
        // this pass. The pass also finds syntax errors anywhere in the text before a single value
        // is made.
        PlistXmlReader counter(bytes, limits);
        Token token = counter.next();
        while (token != Token::End && token != Token::Error)
            token = counter.next();
        if (token == Token::Error)
            return {};
    }
    // The counter has used up its input, so building starts again at the first byte with a fresh
    // reader. The limits are passed again because short documents meet them here for the first
    // time.
    PlistXmlReader reader(bytes, limits);
    bool ok = true;
    QVariant root = build(reader, reader.next(), ok);
    // After the root value the document must end; a second value or a late error refuses the whole
    // text. An empty document already fails in build, as its first token starts no value.
    if (!ok || reader.next() != Token::End)
        return {};
    return root;
}

QVariant parse(const QByteArray& bytes)
{
    return parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void serialise(std::string& out, const QVariant& value)
{
    if (!value.isValid())
        return;
    // Text is appended, so the bytes already in out count towards the reservation. The 256 leaves
    // room for the header and footer.
    out.reserve(out.size() + 256 + std::size_t(estimatedSize(value)));
    PlistXmlWriter writer(out);
    writer.header();
    write(writer, value, 0);
    writer.footer();
}

// An invalid value gives an empty array, since the overload above then appends nothing.
QByteArray serialise(const QVariant& value)
{
    std::string out;
    serialise(out, value);
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace PlistXml
