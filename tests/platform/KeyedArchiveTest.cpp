/*
 * Checks that a text survives being wrapped in a keyed archive and unwrapped again, and that
 * archives of another shape are refused. The helpers build archives as plain variant maps, which
 * Plist turns into binary or XML, so a test can spoil one part at a time. A reference in such an
 * archive is a PlistUid holding an index into the "$objects" list.
 */
#include "platform/core/KeyedArchive.h"
#include "platform/core/Plist.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QVariant uid(quint64 value)
{
    return QVariant::fromValue(PlistUid{value});
}

// The root is a variant rather than an index, so that a test can also pass something that is not a
// reference. Entry 0 of the objects is "$null", which is why real roots start at 1.
QVariantMap archiveOf(const QVariant& root, const QVariantList& objects)
{
    return {
        {u"$archiver"_s, u"NSKeyedArchiver"_s},
        {u"$version"_s, qint64(100000)},
        {u"$top"_s, QVariantMap{{u"root"_s, root}}},
        {u"$objects"_s, objects},
    };
}

// The root, object 1, is a dictionary holding the characters and a reference to object 2, which
// describes its class. Varying the class name alone shows that the reader looks at the class and
// not just for "NS.string".
QVariantMap mutableStringArchive(const QString& className)
{
    return archiveOf(uid(1), {u"$null"_s, QVariantMap{{u"NS.string"_s, u"mutable"_s}, {u"$class"_s, uid(2)}},
                              QVariantMap{{u"$classname"_s, className},
                                          {u"$classes"_s, QVariantList{className, u"NSObject"_s}}}});
}

TEST(KeyedArchiveTest, WritesTheBinaryLayoutOfTheKeyedArchiver)
{
    const QString text = u"TessavineHelperQuit;/home/u/Applications/Grüße.app/Contents/Resources/x.app"_s;
    const QByteArray bytes = KeyedArchive::archivedDataWithRootString(text);

    ASSERT_TRUE(bytes.startsWith("bplist00"));
    // Compares the parsed content, so the order of objects and keys within the bytes is not fixed
    // by this test.
    EXPECT_EQ(Plist::fromBytes(bytes).toMap(), archiveOf(uid(1), {u"$null"_s, text}));
    EXPECT_EQ(KeyedArchive::unarchivedRootString(bytes), text);
    EXPECT_EQ(KeyedArchive::unarchivedRootString(KeyedArchive::archivedDataWithRootString(QString())),
              QString());
}

TEST(KeyedArchiveTest, ReadsOnlyArchivesWhoseRootIsAText)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::optional<QString> expected;
    };
    // Each of these starts as a readable archive and has one thing changed, so a refusal can only
    // come from that change.
    QVariantMap wrongArchiver = archiveOf(uid(1), {u"$null"_s, u"x"_s});
    wrongArchiver[u"$archiver"_s] = u"Other"_s;
    QVariantMap wrongVersion = archiveOf(uid(1), {u"$null"_s, u"x"_s});
    // The right digits, but as text instead of an integer.
    wrongVersion[u"$version"_s] = u"100000"_s;
    QVariantMap noTop = archiveOf(uid(1), {u"$null"_s, u"x"_s});
    noTop.remove(u"$top"_s);

    // The first three rows must be read. The others must give nullopt, among them a reference to
    // index 0, which is "$null", and index 9 in a table of one object.
    const std::vector<Case> cases{
        {"xml form", Plist::toXml(archiveOf(uid(1), {u"$null"_s, u"x"_s})), u"x"_s},
        {"root later in the table", Plist::toBinary(archiveOf(uid(2), {u"$null"_s, qint64(1), u"y"_s})),
         u"y"_s},
        {"mutable string", Plist::toBinary(mutableStringArchive(u"NSMutableString"_s)), u"mutable"_s},
        {"object of another class", Plist::toBinary(mutableStringArchive(u"NSURL"_s)), std::nullopt},
        {"nil root", Plist::toBinary(archiveOf(uid(0), {u"$null"_s})), std::nullopt},
        {"number root", Plist::toBinary(archiveOf(uid(1), {u"$null"_s, qint64(7)})), std::nullopt},
        {"array root", Plist::toBinary(archiveOf(uid(1), {u"$null"_s, QVariantList{}})), std::nullopt},
        {"root out of range", Plist::toBinary(archiveOf(uid(9), {u"$null"_s})), std::nullopt},
        {"root not a reference", Plist::toBinary(archiveOf(qint64(1), {u"$null"_s, u"x"_s})), std::nullopt},
        {"other archiver", Plist::toBinary(wrongArchiver), std::nullopt},
        {"version of the wrong type", Plist::toBinary(wrongVersion), std::nullopt},
        {"no top", Plist::toBinary(noTop), std::nullopt},
        {"plain text plist", Plist::toBinary(u"x"_s), std::nullopt},
        {"not a plist", QByteArray("TessavineHelperQuit;/x"), std::nullopt},
        {"truncated", KeyedArchive::archivedDataWithRootString(u"abc"_s).left(20), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyedArchive::unarchivedRootString(c.bytes), c.expected) << c.what;
}

} // namespace
