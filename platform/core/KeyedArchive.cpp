/*
 * Turns a text into a keyed archive and back. Writing fills a fixed two-entry object table and
 * hands it to Plist. Reading goes in stages: parse the bytes, check the header keys, follow the
 * root reference into the object table, then accept either a plain string or an instance whose
 * class entry names a string class. A stage that fails returns nothing, and no state is kept
 * between calls.
 */
#include "KeyedArchive.h"

#include "Plist.h"

using namespace Qt::StringLiterals;

namespace {

const QString ArchiverKey = u"$archiver"_s;
const QString VersionKey = u"$version"_s;
const QString TopKey = u"$top"_s;
const QString ObjectsKey = u"$objects"_s;
const QString RootKey = u"root"_s;
const QString ClassKey = u"$class"_s;
const QString ClassNameKey = u"$classname"_s;
const QString StringKey = u"NS.string"_s;
const QString ArchiverName = u"NSKeyedArchiver"_s;
const QString NullObject = u"$null"_s;
constexpr qint64 ArchiveVersion = 100000;

bool isA(const QVariant& value, QMetaType type)
{
    // QVariant converts freely: toLongLong() on the string "100000" gives 100000. Comparing the
    // exact type keeps such look-alikes out, and a missing key, which gives an invalid QVariant,
    // fails here too.
    return value.metaType() == type;
}

bool isText(const QVariant& value, const QString& expected)
{
    return isA(value, QMetaType::fromType<QString>()) && value.toString() == expected;
}

// An object reference: a UID, or in the XML form the dictionary {"CF$UID": <integer>}.
std::optional<quint64> referenceIndex(const QVariant& reference)
{
    if (isA(reference, QMetaType::fromType<PlistUid>()))
        return reference.value<PlistUid>().value;
    if (!isA(reference, QMetaType::fromType<QVariantMap>()))
        return std::nullopt;
    const QVariantMap map = reference.toMap();
    const QVariant index = map.value(u"CF$UID"_s);
    // The map may hold nothing besides CF$UID, so a larger dictionary with that key is not taken
    // for a reference. Negative values are refused before the cast, which would turn -1 into
    // 18446744073709551615.
    if (map.size() != 1 || !isA(index, QMetaType::fromType<qint64>()) || index.toLongLong() < 0)
        return std::nullopt;
    return quint64(index.toLongLong());
}

// Resolves an object reference; index 0 is the archive's nil and never an object.
std::optional<QVariant> objectAt(const QVariantList& objects, const QVariant& reference)
{
    const std::optional<quint64> resolved = referenceIndex(reference);
    if (!resolved)
        return std::nullopt;
    const quint64 index = *resolved;
    // With the table ["$null", text], index 1 passes, 0 is nil and 2 is past the end. The
    // comparison is unsigned, so a huge index is refused before the narrowing to qsizetype.
    if (index == 0 || index >= quint64(objects.size()))
        return std::nullopt;
    return objects.at(qsizetype(index));
}

} // namespace

QByteArray KeyedArchive::archivedDataWithRootString(const QString& text)
{
    // UID 1 is the text's position in the object list, so the two must change together.
    const QVariantMap archive{
        {ArchiverKey, ArchiverName},
        {VersionKey, ArchiveVersion},
        {TopKey, QVariantMap{{RootKey, QVariant::fromValue(PlistUid{1})}}},
        {ObjectsKey, QVariantList{NullObject, text}},
    };
    return Plist::toBinary(archive);
}

std::optional<QString> KeyedArchive::unarchivedRootString(const QByteArray& data,
                                                          const PlistLimits::Tree& limits)
{
    // An archive is a dictionary: a file whose root is anything else is refused unread.
    const std::optional<QVariantMap> root =
        Plist::dictionaryFromBytes(std::string_view(data.constData(), std::size_t(data.size())), limits);
    if (!root)
        return std::nullopt;
    const QVariantMap& archive = *root;
    const QVariant archiver = archive.value(ArchiverKey);
    const QVariant version = archive.value(VersionKey);
    const QVariant top = archive.value(TopKey);
    const QVariant objectsValue = archive.value(ObjectsKey);
    if (!isText(archiver, ArchiverName) || !isA(version, QMetaType::fromType<qint64>()) ||
        version.toLongLong() != ArchiveVersion || !isA(top, QMetaType::fromType<QVariantMap>()) ||
        !isA(objectsValue, QMetaType::fromType<QVariantList>()))
        return std::nullopt;

    const QVariantList objects = objectsValue.toList();
    // A missing root key needs no check of its own: its invalid QVariant is not a reference, so
    // objectAt returns nothing.
    const std::optional<QVariant> object = objectAt(objects, top.toMap().value(RootKey));
    if (!object)
        return std::nullopt;
    if (isA(*object, QMetaType::fromType<QString>()))
        return object->toString();

    // A mutable string is archived as an object of its class with the text under "NS.string".
    if (!isA(*object, QMetaType::fromType<QVariantMap>()))
        return std::nullopt;
    const QVariantMap instance = object->toMap();
    const QVariant text = instance.value(StringKey);
    // The class is looked up in the same table, one step deep, so references that form a cycle
    // cannot cause a loop.
    const std::optional<QVariant> classObject = objectAt(objects, instance.value(ClassKey));
    if (!isA(text, QMetaType::fromType<QString>()) || !classObject ||
        !isA(*classObject, QMetaType::fromType<QVariantMap>()))
        return std::nullopt;
    const QVariant className = classObject->toMap().value(ClassNameKey);
    // The class name decides, not the presence of "NS.string": an instance of another class with
    // that key is refused.
    if (!isText(className, u"NSMutableString"_s) && !isText(className, u"NSString"_s))
        return std::nullopt;
    return text.toString();
}
