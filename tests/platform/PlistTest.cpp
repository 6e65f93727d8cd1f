/*
 * Exercises reading, writing and updating property lists in XML and binary form. The fixture tests
 * start from a reset home folder and work mainly on files in it; the others hand byte arrays
 * straight to the reader. The usual path is to build a document, pass it to Plist, and look at the
 * tree or at the refusal, which shows as an invalid QVariant, a cleared ok flag or a false return.
 * The boundary cases are computed from PlistLimits and so move with it.
 */
#include "ChildPeak.h"
#include "HostilePlists.h"
#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include "platform/base/PlistLimits.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class PlistTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    QString path(const QString& name) const { return TestEnvironment::home() + QLatin1Char('/') + name; }
};

// Covers the kinds that both forms carry. The data holds a NUL, so its length is passed
// explicitly, and the date has whole seconds because the XML form stores no fraction.
QVariantMap sampleTree()
{
    return {
        {u"text"_s, u"Grüße <&>"_s},
        {u"number"_s, qint64(1234567890123)},
        {u"negative"_s, qint64(-5)},
        {u"real"_s, 1.25},
        {u"yes"_s, true},
        {u"no"_s, false},
        {u"data"_s, QByteArray("\x00\xff", 2)},
        {u"date"_s, QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1), QTimeZone::utc())},
        {u"list"_s, QVariantList{u"a"_s, qint64(1)}},
        {u"nested"_s, QVariantMap{{u"k"_s, u"v"_s}}},
    };
}

TEST_F(PlistTest, XmlAndBinaryRoundTripEveryType)
{
    const QVariantMap tree = sampleTree();
    for (bool binary : {false, true}) {
        const QByteArray bytes = binary ? Plist::toBinary(tree) : Plist::toXml(tree);
        ASSERT_FALSE(bytes.isEmpty());
        const QVariantMap back = Plist::fromBytes(bytes).toMap();
        EXPECT_EQ(back, tree) << (binary ? "binary" : "xml");
        // Comparing the trees is not enough here: QVariant treats a bool and a number of the same
        // value as equal, so a reader that returned 1 for true would pass the line above.
        EXPECT_EQ(back.value(u"yes"_s).metaType().id(), QMetaType::Bool);
    }
}

TEST_F(PlistTest, UidsRoundTripInBinaryLists)
{
    const QVariantMap tree{{u"root"_s, QVariant::fromValue(PlistUid{3})}};
    const QVariantMap back = Plist::fromBytes(Plist::toBinary(tree)).toMap();
    EXPECT_EQ(back.value(u"root"_s).value<PlistUid>().value, 3u);
}

TEST_F(PlistTest, ReadRefusesMissingOversizedAndForeignFiles)
{
    EXPECT_FALSE(Plist::read(path(u"missing.plist"_s)).isValid());

    TestEnvironment::writeFile(path(u"big.plist"_s), Plist::toXml(sampleTree()));
    EXPECT_TRUE(Plist::read(path(u"big.plist"_s)).isValid());
    // The second argument caps the file size in bytes. The same file has just been read without
    // trouble, so only the cap can refuse it.
    EXPECT_FALSE(Plist::read(path(u"big.plist"_s), 64).isValid());

    TestEnvironment::writeFile(path(u"junk.plist"_s), "this is not a property list");
    // Starts as true so that the check below passes only if readDictionary clears it.
    bool ok = true;
    Plist::readDictionary(path(u"junk.plist"_s), &ok);
    EXPECT_FALSE(ok);

    TestEnvironment::writeFile(path(u"array.plist"_s), Plist::toXml(QVariantList{1}));
    Plist::readDictionary(path(u"array.plist"_s), &ok);
    EXPECT_FALSE(ok);
}

TEST_F(PlistTest, UpdateLeavesAForeignFileUntouched)
{
    const QString file = path(u"registry.plist"_s);
    TestEnvironment::writeFile(file, "garbage");
    // The callback returns true, so the false result and the unchanged bytes come from the
    // content, which does not parse. An updater that took such a file for an empty dictionary
    // would overwrite data it could not read.
    const bool written = Plist::updateDictionaryFile(file, [](QVariantMap& map) {
        map.insert(u"k"_s, 1);
        return true;
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(TestEnvironment::readFile(file), QByteArray("garbage"));
}

TEST_F(PlistTest, UpdateWithSkipCreatesNothing)
{
    const QString file = path(u"none.plist"_s);
    // With Missing::Skip an absent file ends the update with false, although the callback returns
    // true, and no empty file is left behind.
    EXPECT_FALSE(Plist::updateDictionaryFile(
        file, [](QVariantMap&) { return true; }, Plist::Missing::Skip));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PlistTest, ConcurrentUpdatersNeverLoseARecord)
{
    const QString file = path(u"shared.plist"_s);
    constexpr int Writers = 4;
    constexpr int PerWriter = 25;
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < PerWriter; ++i) {
                // Each call reads, changes and rewrites the whole dictionary, so two overlapping
                // calls that started from the same state would drop one of the records.
                Plist::updateDictionaryFile(file, [&](QVariantMap& map) {
                    map.insert(u"w%1-%2"_s.arg(w).arg(i), i);
                    return true;
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The keys run from w0-0 to w3-24 and are all distinct, so 4 * 25 = 100 entries remain if no
    // update was lost.
    EXPECT_EQ(Plist::readDictionary(file).size(), Writers * PerWriter);
}

} // namespace

namespace {

TEST(PlistXmlTest, ReadsWhatOtherWritersProduce)
{
    // Combines a comment, a DOCTYPE, named and numeric entities, empty elements and data wrapped
    // in white space. &#233; is é and &#x4E2D; is 中; the base64 text AAE= stands for the bytes 00
    // 01.
    const QByteArray foreign =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment -->\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict><key>a&amp;b</key><string>x &lt;&#233;&#x4E2D;&gt;</string>"
        "<key>empty</key><string/><key>list</key><array><true/><false/><integer>-3</integer><real>0.5</"
        "real></array>"
        "<key>none</key><dict/><key>blob</key><data>\n\tAAE=\n\t</data></dict></plist>";
    const QVariantMap map = Plist::fromBytes(foreign).toMap();
    EXPECT_EQ(map.value(u"a&b"_s).toString(), QString::fromUtf8("x <é中>"));
    EXPECT_EQ(map.value(u"empty"_s).toString(), QString());
    EXPECT_EQ(map.value(u"list"_s).toList(), (QVariantList{true, false, qint64(-3), 0.5}));
    EXPECT_EQ(map.value(u"none"_s).toMap(), QVariantMap());
    EXPECT_EQ(map.value(u"blob"_s).toByteArray(), QByteArray("\x00\x01", 2));
}

TEST(PlistXmlTest, StringsAreWrittenAsEscapedUtf8WhateverTheirLength)
{
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // Long texts cross the writer's blocks, one with a surrogate pair on the boundary.
    const QString straddling = QString(4095, u'a') + pair + u"&"_s;
    const QStringList cases{
        u"plain"_s,
        u"a & b < c > d"_s,
        u"Grüße ä"_s,
        u"中文 & ✓"_s,
        pair + u"<"_s + pair,
        straddling,
        QString(9000, u'&') + u"end"_s,
        QString(20000, u'é'),
        QString(QChar(0xD800)) + u"lone"_s,
        u"lone"_s + QChar(0xDC00) + u"<"_s,
    };
    for (const QString& text : cases) {
        QByteArray expected = text.toUtf8();
        // The ampersand goes first: done last, it would turn the "&lt;" made from "<" into
        // "&amp;lt;".
        expected.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
        const QByteArray xml = Plist::toXml(text);
        EXPECT_TRUE(xml.contains(QByteArray("<string>" + expected + "</string>\n")))
            << text.left(40).toStdString();
        // A lone surrogate has no UTF-8 form and is replaced on writing, so such a text cannot
        // read back as itself; only its written bytes are compared.
        if (!text.contains(QChar(0xD800)) && !text.contains(QChar(0xDC00))) {
            EXPECT_EQ(Plist::fromBytes(xml).toString(), text) << text.left(40).toStdString();
        }
    }
}

TEST(PlistXmlTest, RefusesMalformedDocuments)
{
    const std::vector<QByteArray> cases{
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><string>unterminated</plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><unknown/></plist>",
        "<plist><string>a &bogus; b</string></plist>",
        "<plist><dict>text</dict></plist>",
        "<notplist/>",
        QByteArray("<plist>") + QByteArray(10000, 'x'),
        QByteArray("<plist>") + QByteArray(5000 * 7, '\0').replace(QByteArray(1, '\0'), "<array>") +
            "</plist>",
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(Plist::fromBytes(bytes).isValid()) << bytes.left(60).toStdString();
}

// A tree just inside the limits reads in both forms; one node, one level or one byte of text
// more is refused, however few bytes stand for it. The reader keeps no recursion that the
// file could drive past the depth limit, so the deepest refused files end without
// exhausting the stack. Both forms count the containers alike, the outermost included.
TEST(PlistLimitsTest, TreesBeyondTheLimitsAreRefusedBeforeConversion)
{
    using HostilePlists::Shared;
    using HostilePlists::Top;
    const int maxNodes = int(PlistLimits::MaxNodes);
    const int maxDepth = int(PlistLimits::MaxDepth);
    const int maxBytes = int(PlistLimits::MaxBytes);
    const int mebibyte = 1024 * 1024;
    struct Case
    {
        const char* label;
        QByteArray bytes;
        bool read;
    };
    // A shared chain of n levels expands to 2^(n+1) - 1 nodes.
    int sharedInside = 0;
    // Finds the longest chain that still fits by testing the size of the next one. With a limit of
    // 10 nodes, 0 and 1 lead on because the next sizes 3 and 7 fit, and 2 stops because 15 does
    // not; a chain of 2 levels has 7 nodes. The 64-bit operand keeps the shift from overflowing an
    // int.
    while ((qint64(2) << (sharedInside + 1)) - 1 <= maxNodes)
        ++sharedInside;
    // xmlValues gets maxNodes - 1 at the limit because the container around the values is a node
    // too.
    const std::vector<Case> cases{
        {"binary shared references inside", HostilePlists::binarySharedReferences(sharedInside), true},
        {"binary shared references, one level more", HostilePlists::binarySharedReferences(sharedInside + 1),
         false},
        {"binary shared references, 2^64 leaves", HostilePlists::binarySharedReferences(64), false},
        {"binary nesting at the limit", HostilePlists::binaryNesting(maxDepth), true},
        {"binary nesting one deeper", HostilePlists::binaryNesting(maxDepth + 1), false},
        {"binary nesting 200,000 deep", HostilePlists::binaryNesting(200'000), false},
        {"xml values at the limit", HostilePlists::xmlValues(maxNodes - 1), true},
        {"xml values one more", HostilePlists::xmlValues(maxNodes), false},
        {"xml nesting at the limit", HostilePlists::xmlNesting(maxDepth), true},
        {"xml nesting one deeper", HostilePlists::xmlNesting(maxDepth + 1), false},
        {"xml nesting 200,000 deep", HostilePlists::xmlNesting(200'000), false},
        {"binary empty nesting at the limit", HostilePlists::binaryEmptyNesting(maxDepth), true},
        {"binary empty nesting one deeper", HostilePlists::binaryEmptyNesting(maxDepth + 1), false},
        {"xml empty nesting at the limit", HostilePlists::xmlEmptyNesting(maxDepth), true},
        {"xml empty nesting one deeper", HostilePlists::xmlEmptyNesting(maxDepth + 1), false},
        // Text at every reference: 32 names of 1 MiB are the cap; a key of four bytes more is over.
        {"binary shared text at the byte cap",
         HostilePlists::binarySharedValue(Shared::AsciiString, mebibyte, maxBytes / mebibyte, Top::Array),
         true},
        {"binary shared text and a key beyond the byte cap",
         HostilePlists::binarySharedValue(Shared::AsciiString, mebibyte, maxBytes / mebibyte,
                                          Top::Dictionary),
         false},
        {"xml text at the byte cap", Plist::toXml(QString(maxBytes, u'a')), true},
        {"xml text one byte more", Plist::toXml(QString(maxBytes + 1, u'a')), false},
        // One long array, read item after item.
        {"binary flat array of 199,990 references",
         HostilePlists::binarySharedValue(Shared::True, 0, 199'990, Top::Dictionary), true},
        {"xml flat array of 199,990 values", HostilePlists::xmlValues(199'990), true},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        const bool read = Plist::fromBytes(c.bytes).isValid();
        EXPECT_EQ(read, c.read) << c.label;
        // Written to the test log, for the figures; the time is not a condition of the test.
        std::printf("%s: %lld bytes, %s in %lld ms\n", c.label, qint64(c.bytes.size()),
                    read ? "read" : "refused", timer.elapsed());
    }
}

// A binary file that lies about its own structure is refused, never followed.
TEST(PlistLimitsTest, BinaryFilesWithBrokenStructureAreRefused)
{
    // A valid file is the base for the damaged ones and is checked first; otherwise a refusal
    // below could come from the base and not from the damage.
    const QByteArray good = Plist::toBinary(QVariantList{u"a"_s, QVariantMap{{u"k"_s, qint64(1)}}});
    ASSERT_TRUE(Plist::fromBytes(good).isValid());
    // A binary property list ends in a 32-byte trailer. Within it, byte 7 is the reference width,
    // and big-endian 8-byte numbers follow at 8 for the object count, at 16 for the root object
    // and at 24 for the position of the offset table.
    const qsizetype trailer = good.size() - 32;
    // Overwrites as many bytes as it is given, on a copy, so the file length and the other offsets
    // stay as they were.
    auto with = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray changed = good;
        changed.replace(at, bytes.size(), bytes);
        return changed;
    };
    // The first object names itself: an array that holds itself.
    QByteArray selfReference("bplist00");
    // Object 0 sits at offset 8: 0xA1 is an array of one entry, and the 0 after it is the
    // reference, to object 0 again. The offset table is the single byte at offset 10, with the
    // value 8.
    selfReference.append(char(0xA1)).append(char(0));
    selfReference.append(char(8));
    // The trailer: offsets and references are one byte wide, there is one object, the root is
    // object 0, and the table starts at 10.
    selfReference.append(QByteArray(6, 0)).append(char(1)).append(char(1));
    selfReference.append(QByteArray(7, 0)).append(char(1));
    selfReference.append(QByteArray(8, 0));
    selfReference.append(QByteArray(7, 0)).append(char(10));
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"object count beyond the table", with(trailer + 8, QByteArray(7, 0) + char(100))},
        {"root beyond the table", with(trailer + 16, QByteArray(7, 0) + char(100))},
        {"table beyond the file", with(trailer + 24, QByteArray(4, 0x7f) + QByteArray(4, 0))},
        {"reference width zero", with(trailer + 7, QByteArray(1, 0))},
        {"an array that holds itself", selfReference},
        {"trailer only", QByteArray("bplist00") + QByteArray(32, 0)},
    };
    for (const auto& [label, bytes] : cases)
        EXPECT_FALSE(Plist::fromBytes(bytes).isValid()) << label;
}

// Files that name one large value from many places, long lists where a dictionary belongs and
// containers one deeper than the cap are refused before they are converted, in time and memory
// that follow the file and not the tree it stands for. Each runs in a child whose memory may
// not grow by more than a ceiling, so a reader that expands them ends the child instead of the
// machine; the time is printed for the figures, not asserted.
TEST(PlistLimitsTest, HostileShapesAreRefusedInBoundedMemory)
{
    using HostilePlists::Shared;
    using HostilePlists::Top;
    const int mebibyte = 1024 * 1024;
    const int maxDepth = int(PlistLimits::MaxDepth);
    struct Case
    {
        const char* label;
        QByteArray bytes;
        bool dictionary; ///< read as a dictionary, as an import and a message are
    };
    // Expanded, 150,000 references to 1 MiB would need about 146 GiB, while the file holds the
    // value once plus the references. The XML array of 199,990 values is accepted by the limits
    // test above and is refused here because it is read as a dictionary.
    const std::vector<Case> cases{
        {"binary, 150,000 references to 1 MiB of text",
         HostilePlists::binarySharedValue(Shared::AsciiString, mebibyte, 150'000, Top::Dictionary), false},
        {"binary, 150,000 references to 1 MiB of UTF-16 text",
         HostilePlists::binarySharedValue(Shared::Utf16String, mebibyte, 150'000, Top::Dictionary), false},
        {"binary, 150,000 references to 1 MiB of data",
         HostilePlists::binarySharedValue(Shared::Data, mebibyte, 150'000, Top::Dictionary), false},
        {"binary message, 30,000 references to 32 KiB of text",
         HostilePlists::binarySharedValue(Shared::AsciiString, 32 * 1024, 30'000, Top::Dictionary), true},
        {"binary array of 199,990 references at the top",
         HostilePlists::binarySharedValue(Shared::True, 0, 199'990, Top::Array), true},
        {"xml array of 199,990 values at the top", HostilePlists::xmlValues(199'990), true},
        {"binary empty nesting one deeper", HostilePlists::binaryEmptyNesting(maxDepth + 1), false},
        {"xml empty nesting one deeper", HostilePlists::xmlEmptyNesting(maxDepth + 1), false},
    };
    // A passing case has to stay under the bound of 16 MiB; the ceiling of 1 GiB is there to end a
    // child that runs away.
    constexpr qint64 PeakBound = 16 * 1024 * 1024;
    constexpr qint64 Ceiling = 1024 * 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string_view bytes(c.bytes.constData(), std::size_t(c.bytes.size()));
        const ChildPeak::Figures figures = ChildPeak::measure(
            [&] {
                // True means refused, the outcome each case expects.
                return c.dictionary ? !Plist::dictionaryFromBytes(bytes).has_value()
                                    : !Plist::fromBytes(bytes).isValid();
            },
            Ceiling);
        ChildPeak::expectBounded(figures, PeakBound, c.label, c.bytes.size(), "refused in", "not refused");
    }
}

} // namespace
