/*
 * Tests the registry that maps app IDs to app paths and lives in one property list at
 * VKAppTracker::trackerPath(). The fixture gives a fresh home and counts update notices; a test
 * then changes the registry through VKAppTracker or writes the file by hand, and looks at the
 * result through getTracker() or in the file itself. The middle group starts from damaged or
 * unreadable files and checks what is kept aside. The last tests cover the shell snippet with
 * which a launcher updates its own record, first as text and then run under bash.
 */
#include "TestEnvironment.h"

#include "engine/VKAppTracker.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// IdA sorts before IdB, which the test of registry order relies on. IdB has letters, so its
// lower-case form can serve as a refused ID; IdA, all digits, would not change.
const QString IdA = u"11111111-2222-3333-4444-555555555555"_s;
const QString IdB = u"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"_s;

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        // The callback writes to this fixture, and the subscription is tied to m_observer, a
        // member that lives just as long.
        NotificationCenter::defaultCenter().addObserver(VKAppTracker::UpdateNotification, &m_observer,
                                                        [this](const Notification&) { ++m_notifications; });
    }

    /// The registry file with every lastActivity value replaced, for comparing with golden files.
    static std::string normalisedRegistry()
    {
        QString text = QString::fromUtf8(TestEnvironment::readFile(VKAppTracker::trackerPath()));
        // The value changes from run to run, so it is masked before a comparison. "\s*" spans the
        // line break and indent between key and value, and "[^<]*" stops at the next tag, so one
        // match covers one record's value and leaves the other records alone.
        static const QRegularExpression activity(u"(<key>lastActivity</key>\\s*<string>)[^<]*(</string>)"_s);
        text.replace(activity, u"\\1LAST\\2"_s);
        return text.toStdString();
    }

    static std::string golden(const QString& name)
    {
        return TestEnvironment::readFile(TestEnvironment::dataPath(u"registry/"_s + name)).toStdString();
    }

    QObject m_observer;
    int m_notifications = 0;
};

TEST_F(RegistryTest, FirstRegistrationCreatesFolderAndRecord)
{
    // Asking for the folder's path must not create it; the first registration does that.
    EXPECT_FALSE(QDir(VKAppTracker::getAppBundle()).exists());
    const QVariantMap record = VKAppTracker::addAppTracker(u"/Apps/Mail.app"_s);

    const QString appID = record.value(u"appID"_s).toString();
    EXPECT_TRUE(VKAppTracker::isValidAppID(appID));
    const QVariantMap registry = VKAppTracker::getTracker();
    ASSERT_EQ(registry.size(), 1);
    const QVariantMap stored = registry.value(appID).toMap();
    EXPECT_EQ(stored.value(u"appID"_s).toString(), appID);
    EXPECT_EQ(stored.value(u"appPath"_s).toString(), u"/Apps/Mail.app"_s);
    // This includes lastActivity. The shell snippet also writes its values with "-string", so both
    // writers leave the same type in the file.
    for (const QVariant& value : stored)
        EXPECT_EQ(value.metaType().id(), QMetaType::QString);
    EXPECT_EQ(m_notifications, 1);
}

TEST_F(RegistryTest, AddRewriteAndDeleteGiveTheExpectedFile)
{
    // The ID is the key: the third call replaces the path of IdA, so three calls leave two
    // records. A rewrite posts a notice just as a new record does, hence the count of 3.
    VKAppTracker::updateAppTracker(IdB, u"/Apps/Mail Box.app"_s);
    VKAppTracker::updateAppTracker(IdA, u"/Apps/Old.app"_s);
    VKAppTracker::updateAppTracker(IdA, u"/Apps/Renamed.app"_s);
    EXPECT_EQ(m_notifications, 3);
    EXPECT_EQ(normalisedRegistry(), golden(u"two-records.plist"_s));

    VKAppTracker::deleteAppFromTracker(IdA);
    // Removing an ID that has no record must leave the remaining record as it is.
    VKAppTracker::deleteAppFromTracker(u"unknown"_s);
    EXPECT_EQ(m_notifications, 3) << "removal posts nothing";
    EXPECT_EQ(normalisedRegistry(), golden(u"one-record.plist"_s));
}

TEST_F(RegistryTest, AppIDsTheLauncherCouldNotNameAreRefused)
{
    // The ID with a blank at its end shows that the whole text has to match and not only its
    // start; the lower-case one shows that case counts. Both writers are tried, since each can be
    // called directly.
    for (const QString& appID :
         QStringList{QString(), u"not-an-id"_s, IdB.toLower(), IdA + u" "_s, u"../x"_s}) {
        SCOPED_TRACE(appID.toStdString());
        EXPECT_FALSE(VKAppTracker::updateAppTracker(appID, u"/Apps/A.app"_s));
        EXPECT_FALSE(VKAppTracker::writeRecordQuietly(appID, u"/Apps/A.app"_s));
    }
    EXPECT_EQ(m_notifications, 0);
    EXPECT_TRUE(VKAppTracker::getTracker().isEmpty());
    // A good ID still goes in after the refusals, and it is the only key, so none of the refused
    // calls left a record behind.
    EXPECT_TRUE(VKAppTracker::updateAppTracker(IdA, u"/Apps/A.app"_s));
    EXPECT_EQ(VKAppTracker::getTracker().keys(), QStringList{IdA});
}

TEST_F(RegistryTest, SamePathTwiceGivesTwoRecords)
{
    // addAppTracker() gives out a new ID on each call and does not look for an existing record
    // with the same path. This is why appIDsForPath() returns a list.
    const QString a = VKAppTracker::addAppTracker(u"/Apps/X.app"_s).value(u"appID"_s).toString();
    const QString b = VKAppTracker::addAppTracker(u"/Apps/X.app"_s).value(u"appID"_s).toString();
    EXPECT_NE(a, b);
    EXPECT_EQ(VKAppTracker::getTracker().size(), 2);
}

TEST_F(RegistryTest, AppIDsForPathListEveryRecordOfThatPathInRegistryOrder)
{
    VKAppTracker::setupConfig();
    // Written straight to the file because updateAppTracker() refuses IDs such as "OTHER" and
    // takes the path as text only. IdB is listed first on purpose: QVariantMap sorts by key and
    // "1" comes before "A", so the expected answer is IdA, then IdB.
    const QVariantMap registry{
        {IdB, QVariantMap{{u"appID"_s, IdB}, {u"appPath"_s, u"/Apps/X.app"_s}}},
        {IdA, QVariantMap{{u"appID"_s, IdA}, {u"appPath"_s, u"/Apps/X.app"_s}}},
        {u"NUMBER"_s, QVariantMap{{u"appPath"_s, qint64(7)}}},
        {u"OTHER"_s, QVariantMap{{u"appPath"_s, u"/Apps/Y.app"_s}}},
    };
    ASSERT_TRUE(Plist::writeXml(VKAppTracker::trackerPath(), registry));

    EXPECT_EQ(VKAppTracker::appIDsForPath(u"/Apps/X.app"_s), (QStringList{IdA, IdB}));
    EXPECT_EQ(VKAppTracker::appIDsForPath(u"/Apps/Y.app"_s), QStringList{u"OTHER"_s});
    // A path that is not text matches nothing, not even its own digits.
    EXPECT_TRUE(VKAppTracker::appIDsForPath(u"7"_s).isEmpty());
    EXPECT_TRUE(VKAppTracker::appIDsForPath(u"/Apps/Z.app"_s).isEmpty());
}

TEST_F(RegistryTest, DeleteWithoutAFileCreatesNothing)
{
    // Removal sets up the folder but does not write an empty registry when there was none.
    VKAppTracker::deleteAppFromTracker(IdA);
    EXPECT_TRUE(QDir(VKAppTracker::getAppBundle()).exists());
    EXPECT_FALSE(QFile::exists(VKAppTracker::trackerPath()));
}

QStringList keptRegistries()
{
    // Registries set aside lie next to the live one. The name "tracker.plist" does not match the
    // pattern, so the live file is never counted here.
    return QDir(VKAppTracker::getAppBundle())
        .entryList({u"tracker.damaged-*.plist"_s}, QDir::Files | QDir::Hidden, QDir::Name);
}

TEST_F(RegistryTest, ARegistryThatHoldsNoDictionaryIsKeptAsideAndStartedAfresh)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // The rows are of two kinds: bytes that are no property list, and readable property lists
    // whose top level is not a dictionary of records. Both kinds must take the same path.
    const std::vector<Case> cases = {
        {"no property list", "not a plist"},
        {"an empty file", ""},
        {"a list of records", Plist::toXml(QVariantList{QVariantMap{{u"appPath"_s, u"/Apps/A.app"_s}}})},
        // {"CF$UID": n} reads as a keyed archive's reference, not as a dictionary of records.
        {"an object reference", Plist::toXml(QVariantMap{{u"CF$UID"_s, qint64(3)}})},
        {"a binary text", Plist::toBinary(u"text"_s)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // SetUp() ran once for the whole test, so each round resets the home and the counter
        // itself. Without this the file kept in one round would be counted in the next, giving 2
        // where 1 is expected.
        TestEnvironment::resetHome();
        m_notifications = 0;
        VKAppTracker::setupConfig();
        TestEnvironment::writeFile(VKAppTracker::trackerPath(), test.bytes);
        // Made anew in each round and before the call, so that the count of one log line covers
        // this round's damaged file alone.
        LogCapture log;

        const QVariantMap record = VKAppTracker::addAppTracker(u"/Apps/Mail.app"_s);
        const QString appID = record.value(u"appID"_s).toString();
        // The record handed back must equal the stored one in all its fields, and nothing from the
        // damaged file may turn up beside it.
        EXPECT_EQ(VKAppTracker::getTracker(), (QVariantMap{{appID, record}}));
        EXPECT_EQ(m_notifications, 1);
        const QStringList kept = keptRegistries();
        ASSERT_EQ(kept.size(), 1);
        // The bytes must be the same as before, so the damaged file is kept as it was and not
        // parsed and written again.
        EXPECT_EQ(TestEnvironment::readFile(VKAppTracker::getAppBundle() + QLatin1Char('/') + kept.first()),
                  test.bytes);
        EXPECT_EQ(log.systemLines().filter(u"tracker.plist"_s).size(), 1)
            << "one log line says where it went";

        // The fresh registry is used from now on.
        VKAppTracker::updateAppTracker(IdA, u"/Apps/A.app"_s);
        // One record is added and the generated one removed, leaving IdA. The count of kept files
        // stays at 1, which shows that the fresh file is read as a good registry by both calls.
        VKAppTracker::deleteAppFromTracker(appID);
        EXPECT_EQ(VKAppTracker::getTracker().keys(), QStringList{IdA});
        EXPECT_EQ(keptRegistries().size(), 1);
    }
}

TEST_F(RegistryTest, RemovingFromADamagedRegistryKeepsItAsideAndLeavesNoneBehind)
{
    VKAppTracker::setupConfig();
    TestEnvironment::writeFile(VKAppTracker::trackerPath(), "not a plist");
    // A second damaged file within the same second gets a name of its own.
    VKAppTracker::deleteAppFromTracker(IdA);
    TestEnvironment::writeFile(VKAppTracker::trackerPath(), "again");
    VKAppTracker::deleteAppFromTracker(IdA);

    // There was no record to remove, so no fresh registry is written in place of the one set
    // aside.
    EXPECT_FALSE(QFile::exists(VKAppTracker::trackerPath()));
    QList<QByteArray> contents;
    for (const QString& name : keptRegistries())
        contents << TestEnvironment::readFile(VKAppTracker::getAppBundle() + QLatin1Char('/') + name);
    // The names of the two kept files need not sort in the order of writing, so the contents are
    // sorted before the comparison: "again" comes before "not a plist".
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (QList<QByteArray>{"again", "not a plist"}));
}

TEST_F(RegistryTest, ARegistryThatCannotBeReadIsNeitherMovedNorWrittenAndSaysSo)
{
    // Nothing can be read at the path: no damaged contents to keep, and no record can be written.
    ASSERT_TRUE(QDir().mkpath(VKAppTracker::trackerPath()));
    Error error;
    EXPECT_FALSE(VKAppTracker::writeRecordQuietly(IdA, u"/Apps/A.app"_s, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    EXPECT_TRUE(QFileInfo(VKAppTracker::trackerPath()).isDir());
    EXPECT_TRUE(keptRegistries().isEmpty());

    // With the folder gone the same call succeeds, so the earlier failure came from the path and
    // left nothing behind that blocks later writes.
    ASSERT_TRUE(QDir().rmdir(VKAppTracker::trackerPath()));
    EXPECT_TRUE(VKAppTracker::writeRecordQuietly(IdA, u"/Apps/A.app"_s, &error));
    EXPECT_EQ(m_notifications, 0) << "the quiet writer leaves the notice to its caller";
}

TEST_F(RegistryTest, RegistryInTheBinaryFormIsRewrittenAsXml)
{
    // The application has always read the binary form too; a rewrite keeps its records and
    // writes XML, as every other rewrite does.
    VKAppTracker::setupConfig();
    const QVariantMap before{{IdA, QVariantMap{{u"appID"_s, IdA}, {u"appPath"_s, u"/Apps/A.app"_s}}}};
    ASSERT_TRUE(Plist::writeBinary(VKAppTracker::trackerPath(), before));
    VKAppTracker::updateAppTracker(IdB, u"/Apps/B.app"_s);
    EXPECT_TRUE(TestEnvironment::readFile(VKAppTracker::trackerPath()).startsWith("<?xml"));
    const QVariantMap after = VKAppTracker::getTracker();
    // The old record is compared whole. It has no lastActivity, so the rewrite must not add one to
    // a record that it was not asked to change.
    EXPECT_EQ(after.value(IdA), before.value(IdA));
    EXPECT_EQ(after.value(IdB).toMap().value(u"appPath"_s), u"/Apps/B.app"_s);
}

TEST_F(RegistryTest, SnippetEscapesBlanksOfTheHomeFolder)
{
    // The registry's place follows XDG_DATA_HOME at the time of the call, so the variable is
    // changed only around shellUpdateCode() and put back before the check. The expected text holds
    // "@HOME@" because the temporary home is known only at run time.
    const QByteArray original = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(TestEnvironment::home() + u"/My Data/share"_s));
    const QString snippet = VKAppTracker::shellUpdateCode(IdA);
    const QString expected =
        QString::fromUtf8(TestEnvironment::readFile(TestEnvironment::dataPath(u"registry/snippet.sh"_s)))
            .replace(u"@HOME@"_s, TestEnvironment::home());
    qputenv("XDG_DATA_HOME", original);
    EXPECT_EQ(snippet, expected);
}

TEST_F(RegistryTest, SnippetRefusesAnythingButAnAppID)
{
    // The ID becomes part of shell text, so anything without an ID's exact form yields no snippet
    // at all, rather than a quoted or escaped one.
    EXPECT_TRUE(VKAppTracker::shellUpdateCode(u"x; rm -rf ~"_s).isEmpty());
    EXPECT_TRUE(VKAppTracker::shellUpdateCode(IdB.toLower()).isEmpty());
}

// Runs the snippet under bash with a recording plutil, from inside a bundle whose path has a blank.
TEST_F(RegistryTest, SnippetPassesPathsIntactToPlutil)
{
    const QByteArray original = qgetenv("XDG_DATA_HOME");
    const QString dataHome = TestEnvironment::home() + u"/My Data/share"_s;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    VKAppTracker::updateAppTracker(IdA, u"/old.app"_s);
    const QString snippet = VKAppTracker::shellUpdateCode(IdA);
    // The old value is back before bash starts, so the registry path seen below can only come from
    // the text of the snippet, fixed when it was built.
    qputenv("XDG_DATA_HOME", original);

    const QString bin = TestEnvironment::home() + u"/bin"_s;
    const QString log = TestEnvironment::home() + u"/plutil.log"_s;
    // The script stands in for plutil and writes one line per call with each argument in brackets.
    // A path split at its blank would show as "[/.../My][Data/share/...]" instead of one bracket
    // pair.
    TestEnvironment::writeFile(bin + u"/plutil"_s,
                               "#!/bin/bash\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> "
                               "\"$PLUTIL_LOG\"; echo >> \"$PLUTIL_LOG\"\n");
    // Without the execute bit bash would not run the file as a command.
    QFile::setPermissions(bin + u"/plutil"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The snippet gets no bundle path from the test. It has to work it out from the working
    // directory: from ".../Mail Box.app/Contents/Resources" two levels up to ".../Mail Box.app".
    const QString resources = TestEnvironment::home() + u"/Apps/Mail Box.app/Contents/Resources"_s;
    QDir().mkpath(resources);

    QProcess bash;
    bash.setWorkingDirectory(resources);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PATH"_s, bin + u":/usr/bin:/bin"_s);
    env.insert(u"PLUTIL_LOG"_s, log);
    bash.setProcessEnvironment(env);
    bash.start(u"/bin/bash"_s, {u"-c"_s, snippet});
    ASSERT_TRUE(bash.waitForFinished(10000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();

    const QStringList calls =
        QString::fromUtf8(TestEnvironment::readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fatal, because the lines below index both calls.
    ASSERT_EQ(calls.size(), 2);
    const QString tracker = dataHome + u"/Tessavine/tracker.plist"_s;
    // The value between the two checked ends is the activity itself, which differs from run to
    // run. The second call has no such part and is compared in full.
    EXPECT_TRUE(calls[0].startsWith(u"[-replace][%1.lastActivity][-string]["_s.arg(IdA)));
    EXPECT_TRUE(calls[0].endsWith(u"][%1]"_s.arg(tracker)));
    EXPECT_EQ(calls[1], u"[-replace][%1.appPath][-string][%2][%3]"_s.arg(
                            IdA, TestEnvironment::home() + u"/Apps/Mail Box.app"_s, tracker));
}

} // namespace
