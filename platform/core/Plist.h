#pragma once

#include "Error.h"

#include "platform/base/PlistLimits.h"
#include "platform/base/PlistValue.h"
#include "platform/base/SharedFile.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <string_view>

/// A keyed-archive object reference (the plist "UID" type).
struct PlistUid
{
    quint64 value = 0;
    bool operator==(const PlistUid&) const = default;
};
Q_DECLARE_METATYPE(PlistUid)

/// Property lists as QVariant trees, read from XML or binary and written as XML or binary.
///
/// Mapping: dictionary ↔ QVariantMap (keys come back sorted, the order in which this
/// module and the platform's own writers put them into files), array ↔ QVariantList,
/// string ↔ QString, integer ↔ qint64, real ↔ double, Boolean ↔ bool, data ↔ QByteArray,
/// date ↔ QDateTime (UTC), UID ↔ PlistUid.
class Plist final
{
public:
    /// What a value is stored as. Every width of whole and floating-point number counts,
    /// so that a value set in memory reads alike before and after a trip through a file.
    enum class Kind
    {
        Boolean,
        Integer,
        Real,
        String,
        Data,
        Date,
        Array,
        Dictionary,
        Uid,
        Other
    };
    static Kind kindOf(const QVariant& value);

    /// The largest file this module reads unless a caller asks for another cap.
    static constexpr qint64 DefaultMaxBytes = qint64(SharedFile::DefaultMaxBytes);

    /// Parses XML or binary property-list bytes; an invalid QVariant when they are neither,
    /// or when their tree would hold more nodes or bytes of text and data, or nest deeper,
    /// than the reader's limits allow (counted before anything is converted).
    static QVariant fromBytes(const QByteArray& bytes);
    static QVariant fromBytes(std::string_view bytes, const PlistLimits::Tree& limits = PlistLimits::Files);
    /// Parses bytes whose root must be a dictionary, as fromBytes does; a root of another
    /// kind is refused (nullopt) before anything is converted.
    static std::optional<QVariantMap>
    dictionaryFromBytes(std::string_view bytes, const PlistLimits::Tree& limits = PlistLimits::Files);
    /// Reads a property-list file of at most maxBytes; an invalid QVariant when the file is
    /// missing, too large or not a property list.
    static QVariant read(const QString& path, qint64 maxBytes = DefaultMaxBytes);
    /// Reads a file whose root must be a dictionary (dictionaryFromBytes); absent
    /// (nullopt-like: ok=false) otherwise.
    static QVariantMap readDictionary(const QString& path, bool* ok = nullptr,
                                      qint64 maxBytes = DefaultMaxBytes,
                                      const PlistLimits::Tree& limits = PlistLimits::Files);

    static QByteArray toXml(const QVariant& value);
    static QByteArray toBinary(const QVariant& value);

    /// Writes the value as an XML property list, whole and atomically.
    static bool writeXml(const QString& path, const QVariant& value, Error* error = nullptr);
    /// Writes the value as a binary property list, whole and atomically.
    static bool writeBinary(const QString& path, const QVariant& value, Error* error = nullptr);

    enum class Missing
    {
        Create,
        Skip
    };
    /// Read-modify-write of a dictionary file under an advisory lock file ("<path>.lock"),
    /// so that concurrent writers in other processes never lose each other's changes.
    /// The change function returns false to leave the file untouched. A file that exists
    /// but is not a dictionary is left untouched and the call returns false. A missing file
    /// starts as an empty dictionary, or is skipped (returning false) with Missing::Skip.
    static bool updateDictionaryFile(const QString& path, const std::function<bool(QVariantMap&)>& change,
                                     Missing missing = Missing::Create, Error* error = nullptr);
    /// The same update on the Qt-free tree, for files rewritten often (the registry: the
    /// whole file is read and written for every record): same lock, same answers, same
    /// bytes written, without converting every value into a QVariant and back. A binary
    /// file is read through libplist as above.
    static bool updateDictionaryFile(const QString& path,
                                     const std::function<bool(PlistValue::Dictionary&)>& change,
                                     Missing missing = Missing::Create, Error* error = nullptr);

    Plist() = delete;
};
