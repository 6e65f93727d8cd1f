// The stand-in plutil and defaults, which run on the platform base without Qt: they must
// leave the registry byte for byte as the application's own rewrite does, and print what the
// Qt-based tools printed.

#include "TestEnvironment.h"

#include "DefaultsTool.h"
#include "PlutilTool.h"

#include "platform/core/Plist.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Calls the tools' run functions inside the test process, on files in a home that is reset before
// each test, so neither the launcher binary nor a tool folder takes part.
class PlistToolsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    // The tools take std::string arguments, so a path is handed over in the file system's
    // encoding; the same bytes are then expected in their error messages.
    static std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }
};

struct Output
{
    int status = -1;
    std::string out;
    std::string err;
};

// Both streams are redirected before run starts and fetched afterwards, which also ends the
// redirection. GoogleTest allows one capture of a stream at a time, so calls must not be nested,
// and output is best checked after capture has returned.
template <typename Run> Output capture(Run run)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Output output;
    output.status = run();
    output.out = testing::internal::GetCapturedStdout();
    output.err = testing::internal::GetCapturedStderr();
    return output;
}

TEST_F(PlistToolsTest, ReplaceWritesTheRegistryAsTheApplicationDoes)
{
    QVariantMap registry;
    // The tool rewrites the whole file, so the records it does not edit matter as much as APP-7.
    // They hold text with XML's special characters, an emoji, integers, dates and fractions such
    // as 1 / 3.0 that have no short decimal form. The keys also sort as text: APP-10 comes before
    // APP-2.
    for (int i = 0; i < 30; ++i)
        registry.insert(u"APP-%1"_s.arg(i),
                        QVariantMap{{u"appPath"_s, u"/home/u/Apps/Ünïcode & <%1> 😀.app"_s.arg(i)},
                                    {u"lastActivity"_s, u"old"_s},
                                    {u"count"_s, qint64(i)},
                                    {u"score"_s, i / 3.0},
                                    {u"seen"_s, QDateTime::fromSecsSinceEpoch(i * 86400, QTimeZone::utc())}});
    // U+1F600 is a surrogate pair in a QString but four bytes in UTF-8, so the Qt side and the
    // tool hold this key in different forms and must still write the same bytes.
    registry.insert(u"\uFF5E-after-emoji"_s, QVariantMap{{u"\U0001F600"_s, true}});
    const QString byTool = TestEnvironment::home() + u"/tool.plist"_s;
    const QString byApplication = TestEnvironment::home() + u"/application.plist"_s;
    ASSERT_TRUE(Plist::writeXml(byTool, registry));
    ASSERT_TRUE(Plist::writeXml(byApplication, registry));

    // The two spaces must survive, and &, < and > must be escaped alike on both sides.
    const std::string value = "2026-12-17  9:41:00 AM & <now> ü";
    const Output output = capture([&] {
        return PlutilTool::run({"-replace", "APP-7.lastActivity", "-string", value, native(byTool)});
    });
    EXPECT_EQ(output.status, 0) << output.err;
    ASSERT_TRUE(Plist::updateDictionaryFile(byApplication, [&](QVariantMap& records) {
        // toMap() returns a copy, so the changed record has to be inserted again.
        QVariantMap record = records.value(u"APP-7"_s).toMap();
        record.insert(u"lastActivity"_s, QString::fromStdString(value));
        records.insert(u"APP-7"_s, record);
        return true;
    }));
    EXPECT_EQ(TestEnvironment::readFile(byTool), TestEnvironment::readFile(byApplication));
}

TEST_F(PlistToolsTest, ReplaceRefusesPathsThatDoNotLeadToADictionary)
{
    const QString file = TestEnvironment::home() + u"/t.plist"_s;
    ASSERT_TRUE(
        Plist::writeXml(file, QVariantMap{{u"A"_s, QVariantMap{{u"k"_s, u"v"_s}}}, {u"S"_s, u"text"_s}}));
    const QByteArray before = TestEnvironment::readFile(file);
    // With A.k as the only valid path to a nested value, these fail in turn because B is absent,
    // because S is a string and not a dictionary, and because a component is empty in the middle,
    // at the start, at the end or altogether.
    const std::vector<std::string> keyPaths{"B.k", "S.k", "A..k", ".A", "A.", ""};
    for (const std::string& keyPath : keyPaths) {
        const Output output = capture([&] {
            return PlutilTool::run({"-replace", keyPath, "-string", "x", native(file)});
        });
        EXPECT_EQ(output.status, 1) << keyPath;
        EXPECT_EQ(output.err,
                  native(file) +
                      ": Could not modify plist, error: No value at that key path or invalid key path: " +
                      keyPath + "\n");
        EXPECT_EQ(TestEnvironment::readFile(file), before) << keyPath;
    }
    const Output notAList = capture([&] {
        // The file is overwritten before the tool runs. Its message now blames the file and not
        // the key path, although A.k was valid for the old contents.
        TestEnvironment::writeFile(file, "not a property list");
        return PlutilTool::run({"-replace", "A.k", "-string", "x", native(file)});
    });
    EXPECT_EQ(notAList.status, 1);
    EXPECT_EQ(notAList.err, native(file) + ": Could not modify plist, error: \"" + native(file) +
                                "\" is not a property-list dictionary.\n");
    EXPECT_EQ(TestEnvironment::readFile(file), QByteArray("not a property list"));
}

TEST_F(PlistToolsTest, DefaultsPrintsEachKindAsBefore)
{
    const QVariantMap values{
        {u"text"_s, u"131.1.92.0 & ü"_s},
        {u"yes"_s, true},
        {u"no"_s, false},
        {u"number"_s, qint64(-42)},
        {u"half"_s, 0.5},
        {u"big"_s, 1e20},
        {u"list"_s, QVariantList{u"a"_s, qint64(1)}},
        {u"blob"_s, QByteArray("\x01\x02", 2)},
    };
    const QString file = TestEnvironment::home() + u"/Info.plist"_s;
    ASSERT_TRUE(Plist::writeXml(file, values));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // What the tool printed when it was built on QVariant.
        const QVariant& value = it.value();
        // Booleans need a branch of their own because QVariant turns them into "true" and "false",
        // while the tool prints 1 and 0. The list and the blob fall through to trimmed XML.
        const int type = value.metaType().id();
        const QByteArray expected =
            (type == QMetaType::QString || type == QMetaType::LongLong || type == QMetaType::Double
                 ? value.toString().toUtf8()
             : type == QMetaType::Bool ? QByteArray(value.toBool() ? "1" : "0")
                                       : Plist::toXml(value).trimmed()) +
            '\n';
        const Output output = capture([&] {
            return DefaultsTool::run({"read", native(file), it.key().toStdString()});
        });
        EXPECT_EQ(output.status, 0) << output.err;
        EXPECT_EQ(output.out, expected.toStdString()) << it.key().toStdString();
    }
    const Output missing = capture([&] { return DefaultsTool::run({"read", native(file), "absent"}); });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "The domain/default pair of (" + native(file) + ", absent) does not exist\n");
}

} // namespace
