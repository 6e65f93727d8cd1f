#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Plist.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <thread>

namespace {

class PlistTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    QString path(const QString& name) const { return TestEnvironment::home() + QLatin1Char('/') + name; }
};

QVariantMap sampleTree()
{
    return {
        {QStringLiteral("text"), QStringLiteral("Grüße <&>")},
        {QStringLiteral("number"), qint64(1234567890123)},
        {QStringLiteral("negative"), qint64(-5)},
        {QStringLiteral("real"), 1.25},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("data"), QByteArray("\x00\xff", 2)},
        {QStringLiteral("date"), QDateTime(QDate(2024, 2, 29), QTime(12, 0, 1), QTimeZone::utc())},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), qint64(1)}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}},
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
        EXPECT_EQ(back.value(QStringLiteral("yes")).metaType().id(), QMetaType::Bool);
    }
}

TEST_F(PlistTest, UidsRoundTripInBinaryLists)
{
    const QVariantMap tree{{QStringLiteral("root"), QVariant::fromValue(PlistUid{3})}};
    const QVariantMap back = Plist::fromBytes(Plist::toBinary(tree)).toMap();
    EXPECT_EQ(back.value(QStringLiteral("root")).value<PlistUid>().value, 3u);
}

TEST_F(PlistTest, ReadRefusesMissingOversizedAndForeignFiles)
{
    EXPECT_FALSE(Plist::read(path(QStringLiteral("missing.plist"))).isValid());

    TestEnvironment::writeFile(path(QStringLiteral("big.plist")), Plist::toXml(sampleTree()));
    EXPECT_TRUE(Plist::read(path(QStringLiteral("big.plist"))).isValid());
    EXPECT_FALSE(Plist::read(path(QStringLiteral("big.plist")), 64).isValid());

    TestEnvironment::writeFile(path(QStringLiteral("junk.plist")), "this is not a property list");
    bool ok = true;
    Plist::readDictionary(path(QStringLiteral("junk.plist")), &ok);
    EXPECT_FALSE(ok);

    TestEnvironment::writeFile(path(QStringLiteral("array.plist")), Plist::toXml(QVariantList{1}));
    Plist::readDictionary(path(QStringLiteral("array.plist")), &ok);
    EXPECT_FALSE(ok);
}

TEST_F(PlistTest, UpdateLeavesAForeignFileUntouched)
{
    const QString file = path(QStringLiteral("registry.plist"));
    TestEnvironment::writeFile(file, "garbage");
    const bool written = Plist::updateDictionaryFile(file, [](QVariantMap& map) {
        map.insert(QStringLiteral("k"), 1);
        return true;
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(TestEnvironment::readFile(file), QByteArray("garbage"));
}

TEST_F(PlistTest, UpdateWithSkipCreatesNothing)
{
    const QString file = path(QStringLiteral("none.plist"));
    EXPECT_FALSE(Plist::updateDictionaryFile(file, [](QVariantMap&) { return true; }, Plist::Missing::Skip));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PlistTest, ConcurrentUpdatersNeverLoseARecord)
{
    const QString file = path(QStringLiteral("shared.plist"));
    constexpr int Writers = 4;
    constexpr int PerWriter = 25;
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; i < PerWriter; ++i) {
                Plist::updateDictionaryFile(file, [&](QVariantMap& map) {
                    map.insert(QStringLiteral("w%1-%2").arg(w).arg(i), i);
                    return true;
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(Plist::readDictionary(file).size(), Writers * PerWriter);
}

} // namespace

namespace {

TEST(PlistXmlTest, ReadsWhatOtherWritersProduce)
{
    const QByteArray foreign =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment -->\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict><key>a&amp;b</key><string>x &lt;&#233;&#x4E2D;&gt;</string>"
        "<key>empty</key><string/><key>list</key><array><true/><false/><integer>-3</integer><real>0.5</real></array>"
        "<key>none</key><dict/><key>blob</key><data>\n\tAAE=\n\t</data></dict></plist>";
    const QVariantMap map = Plist::fromBytes(foreign).toMap();
    EXPECT_EQ(map.value(QStringLiteral("a&b")).toString(), QString::fromUtf8("x <é中>"));
    EXPECT_EQ(map.value(QStringLiteral("empty")).toString(), QString());
    EXPECT_EQ(map.value(QStringLiteral("list")).toList(), (QVariantList{true, false, qint64(-3), 0.5}));
    EXPECT_EQ(map.value(QStringLiteral("none")).toMap(), QVariantMap());
    EXPECT_EQ(map.value(QStringLiteral("blob")).toByteArray(), QByteArray("\x00\x01", 2));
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
        QByteArray("<plist>") + QByteArray(5000 * 7, '\0').replace(QByteArray(1, '\0'), "<array>") + "</plist>",
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(Plist::fromBytes(bytes).isValid()) << bytes.left(60).toStdString();
}

} // namespace
