#include "platform/core/KeyedArchive.h"
#include "platform/core/Plist.h"

#include <gtest/gtest.h>

namespace {

QVariant uid(quint64 value)
{
    return QVariant::fromValue(PlistUid{value});
}

QVariantMap archiveOf(const QVariant& root, const QVariantList& objects)
{
    return {
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), root}}},
        {QStringLiteral("$objects"), objects},
    };
}

QVariantMap mutableStringArchive(const QString& className)
{
    return archiveOf(uid(1), {QStringLiteral("$null"),
                              QVariantMap{{QStringLiteral("NS.string"), QStringLiteral("mutable")},
                                          {QStringLiteral("$class"), uid(2)}},
                              QVariantMap{{QStringLiteral("$classname"), className},
                                          {QStringLiteral("$classes"),
                                           QVariantList{className, QStringLiteral("NSObject")}}}});
}

TEST(KeyedArchiveTest, WritesTheBinaryLayoutOfTheKeyedArchiver)
{
    const QString text =
        QStringLiteral("TessavineHelperQuit;/home/u/Applications/Grüße.app/Contents/Resources/x.app");
    const QByteArray bytes = KeyedArchive::archivedDataWithRootString(text);

    ASSERT_TRUE(bytes.startsWith("bplist00"));
    EXPECT_EQ(Plist::fromBytes(bytes).toMap(), archiveOf(uid(1), {QStringLiteral("$null"), text}));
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
    QVariantMap wrongArchiver = archiveOf(uid(1), {QStringLiteral("$null"), QStringLiteral("x")});
    wrongArchiver[QStringLiteral("$archiver")] = QStringLiteral("Other");
    QVariantMap wrongVersion = archiveOf(uid(1), {QStringLiteral("$null"), QStringLiteral("x")});
    wrongVersion[QStringLiteral("$version")] = QStringLiteral("100000");
    QVariantMap noTop = archiveOf(uid(1), {QStringLiteral("$null"), QStringLiteral("x")});
    noTop.remove(QStringLiteral("$top"));

    const std::vector<Case> cases{
        {"xml form", Plist::toXml(archiveOf(uid(1), {QStringLiteral("$null"), QStringLiteral("x")})),
         QStringLiteral("x")},
        {"root later in the table",
         Plist::toBinary(archiveOf(uid(2), {QStringLiteral("$null"), qint64(1), QStringLiteral("y")})),
         QStringLiteral("y")},
        {"mutable string", Plist::toBinary(mutableStringArchive(QStringLiteral("NSMutableString"))),
         QStringLiteral("mutable")},
        {"object of another class", Plist::toBinary(mutableStringArchive(QStringLiteral("NSURL"))),
         std::nullopt},
        {"nil root", Plist::toBinary(archiveOf(uid(0), {QStringLiteral("$null")})), std::nullopt},
        {"number root", Plist::toBinary(archiveOf(uid(1), {QStringLiteral("$null"), qint64(7)})),
         std::nullopt},
        {"array root", Plist::toBinary(archiveOf(uid(1), {QStringLiteral("$null"), QVariantList{}})),
         std::nullopt},
        {"root out of range", Plist::toBinary(archiveOf(uid(9), {QStringLiteral("$null")})), std::nullopt},
        {"root not a reference",
         Plist::toBinary(archiveOf(qint64(1), {QStringLiteral("$null"), QStringLiteral("x")})), std::nullopt},
        {"other archiver", Plist::toBinary(wrongArchiver), std::nullopt},
        {"version of the wrong type", Plist::toBinary(wrongVersion), std::nullopt},
        {"no top", Plist::toBinary(noTop), std::nullopt},
        {"plain text plist", Plist::toBinary(QStringLiteral("x")), std::nullopt},
        {"not a plist", QByteArray("TessavineHelperQuit;/x"), std::nullopt},
        {"truncated", KeyedArchive::archivedDataWithRootString(QStringLiteral("abc")).left(20), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyedArchive::unarchivedRootString(c.bytes), c.expected) << c.what;
}

} // namespace
