// The application's PlistXml and the launcher's Qt-free PlistValue share one reader and one
// writer. This shows, on trees and files of every kind we meet and on thousands of broken
// variants of them, that (1) both write the same bytes and read the same values, and (2)
// they write and read exactly what the former Qt-based PlistXml (LegacyPlistXml) did.

#include "LegacyPlistXml.h"
#include "TestEnvironment.h"

#include "platform/base/PlistText.h"
#include "platform/base/PlistValue.h"
#include "platform/core/Plist.h"
#include "platform/core/PlistXml.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Converts a Qt tree to the Qt-free one, recursing through lists and dictionaries, so that both
// writers can be fed the same data. A UID is carried as a dictionary with one entry, so UID 42
// becomes CF$UID with the integer 42.
PlistValue toBase(const QVariant& value)
{
    switch (Plist::kindOf(value)) {
    case Plist::Kind::Uid:
        return PlistValue::Dictionary{{"CF$UID", PlistValue(qint64(value.value<PlistUid>().value))}};
    case Plist::Kind::Boolean:
        return value.toBool();
    case Plist::Kind::Integer:
        return qint64(value.toLongLong());
    case Plist::Kind::Real:
        return value.toDouble();
    case Plist::Kind::Data:
        return PlistData{value.toByteArray().toStdString()};
    case Plist::Kind::Date:
        // Only the instant is kept, so 08:30 on 2024-07-01 at five hours east of UTC becomes 03:30
        // UTC.
        return PlistDate{value.toDateTime().toMSecsSinceEpoch()};
    case Plist::Kind::Array: {
        PlistValue::Array array;
        for (const QVariant& item : value.toList())
            array.push_back(toBase(item));
        return array;
    }
    case Plist::Kind::Dictionary: {
        PlistValue::Dictionary dictionary;
        const QVariantMap map = value.toMap();
        // Entries with an invalid value are left out, key included; the comparison with the Qt
        // writers holds only if they skip them too.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (it.value().isValid())
                dictionary.insert_or_assign(it.key().toStdString(), toBase(it.value()));
        return dictionary;
    }
    case Plist::Kind::String:
    case Plist::Kind::Other:
        break;
    }
    return value.toString().toStdString();
}

// QString::fromStdString takes a leading byte order mark as an encoding sign and drops it, while
// here the mark is content. One is put back: of two marks in the bytes, the conversion keeps the
// second and the prepend restores the first.
QString qtText(const std::string& text)
{
    QString result = QString::fromStdString(text);
    if (text.starts_with("\xEF\xBB\xBF"))
        result.prepend(QChar(0xFEFF));
    return result;
}

// The way back from toBase, so that same() can compare the Qt-free reader's result with the Qt
// trees. The accessors are dereferenced without a check because the kind has just been tested;
// dictionaries are handled after the switch.
QVariant toQt(const PlistValue& value)
{
    switch (value.kind()) {
    case PlistValue::Kind::Boolean:
        return *value.boolean();
    case PlistValue::Kind::Integer:
        return qint64(*value.integer());
    case PlistValue::Kind::Real:
        return *value.real();
    case PlistValue::Kind::String:
        return qtText(*value.string());
    case PlistValue::Kind::Data:
        return QByteArray::fromStdString(value.data()->bytes);
    case PlistValue::Kind::Date:
        return QDateTime::fromMSecsSinceEpoch(value.date()->msecsSinceEpoch, Qt::UTC);
    case PlistValue::Kind::Array: {
        QVariantList list;
        for (const PlistValue& item : *value.array())
            list.append(toQt(item));
        return list;
    }
    case PlistValue::Kind::Dictionary:
        break;
    }
    QVariantMap map;
    for (const auto& [key, item] : *value.dictionary())
        map.insert(qtText(key), toQt(item));
    // A dictionary with CF$UID as its sole key and an integer value is a UID; with a string value
    // or a second key it stays a dictionary. The size is tested first because firstKey needs a
    // non-empty map.
    if (map.size() == 1 && map.firstKey() == u"CF$UID"_s &&
        map.first().metaType().id() == QMetaType::LongLong)
        return QVariant::fromValue(PlistUid{quint64(map.first().toLongLong())});
    return map;
}

// Equal values of equal types; NaN equals NaN, and a date equals only the same instant.
bool same(const QVariant& a, const QVariant& b)
{
    // QVariant's own comparison lets numbers of different types be equal, such as int 1 and qint64
    // 1, so the types are compared first.
    if (a.metaType() != b.metaType())
        return false;
    switch (a.metaType().id()) {
    case QMetaType::Double:
        // Plain == would fail for two NaNs and would accept 0.0 for -0.0; the sign bit keeps the
        // zeros apart.
        return (std::isnan(a.toDouble()) && std::isnan(b.toDouble())) ||
               (std::signbit(a.toDouble()) == std::signbit(b.toDouble()) && a.toDouble() == b.toDouble());
    case QMetaType::QDateTime:
        return a.toDateTime().toMSecsSinceEpoch() == b.toDateTime().toMSecsSinceEpoch() &&
               a.toDateTime().timeSpec() == b.toDateTime().timeSpec();
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        // The sizes are compared first because std::equal with three iterators would read past the
        // end of a shorter y.
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), same);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        // Iterating a QVariantMap yields the values alone, so the keys are compared separately;
        // equal key lists also guarantee equal lengths for std::equal.
        return x.keys() == y.keys() && std::equal(x.begin(), x.end(), y.begin(), same);
    }
    default:
        return a == b;
    }
}

// All three readers agree on whether the bytes are a property list and on what it holds.
void expectSameReading(const QByteArray& bytes)
{
    const QVariant legacy = LegacyPlistXml::parse(bytes);
    const QVariant shared = PlistXml::parse(bytes);
    const std::optional<PlistValue> base = PlistValue::fromXml(bytes.toStdString());
    const std::string shown = bytes.left(200).toStdString();
    // A fatal failure ends only this function, so a caller that wants to stop as well has to ask
    // HasFatalFailure.
    ASSERT_EQ(shared.isValid(), legacy.isValid()) << shown;
    ASSERT_EQ(base.has_value(), legacy.isValid()) << shown;
    if (!legacy.isValid())
        return;
    EXPECT_TRUE(same(shared, legacy)) << shown << "\n"
                                      << PlistXml::serialise(shared).toStdString() << "\n"
                                      << LegacyPlistXml::serialise(legacy).toStdString();
    EXPECT_TRUE(same(toQt(*base), legacy)) << shown;
}

// The first line where two documents differ, for a readable failure.
std::string firstDifference(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> x = a.split('\n');
    const QList<QByteArray> y = b.split('\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i))
            return "line " + std::to_string(i + 1) + ": \"" + x.value(i).left(120).toStdString() +
                   "\" against \"" + y.value(i).left(120).toStdString() + "\"";
    return {};
}

// All three writers write the same bytes for the tree.
void expectSameWriting(const QVariant& tree)
{
    const QByteArray legacy = LegacyPlistXml::serialise(tree);
    const QByteArray shared = PlistXml::serialise(tree);
    // Compares inside EXPECT_TRUE so that a failure prints the first differing line and not two
    // whole documents.
    EXPECT_TRUE(shared == legacy) << firstDifference(shared, legacy);
    const QByteArray base = QByteArray::fromStdString(toBase(tree).toXml());
    EXPECT_TRUE(base == legacy) << firstDifference(base, legacy);
}

QList<QByteArray> fixtureFiles()
{
    QList<QByteArray> files;
    QDirIterator it(TestEnvironment::dataPath(QString()), {u"*.plist"_s, u"*.config"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(TestEnvironment::readFile(it.next()));
    QFile settings(TESSAVINE_TEST_BUNDLE_PATH "/Contents/Resources/AppSettings.plist");
    if (settings.open(QIODevice::ReadOnly))
        files.append(settings.readAll());
    return files;
}

// Record 10 gets the key 0000000a-4F2A-9C1B-000000079190 (10 in eight hex digits, 10 * 7919 in
// twelve decimal ones), a path with <10> and the day 2024-05-02. The day is i % 9 + 1, from 1 to
// 9, so it fits the single place after the 0. The & and <> in the path make each record need
// escaping.
QVariantMap registryOf(int records)
{
    QVariantMap registry;
    for (int i = 0; i < records; ++i)
        registry.insert(
            u"%1-4F2A-9C1B-%2"_s.arg(i, 8, 16, QLatin1Char('0')).arg(i * 7919, 12, 10, QLatin1Char('0')),
            QVariantMap{{u"appPath"_s, u"/home/user/Applications/App & Co <%1>.app"_s.arg(i)},
                        {u"lastActivity"_s, u"2024-05-0%1 12:00:00"_s.arg(i % 9 + 1)}});
    return registry;
}

TEST(PlistXmlSharedTest, EveryWriterWritesTheSameBytes)
{
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // U+1F600 and U+FF5E are both keys because their order depends on the encoding: in UTF-16
    // units D83D comes before FF5E, in UTF-8 bytes F0 comes after EF. The writers must still agree
    // on one order. Of the dates, -500 ms lies before the epoch, where dividing by 1000 truncates
    // to second 0 but rounding down gives -1. Data of 51 and 52 bytes makes 68 and 72 base64
    // characters.
    const QList<QVariant> trees{
        QVariantMap{},
        QVariantList{},
        registryOf(40),
        QVariantMap{{u"text"_s, u"Grüße <&> \"'\t\x01"_s},
                    {u"odd keys"_s, QVariantMap{{u""_s, u""_s},
                                                {u"a&b<c>"_s, true},
                                                {pair, pair},
                                                {QString(QChar(u'\uFF5E')), false}}},
                    {u"lone"_s, QString(QString(QChar(0xD800)) + u"x"_s + QChar(0xDC00))},
                    {u"long"_s, QString(QString(5000, u'&') + pair + QString(9000, u'é'))},
                    {u"empty"_s, QVariantList{QVariantMap{}, QVariantList{}, QString(), QByteArray()}}},
        QVariantList{0.1, 1.0, -0.0, 1e20, 1e21, 1e-5, 1e-4, 1.0 / 3, 5e-324, 1e308,
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::nan(""), -std::nan(""), 123456789012345678.0, float(0.1f)},
        QVariantList{qint64(0), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                     int(-7), QVariant(quint64(18446744073709551615ULL)), QVariant::fromValue(ushort(9))},
        QVariantList{QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1, 999), QTimeZone::utc()),
                     QDateTime::fromMSecsSinceEpoch(-500, Qt::UTC),
                     QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                     QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()),
                     QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc()),
                     QDateTime(QDate(-1, 1, 1), QTime(0, 0), QTimeZone::utc()),
                     QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()),
                     QDateTime(QDate(2024, 7, 1), QTime(8, 30), QTimeZone(3600 * 5))},
        QVariantList{QByteArray(), QByteArray(1, '\0'), QByteArray("ab"), QByteArray("abc"),
                     QByteArray(51, 'x'), QByteArray(52, 'y'), QByteArray(1000, '\xFF')},
        QVariantMap{{u"deep"_s, QVariantList{QVariantMap{{u"uid"_s, QVariant::fromValue(PlistUid{42})},
                                                         {u"list"_s, QStringList{u"a"_s, u"b"_s}},
                                                         {u"invalid"_s, QVariant()}}}}},
        u"a bare string"_s,
    };
    for (const QVariant& tree : trees)
        expectSameWriting(tree);
}

TEST(PlistXmlSharedTest, LongTextsAreWrittenAsBeforeWhereverTheWriterCutsThem)
{
    // Long text is escaped a part at a time; characters of several units or bytes, escapes
    // and a lone surrogate land on every side of where a part ends, in UTF-16 (PlistXml)
    // and UTF-8 (the base tree) alike.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    const QList<QString> tails{pair, u"&"_s, u"\u00E9"_s, u"\uFF5E"_s, QString(QChar(0xD800)), u"<>"_s};
    QVariantList texts;
    // Thirteen paddings, from 8 below 16384 to 4 above it, with six tails and two texts each give
    // 156 texts. The second text has as many bytes before its tail as the first: padding 16377 is
    // one "a" and 8188 two-byte "é", 1 + 2 * 8188 = 16377.
    for (int padding = 16376; padding <= 16388; ++padding)
        for (const QString& tail : tails) {
            texts.append(QString(QString(padding, u'a') + tail + QString(40, u'b') + tail));
            // The same places in UTF-8 bytes: two bytes per "é", one before them for the odd ones.
            texts.append(
                QString(QString(padding % 2, u'a') + QString(padding / 2, u'\u00E9') + tail + u"z"_s + tail));
        }
    expectSameWriting(texts);
}

TEST(PlistXmlSharedTest, RandomValuesAreWrittenAsBefore)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(21);
    QVariantList reals;
    QVariantList dates;
    QVariantList strings;
    QVariantList blobs;
    for (int i = 0; i < 4000; ++i) {
        const quint64 bits = random();
        double real;
        // Random bits reach NaNs, infinities and subnormal numbers as well; memcpy is the defined
        // way to reinterpret them as a double.
        std::memcpy(&real, &bits, sizeof real);
        reals.append(real);
        // Adds everyday fractions between -1000000 and 1000000, which random bits seldom give
        // because their exponents spread over the whole range.
        reals.append(double(qint64(random() % 2000001) - 1000000) / double(1 + random() % 1000));
        // From before year 0 to after 9999, in milliseconds.
        dates.append(QDateTime::fromMSecsSinceEpoch(qint64(random() % 700000000000000ULL) - 350000000000000LL,
                                                    Qt::UTC));
        QString text;
        // On average three units in four are ASCII, markup and control characters among them; the
        // fourth is any UTF-16 unit, lone surrogates included.
        for (int length = int(random() % 12); length > 0; --length)
            text += QChar(char16_t(random() % 4 == 0 ? random() % 0x10000 : random() % 0x80));
        strings.append(text);
        QByteArray blob;
        // Lengths from 0 to 79 bytes cover each base64 ending: no, one or two padding signs.
        for (int length = int(random() % 80); length > 0; --length)
            blob += char(random());
        blobs.append(blob);
    }
    expectSameWriting(reals);
    expectSameWriting(dates);
    expectSameWriting(strings);
    expectSameWriting(blobs);
}

TEST(PlistXmlSharedTest, EveryReaderReadsTheFixturesAndTheirBrokenVariantsAlike)
{
    QList<QByteArray> documents = fixtureFiles();
    // Catches a wrong data path, with which the loops below would have hardly any real file to
    // read.
    ASSERT_GE(documents.size(), 10);
    documents.append(LegacyPlistXml::serialise(registryOf(30)));
    for (const QByteArray& document : std::as_const(documents))
        expectSameReading(document);

    // Each a small change of a real file: a byte replaced, inserted or removed, drawn from
    // what matters to the grammar and to UTF-8.
    static constexpr char interesting[] = "<>/&;#x0 9\n!-?\"=aZ+.eE:T\x80\xC3\xEF\xBB\xBF\xED\xF0";
    std::mt19937 random(2121);
    for (int i = 0; i < 6000; ++i) {
        QByteArray variant = documents.at(int(random() % documents.size()));
        for (int changes = 1 + int(random() % 3); changes > 0; --changes) {
            // The position may be one past the end, which lets an insertion append and is why the
            // replacement tests it first. The + 1 also keeps the divisor above zero once a
            // document has become empty.
            const qsizetype at = qsizetype(random() % (variant.size() + 1));
            // The - 1 leaves out the terminating NUL of the array.
            const char byte = interesting[random() % (sizeof interesting - 1)];
            switch (random() % 3) {
            case 0:
                if (at < variant.size())
                    variant[at] = byte;
                break;
            case 1:
                variant.insert(at, byte);
                break;
            default:
                variant.remove(at, 1 + qsizetype(random() % 4));
            }
        }
        expectSameReading(variant);
        // Stops at the first disagreement on validity instead of repeating it for the remaining
        // variants; a mere difference in values is not fatal and the loop goes on.
        if (HasFatalFailure())
            return;
    }
}

TEST(PlistXmlSharedTest, EveryReaderReadsTheTextFormsAlike)
{
    // The test asks only for agreement with the legacy reader, so the list does not say which
    // forms are valid. Many sit at an edge: 9223372036854775808 is one more than a qint64 holds,
    // 4294967296 is 2^32 and 110000 hex is one past the last code point. One integer literal is
    // split in two because \xA07 would otherwise be read as a single escape.
    const QList<QByteArray> elements{
        "<string>&#65;&#x42;&#x0x43;&#+68; &#x 45 ;</string>",
        "<string>&#xD800;&#xDFFF;&#xFEFF;a</string>",
        "<string>&#xFEFF;&#xFEFF;two marks</string>",
        "<string>\xEF\xBB\xBF\xEF\xBB\xBFtwo marks</string>",
        "<string>\xC0\xAF \xE0\x80\x80 \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82 \xF0\x9F\x98 \xFF "
        "\xC2</string>",
        "<string>&#0;</string>",
        "<string>&#x110000;</string>",
        "<string>&#4294967296;</string>",
        "<string>&#X41;</string>",
        "<integer>42</integer>",
        "<integer> -42 </integer>",
        "<integer>\xC2\xA0"
        "7\xE3\x80\x80</integer>",
        "<integer>+-1</integer>",
        "<integer>9223372036854775808</integer>",
        "<integer>18446744073709551616</integer>",
        "<integer>-9223372036854775809</integer>",
        "<integer>0x10</integer>",
        "<integer>1e3</integer>",
        "<integer>&#52;2</integer>",
        "<real>1.5</real>",
        "<real>+.5</real>",
        "<real>5.</real>",
        "<real>1E+5</real>",
        "<real>1e</real>",
        "<real>inf</real>",
        "<real>+INF</real>",
        "<real>infinity</real>",
        "<real>nan</real>",
        "<real>+nan</real>",
        "<real>1e400</real>",
        "<real>1e-400</real>",
        "<real>4.9e-324</real>",
        "<real>2.2250738585072011e-308</real>",
        "<real>1,5</real>",
        "<real>0x1p3</real>",
        "<date>2024-01-02T03:04:05Z</date>",
        "<date>2024-01-02T03:04:05.123Z</date>",
        "<date>2024-01-02T03:04:05,5Z</date>",
        "<date>2024-01-02T03:04:05.9995Z</date>",
        "<date>2024-01-02T03:04:05+01:00</date>",
        "<date>2024-01-02T03:04:05-0130</date>",
        "<date>2024-01-02T03:04:05+01</date>",
        "<date>2024-01-02 03:04:05Z</date>",
        "<date>2024-01-02T24:00:00Z</date>",
        "<date>2024-02-29T00:00:00Z</date>",
        "<date>2023-02-29T00:00:00Z</date>",
        "<date>2024-1-2T03:04:05Z</date>",
        "<date>20240102T030405Z</date>",
        "<date>2024-01-02T03:04:60Z</date>",
        "<date>2024-01-02T03:04:05Zjunk</date>",
        "<date>0000-01-01T00:00:00Z</date>",
        "<date>2024-01-02T03:04:05</date>",
        "<date>2024-01-02T03:04</date>",
        "<date>2024-01-02</date>",
        "<data>aGVsbG8=</data>",
        "<data>aGV sbG8</data>",
        "<data>aGVsbG8=junk</data>",
        "<data>=aG=Vs*-_</data>",
        "<data>a</data>",
        "<data>ab&#61;</data>",
        "<data>\xC3\xA9QUJD</data>",
        "<data/>",
        "<true/>",
        "<true></true>",
        "<false> </false>",
        "<true>x</true>",
        "<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>",
        "<dict><key>CF$UID</key><integer>7</integer></dict>",
        "<dict><key>CF$UID</key><string>7</string></dict>",
    };
    for (const QByteArray& element : elements)
        expectSameReading("<?xml version=\"1.0\"?><plist>" + element + "</plist>");

    // Random texts near each form: signs, digits, points, zones and entity parts mixed.
    struct Form
    {
        const char* tag;
        const char* seed;
        const char* alphabet;
    };
    // The alphabets contain no angle brackets, so a change never breaks the surrounding tags and
    // the mutations stay within the value itself.
    const Form forms[] = {
        {"integer", "-9223372036854775808", "0123456789+- \t"},
        {"real", "-1.2345678901234567e+300", "0123456789+-.eE naifINF"},
        {"date", "2024-02-29T23:59:59.999+01:00", "0123456789-:T Z.,+tz/@"},
        {"data", "aGVsbG8gd29ybGQ=", "aZ09+/= \n-_*"},
        {"string", "&#x1F600;&amp;&#65;", "&#x;0129AFDamp\xC3\xA9\xEF\xBB\xBF"},
    };
    std::mt19937 random(2122);
    for (const Form& form : forms) {
        const std::string_view alphabet(form.alphabet);
        for (int i = 0; i < 3000; ++i) {
            QByteArray text(form.seed);
            for (int changes = 1 + int(random() % 4); changes > 0; --changes) {
                const qsizetype at = qsizetype(random() % (text.size() + 1));
                const char byte = alphabet[random() % alphabet.size()];
                // About half of the draws replace a byte, a quarter insert one and a quarter
                // remove one. One past the end there is nothing to replace, and the second draw
                // chooses between appending and a removal that does nothing.
                if (random() % 2 && at < text.size())
                    text[at] = byte;
                else if (random() % 2)
                    text.insert(at, byte);
                else
                    text.remove(at, 1);
            }
            expectSameReading("<plist><" + QByteArray(form.tag) + ">" + text + "</" + form.tag + "></plist>");
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace
