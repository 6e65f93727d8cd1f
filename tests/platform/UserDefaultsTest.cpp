/*
 * Checks a store of typed settings kept in a property list file: how its readers convert values,
 * and what is read back from the same path later. The fixture resets the test home before each
 * test and the store path lies in that home, so no test meets keys left by another. Persistence is
 * shown by opening a second object on the same file, or by calling reload() on the first. The last
 * test uses the shared standard store instead, whose path comes from XDG_CONFIG_HOME.
 */
#include "TestEnvironment.h"

#include "platform/core/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    QString storePath() const { return TestEnvironment::home() + u"/prefs.plist"_s; }
};

struct BoolCase
{
    const char* label;
    QVariant value;
    bool expected;
};

TEST_F(UserDefaultsTest, BooleanReadsFollowThePlatformRule)
{
    // The row with 0.5 guards against going through an integer first: 0.5 cut to 0 would read as
    // false. Text counts as true for the listed words in either case, and other text is false
    // rather than an error.
    const std::vector<BoolCase> cases{
        {"true Boolean", true, true},
        {"false Boolean", false, false},
        {"non-zero number", 7, true},
        {"zero", 0, false},
        {"real", 0.5, true},
        {"text YES", u"YES"_s, true},
        {"text yes", u"yes"_s, true},
        {"text True", u"True"_s, true},
        {"text 1", u"1"_s, true},
        {"text NO", u"NO"_s, false},
        {"text false", u"false"_s, false},
        {"other text", u"maybe"_s, false},
        {"absent", QVariant(), false},
    };
    UserDefaults defaults(storePath());
    for (const BoolCase& c : cases) {
        defaults.setObject(u"flag"_s, c.value);
        EXPECT_EQ(defaults.boolForKey(u"flag"_s), c.expected) << c.label;
    }
}

TEST_F(UserDefaultsTest, TypesSurviveARestart)
{
    const QDateTime when = QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1), QTimeZone::utc());
    {
        // The inner scope ends this object before the file is opened again, so the second one
        // starts from what was written.
        UserDefaults defaults(storePath());
        defaults.setBool(u"aBool"_s, true);
        defaults.setInteger(u"anInt"_s, 42);
        defaults.setObject(u"aReal"_s, 2.5);
        // Text that looks like a Boolean must keep its string type in the file and still read as
        // false.
        defaults.setString(u"aText"_s, u"NO"_s);
        defaults.setObject(u"aDate"_s, when);
        // The length is given because the first byte is zero: taken as a C string, the data would
        // be empty.
        defaults.setObject(u"aData"_s, QByteArray("\x00\x01", 2));
        defaults.setObject(u"aList"_s, QVariantList{1, u"x"_s});
    }
    UserDefaults reopened(storePath());
    EXPECT_EQ(reopened.object(u"aBool"_s).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(reopened.boolForKey(u"aBool"_s));
    EXPECT_EQ(reopened.object(u"anInt"_s).toLongLong(), 42);
    EXPECT_EQ(reopened.object(u"aReal"_s).metaType().id(), QMetaType::Double);
    EXPECT_EQ(reopened.object(u"aText"_s).metaType().id(), QMetaType::QString);
    EXPECT_FALSE(reopened.boolForKey(u"aText"_s));
    EXPECT_EQ(reopened.object(u"aDate"_s).toDateTime(), when);
    EXPECT_EQ(reopened.data(u"aData"_s), QByteArray("\x00\x01", 2));
    EXPECT_EQ(reopened.array(u"aList"_s).size(), 2);
}

TEST_F(UserDefaultsTest, RemovingTheDomainKeepsRegisteredDefaults)
{
    UserDefaults defaults(storePath());
    // A registered default lies beneath the stored values: "/elsewhere" hides "/Applications"
    // until the domain is removed. The key "other" has no registered value, so it becomes invalid.
    defaults.registerDefaults({{u"applicationsPath"_s, u"/Applications"_s}});
    defaults.setString(u"applicationsPath"_s, u"/elsewhere"_s);
    defaults.setBool(u"other"_s, true);

    defaults.removePersistentDomainForName(UserDefaults::DomainName);

    EXPECT_EQ(defaults.string(u"applicationsPath"_s), u"/Applications"_s);
    EXPECT_FALSE(defaults.object(u"other"_s).isValid());
    UserDefaults reopened(storePath());
    EXPECT_TRUE(reopened.persistentDomain().isEmpty());
}

TEST_F(UserDefaultsTest, TypedReadersTreatOtherTypesAsAbsent)
{
    UserDefaults defaults(storePath());
    defaults.setString(u"text"_s, u"abc"_s);
    EXPECT_TRUE(defaults.array(u"text"_s).isEmpty());
    EXPECT_TRUE(defaults.dictionary(u"text"_s).isEmpty());
    EXPECT_TRUE(defaults.data(u"text"_s).isEmpty());
    defaults.setObject(u"list"_s, QVariantList{1});
    EXPECT_TRUE(defaults.string(u"list"_s).isEmpty());
}

// A value of a narrower type set in this run must read as it will after a restart, when
// the file gives it back as a 64-bit integer, a list or a map.
TEST_F(UserDefaultsTest, TypedReadersAgreeBeforeAndAfterARestart)
{
    UserDefaults defaults(storePath());
    defaults.setObject(u"unsigned"_s, 7u);
    defaults.setObject(u"float"_s, 1.5f);
    defaults.setObject(u"names"_s, QStringList{u"a"_s, u"b"_s});
    defaults.setObject(u"hash"_s, QVariantHash{{u"k"_s, 1}});
    // The first pass reads the values as they were set; the reload() at its end makes the second
    // pass read what the file holds.
    for (const char* when : {"before", "after"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(defaults.string(u"unsigned"_s), u"7"_s);
        EXPECT_EQ(defaults.string(u"float"_s), u"1.5"_s);
        EXPECT_TRUE(defaults.boolForKey(u"float"_s));
        EXPECT_EQ(defaults.array(u"names"_s), (QVariantList{u"a"_s, u"b"_s}));
        EXPECT_EQ(defaults.dictionary(u"hash"_s).value(u"k"_s).toInt(), 1);
        defaults.reload();
    }
}

TEST_F(UserDefaultsTest, StandardLivesInTheConfigFolder)
{
    UserDefaults::standard().setBool(u"HAS_LAUNCHED_4"_s, true);
    EXPECT_EQ(UserDefaults::standard().path(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + u"/com.Quenzel.TessavineX.plist"_s);
    EXPECT_TRUE(QFile::exists(UserDefaults::standard().path()));
}

} // namespace
