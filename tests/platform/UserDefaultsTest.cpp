#include "TestEnvironment.h"

#include "platform/core/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    QString storePath() const { return TestEnvironment::home() + QStringLiteral("/prefs.plist"); }
};

struct BoolCase
{
    const char* label;
    QVariant value;
    bool expected;
};

TEST_F(UserDefaultsTest, BooleanReadsFollowThePlatformRule)
{
    const std::vector<BoolCase> cases{
        {"true Boolean", true, true},
        {"false Boolean", false, false},
        {"non-zero number", 7, true},
        {"zero", 0, false},
        {"real", 0.5, true},
        {"text YES", QStringLiteral("YES"), true},
        {"text yes", QStringLiteral("yes"), true},
        {"text True", QStringLiteral("True"), true},
        {"text 1", QStringLiteral("1"), true},
        {"text NO", QStringLiteral("NO"), false},
        {"text false", QStringLiteral("false"), false},
        {"other text", QStringLiteral("maybe"), false},
        {"absent", QVariant(), false},
    };
    UserDefaults defaults(storePath());
    for (const BoolCase& c : cases) {
        defaults.setObject(QStringLiteral("flag"), c.value);
        EXPECT_EQ(defaults.boolForKey(QStringLiteral("flag")), c.expected) << c.label;
    }
}

TEST_F(UserDefaultsTest, TypesSurviveARestart)
{
    const QDateTime when = QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1), QTimeZone::utc());
    {
        UserDefaults defaults(storePath());
        defaults.setBool(QStringLiteral("aBool"), true);
        defaults.setInteger(QStringLiteral("anInt"), 42);
        defaults.setObject(QStringLiteral("aReal"), 2.5);
        defaults.setString(QStringLiteral("aText"), QStringLiteral("NO"));
        defaults.setObject(QStringLiteral("aDate"), when);
        defaults.setObject(QStringLiteral("aData"), QByteArray("\x00\x01", 2));
        defaults.setObject(QStringLiteral("aList"), QVariantList{1, QStringLiteral("x")});
    }
    UserDefaults reopened(storePath());
    EXPECT_EQ(reopened.object(QStringLiteral("aBool")).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(reopened.boolForKey(QStringLiteral("aBool")));
    EXPECT_EQ(reopened.object(QStringLiteral("anInt")).toLongLong(), 42);
    EXPECT_EQ(reopened.object(QStringLiteral("aReal")).metaType().id(), QMetaType::Double);
    EXPECT_EQ(reopened.object(QStringLiteral("aText")).metaType().id(), QMetaType::QString);
    EXPECT_FALSE(reopened.boolForKey(QStringLiteral("aText")));
    EXPECT_EQ(reopened.object(QStringLiteral("aDate")).toDateTime(), when);
    EXPECT_EQ(reopened.data(QStringLiteral("aData")), QByteArray("\x00\x01", 2));
    EXPECT_EQ(reopened.array(QStringLiteral("aList")).size(), 2);
}

TEST_F(UserDefaultsTest, RemovingTheDomainKeepsRegisteredDefaults)
{
    UserDefaults defaults(storePath());
    defaults.registerDefaults({{QStringLiteral("applicationsPath"), QStringLiteral("/Applications")}});
    defaults.setString(QStringLiteral("applicationsPath"), QStringLiteral("/elsewhere"));
    defaults.setBool(QStringLiteral("other"), true);

    defaults.removePersistentDomainForName(UserDefaults::DomainName);

    EXPECT_EQ(defaults.string(QStringLiteral("applicationsPath")), QStringLiteral("/Applications"));
    EXPECT_FALSE(defaults.object(QStringLiteral("other")).isValid());
    UserDefaults reopened(storePath());
    EXPECT_TRUE(reopened.persistentDomain().isEmpty());
}

TEST_F(UserDefaultsTest, TypedReadersTreatOtherTypesAsAbsent)
{
    UserDefaults defaults(storePath());
    defaults.setString(QStringLiteral("text"), QStringLiteral("abc"));
    EXPECT_TRUE(defaults.array(QStringLiteral("text")).isEmpty());
    EXPECT_TRUE(defaults.dictionary(QStringLiteral("text")).isEmpty());
    EXPECT_TRUE(defaults.data(QStringLiteral("text")).isEmpty());
    defaults.setObject(QStringLiteral("list"), QVariantList{1});
    EXPECT_TRUE(defaults.string(QStringLiteral("list")).isEmpty());
}

// A value of a narrower type set in this run must read as it will after a restart, when
// the file gives it back as a 64-bit integer, a list or a map.
TEST_F(UserDefaultsTest, TypedReadersAgreeBeforeAndAfterARestart)
{
    UserDefaults defaults(storePath());
    defaults.setObject(QStringLiteral("unsigned"), 7u);
    defaults.setObject(QStringLiteral("float"), 1.5f);
    defaults.setObject(QStringLiteral("names"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    defaults.setObject(QStringLiteral("hash"), QVariantHash{{QStringLiteral("k"), 1}});
    for (const char* when : {"before", "after"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(defaults.string(QStringLiteral("unsigned")), QStringLiteral("7"));
        EXPECT_EQ(defaults.string(QStringLiteral("float")), QStringLiteral("1.5"));
        EXPECT_TRUE(defaults.boolForKey(QStringLiteral("float")));
        EXPECT_EQ(defaults.array(QStringLiteral("names")),
                  (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(defaults.dictionary(QStringLiteral("hash")).value(QStringLiteral("k")).toInt(), 1);
        defaults.reload();
    }
}

TEST_F(UserDefaultsTest, StandardLivesInTheConfigFolder)
{
    UserDefaults::standard().setBool(QStringLiteral("HAS_LAUNCHED_4"), true);
    EXPECT_EQ(UserDefaults::standard().path(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/com.Quenzel.TessavineX.plist"));
    EXPECT_TRUE(QFile::exists(UserDefaults::standard().path()));
}

} // namespace
