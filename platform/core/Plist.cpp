/*
 * Converts property lists between bytes and QVariant trees, and reads, writes and updates them as
 * files. Reading meets in parseBytes(), which sends XML to PlistXml and binary data through a
 * bounds check, the plist library and toVariant(). For writing, fromVariant() builds library nodes
 * for the binary form, while PlistXml makes the XML. The two updateDictionaryFile() overloads hand
 * a callback to a shared update routine and turn its failure text into an Error. Input that cannot
 * be read yields an invalid QVariant, an empty map or nullopt, depending on the caller.
 */
#include "Plist.h"

#include "FileUtils.h"
#include "PlistXml.h"

#include "platform/base/BinaryPlistBounds.h"
#include "platform/base/PlistFile.h"
#include "platform/base/PlistXmlReader.h"
#include "platform/base/SharedFile.h"

#include <QDateTime>
#include <QFile>

#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const qint64 AppleEpochOffsetSeconds = 978307200;

// Freeing the root frees its whole tree, so only roots are held in a PlistPtr, never a child taken
// from a container.
struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Copies a node and everything below it; the node stays with its owner. It calls itself once per
// nesting level, so the depth must have been bounded before, as parseBytes() does. Node types
// without a case give an invalid QVariant.
QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The 64 bits are taken as signed, so a value of all ones reads as -1; fromVariant() casts
        // the same way back.
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        QString result = QString::fromUtf8(text ? text : "");
        // The library hands out its own allocated copy of the text, which the caller has to free;
        // the same goes for data bytes and dictionary keys.
        std::free(text);
        return result;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray result(bytes, qsizetype(length));
        std::free(bytes);
        return result;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // Widened to 64 bits before the offset is added. Seconds 0 with 500000 microseconds gives
        // 978307200500; anything finer than a millisecond is dropped.
        const qint64 msecs = (qint64(seconds) + AppleEpochOffsetSeconds) * 1000 + micros / 1000;
        return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        // Kept as a type of its own, not as an integer, so that kindOf() can tell it apart and
        // write a UID again.
        return QVariant::fromValue(PlistUid{value});
    }
    case PLIST_ARRAY: {
        // By iterator: the library finds an item by index by walking the list from its start.
        QVariantList list;
        list.reserve(plist_array_get_size(node));
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iter, &item);
            // A null item marks the end. Items still belong to the array; only the iterator is
            // freed here.
            if (!item)
                break;
            list.append(toVariant(item));
        }
        std::free(iter);
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!key)
                break;
            // The map sorts by key, so the order of the entries in the file is not kept.
            map.insert(QString::fromUtf8(key), toVariant(item));
            std::free(key);
        }
        std::free(iter);
        return map;
    }
    default:
        return {};
    }
}

// Builds a new node tree that the caller owns, or returns null for a value with no property-list
// form. Containers leave out such children, so an array can come out shorter than its list.
plist_t fromVariant(const QVariant& value)
{
    switch (Plist::kindOf(value)) {
    case Plist::Kind::Uid:
        return plist_new_uid(value.value<PlistUid>().value);
    case Plist::Kind::Boolean:
        return plist_new_bool(value.toBool());
    case Plist::Kind::Integer:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case Plist::Kind::Real:
        return plist_new_real(value.toDouble());
    case Plist::Kind::String:
        return plist_new_string(value.toString().toUtf8().constData());
    case Plist::Kind::Data: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case Plist::Kind::Date: {
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch() - AppleEpochOffsetSeconds * 1000;
        qint64 seconds = msecs / 1000;
        qint64 millis = msecs % 1000;
        // Division rounds towards zero, but the fraction must count forwards from the second. For
        // 1.5 s before 2001, -1500 splits into -1 and -500, which becomes -2 s plus 500 ms.
        if (millis < 0) {
            seconds -= 1;
            millis += 1000;
        }
        return plist_new_date(int32_t(seconds), int32_t(millis * 1000));
    }
    case Plist::Kind::Array: {
        plist_t array = plist_new_array();
        // Appending passes ownership of the child to the array, as setting an item does for a
        // dictionary, so children are not freed separately.
        for (const QVariant& item : value.toList())
            if (plist_t child = fromVariant(item))
                plist_array_append_item(array, child);
        return array;
    }
    case Plist::Kind::Dictionary: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (plist_t child = fromVariant(it.value()))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        return dict;
    }
    case Plist::Kind::Other:
        break;
    }
    // Types outside kindOf()'s list are written as text where Qt can convert them, a QDate for
    // example.
    if (value.canConvert<QString>() && value.isValid())
        return plist_new_string(value.toString().toUtf8().constData());
    return nullptr;
}

QByteArray serialiseBinary(const QVariant& value)
{
    PlistPtr root(fromVariant(value));
    // A value with no property-list form gives empty bytes.
    if (!root)
        return {};
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &out, &length);
    // Copied into Qt's memory, because the library allocated the output and it is released with
    // free().
    QByteArray bytes(out, qsizetype(length));
    std::free(out);
    return bytes;
}

bool isBinary(std::string_view bytes)
{
    return plist_is_binary(bytes.data(), uint32_t(bytes.size()));
}

// Whether an XML document's first value opens a dictionary: read without building anything.
bool xmlRootIsDictionary(std::string_view bytes)
{
    PlistXmlReader reader(bytes);
    return reader.next() == PlistXmlReader::Token::Dictionary;
}

QVariant parseBytes(std::string_view bytes, BinaryPlistBounds::Root expected, const PlistLimits::Tree& limits)
{
    // The library takes 32-bit lengths. Larger input is refused here, so the narrowing casts here
    // and in isBinary() cannot cut a size short.
    if (bytes.empty() || bytes.size() > std::size_t(std::numeric_limits<int32_t>::max()))
        return {};
    if (!isBinary(bytes)) {
        // When a dictionary is wanted, looking at the first token spares building a tree that
        // would be thrown away. The binary branch passes the same expectation to its bounds check.
        if (expected == BinaryPlistBounds::Root::Dictionary && !xmlRootIsDictionary(bytes))
            return {};
        return PlistXml::parse(bytes, limits);
    }
    // The binary reader below copies an object once per reference and recurses per level:
    // only a file whose expanded tree is bounded may reach it.
    if (!BinaryPlistBounds::withinLimits(bytes, expected, limits))
        return {};
    plist_t raw = nullptr;
    plist_from_bin(bytes.data(), uint32_t(bytes.size()), &raw);
    // Owned from here on, so the nodes are freed once toVariant() has copied them. A failed parse
    // leaves raw null.
    PlistPtr root(raw);
    if (!root)
        return {};
    return toVariant(root.get());
}

} // namespace

Plist::Kind Plist::kindOf(const QVariant& value)
{
    // Tested before the switch because Qt assigns the id of a custom type at run time, so it
    // cannot be a case label.
    if (value.metaType() == QMetaType::fromType<PlistUid>())
        return Kind::Uid;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QDateTime:
        return Kind::Date;
    case QMetaType::QStringList:
    // A string list counts as an array too; toList() in fromVariant() turns it into a list of
    // variants.
    case QMetaType::QVariantList:
        return Kind::Array;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Kind::Dictionary;
    default:
        return Kind::Other;
    }
}

QVariant Plist::fromBytes(const QByteArray& bytes)
{
    return fromBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QVariant Plist::fromBytes(std::string_view bytes, const PlistLimits::Tree& limits)
{
    return parseBytes(bytes, BinaryPlistBounds::Root::Any, limits);
}

std::optional<QVariantMap> Plist::dictionaryFromBytes(std::string_view bytes, const PlistLimits::Tree& limits)
{
    // Not const, so that the map can be moved out below.
    QVariant value = parseBytes(bytes, BinaryPlistBounds::Root::Dictionary, limits);
    // A dictionary that stands for a keyed archive's object reference reads as a PlistUid.
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    // The type was checked above, so the cast is valid. Moving the map out of the variant avoids
    // copying it.
    return std::move(*static_cast<QVariantMap*>(value.data()));
}

QVariant Plist::read(const QString& path, qint64 maxBytes)
{
    bool ok = false;
    const QByteArray bytes = FileUtils::readCapped(path, maxBytes, &ok);
    // An unreadable file and one that does not parse both come back as an invalid QVariant.
    if (!ok)
        return {};
    return fromBytes(bytes);
}

QVariantMap Plist::readDictionary(const QString& path, bool* ok, qint64 maxBytes,
                                  const PlistLimits::Tree& limits)
{
    bool readable = false;
    const QByteArray bytes = FileUtils::readCapped(path, maxBytes, &readable);
    std::optional<QVariantMap> dictionary;
    if (readable)
        dictionary =
            dictionaryFromBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())), limits);
    // Only this flag tells an empty dictionary from a failed read, as both return an empty map.
    // Callers that need no distinction pass null.
    if (ok)
        *ok = dictionary.has_value();
    return dictionary ? std::move(*dictionary) : QVariantMap{};
}

QByteArray Plist::toXml(const QVariant& value)
{
    return PlistXml::serialise(value);
}

QByteArray Plist::toBinary(const QVariant& value)
{
    return serialiseBinary(value);
}

bool Plist::writeXml(const QString& path, const QVariant& value, Error* error)
{
    return FileUtils::writeAtomically(path, toXml(value), error);
}

bool Plist::writeBinary(const QString& path, const QVariant& value, Error* error)
{
    return FileUtils::writeAtomically(path, toBinary(value), error);
}

// Reads the dictionary, lets change edit it and hands back new bytes, all inside the callback of
// SharedFile::update(). Returning false from the callback declines the write. A missing file is
// either skipped or offered to change as an empty dictionary, depending on missing.
bool Plist::updateDictionaryFile(const QString& path, const std::function<bool(QVariantMap&)>& change,
                                 Missing missing, Error* error)
{
    // The base's locked update is the one protocol (lock, capped read, synced atomic write)
    // that the launchers' stand-in tools follow too; only the QVariant side is here.
    const std::string file = QFile::encodeName(path).toStdString();
    std::string failure;
    const bool written = SharedFile::update(
        file,
        [&](SharedFile::Found found, std::string& bytes) {
            QVariantMap dictionary;
            if (found == SharedFile::Found::Missing) {
                if (missing == Missing::Skip)
                    return false;
            } else {
                std::optional<QVariantMap> read;
                if (found == SharedFile::Found::Contents)
                    read = dictionaryFromBytes(bytes);
                // Contents that are not a dictionary, and any other state than missing, end here
                // with a message, before change is called.
                if (!read) {
                    failure = PlistFile::notADictionaryMessage(file);
                    return false;
                }
                // Moved, so that the change does not copy every record.
                dictionary = std::move(*read);
            }
            if (!change(dictionary))
                return false;
            // The string arrives with the old contents and leaves with the new. They are XML even
            // when the old ones were binary.
            bytes.clear();
            PlistXml::serialise(bytes, dictionary);
            return true;
        },
        &failure, std::size_t(DefaultMaxBytes));
    // A skipped file or a change that returned false leaves no text from the callback, so false
    // without an error can simply mean that nothing was to be done.
    if (!written && !failure.empty())
        setError(error, {u"com.vesk"_s, 0, QString::fromStdString(failure)});
    return written;
}

// Does the same on PlistValue dictionaries, leaving the reading and writing to PlistFile. The
// function passed as its last argument turns binary contents into XML text by way of a
// QVariantMap.
bool Plist::updateDictionaryFile(const QString& path,
                                 const std::function<bool(PlistValue::Dictionary&)>& change, Missing missing,
                                 Error* error)
{
    const auto binaryAsXml = [](std::string_view bytes) -> std::optional<std::string> {
        const std::optional<QVariantMap> dictionary = dictionaryFromBytes(bytes);
        // Without a dictionary there is no XML to offer, which nullopt reports.
        if (!dictionary)
            return std::nullopt;
        std::string xml;
        PlistXml::serialise(xml, *dictionary);
        return xml;
    };
    const std::string file = QFile::encodeName(path).toStdString();
    std::string failure;
    // A root that the QVariant reader takes for a keyed archive's object reference (a
    // PlistUid) was never a dictionary to the update above; it stays untouched here too.
    const auto changeDictionary = [&](PlistValue::Dictionary& dictionary) {
        // All three conditions are needed: a lone "CF$UID" with an integer is refused, but with a
        // second key beside it the dictionary is an ordinary one and goes to change.
        if (dictionary.size() == 1 && dictionary.begin()->first == "CF$UID" &&
            dictionary.begin()->second.integer()) {
            failure = PlistFile::notADictionaryMessage(file);
            return false;
        }
        return change(dictionary);
    };
    const bool written = PlistFile::updateDictionaryFile(
        file, changeDictionary,
        missing == Missing::Skip ? PlistFile::Missing::Skip : PlistFile::Missing::Create, &failure,
        binaryAsXml);
    if (!written && !failure.empty())
        setError(error, {u"com.vesk"_s, 0, QString::fromStdString(failure)});
    return written;
}
