#include "TestEnvironment.h"

#include "engine/VKAppTracker.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Plist.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString IdA = QStringLiteral("11111111-2222-3333-4444-555555555555");
const QString IdB = QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        NotificationCenter::defaultCenter().addObserver(VKAppTracker::UpdateNotification, &m_observer,
                                                        [this](const Notification&) { ++m_notifications; });
    }

    /// The registry file with every lastActivity value replaced, for comparing with golden files.
    static std::string normalisedRegistry()
    {
        QString text = QString::fromUtf8(TestEnvironment::readFile(VKAppTracker::trackerPath()));
        static const QRegularExpression activity(
            QStringLiteral("(<key>lastActivity</key>\\s*<string>)[^<]*(</string>)"));
        text.replace(activity, QStringLiteral("\\1LAST\\2"));
        return text.toStdString();
    }

    static std::string golden(const QString& name)
    {
        return TestEnvironment::readFile(TestEnvironment::dataPath(QStringLiteral("registry/") + name))
            .toStdString();
    }

    QObject m_observer;
    int m_notifications = 0;
};

TEST_F(RegistryTest, FirstRegistrationCreatesFolderAndRecord)
{
    EXPECT_FALSE(QDir(VKAppTracker::getAppBundle()).exists());
    const QVariantMap record = VKAppTracker::addAppTracker(QStringLiteral("/Apps/Mail.app"));

    const QString appID = record.value(QStringLiteral("appID")).toString();
    EXPECT_TRUE(VKAppTracker::isValidAppID(appID));
    const QVariantMap registry = VKAppTracker::getTracker();
    ASSERT_EQ(registry.size(), 1);
    const QVariantMap stored = registry.value(appID).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("appID")).toString(), appID);
    EXPECT_EQ(stored.value(QStringLiteral("appPath")).toString(), QStringLiteral("/Apps/Mail.app"));
    for (const QVariant& value : stored)
        EXPECT_EQ(value.metaType().id(), QMetaType::QString);
    EXPECT_EQ(m_notifications, 1);
}

TEST_F(RegistryTest, AddRewriteAndDeleteGiveTheExpectedFile)
{
    VKAppTracker::updateAppTracker(IdB, QStringLiteral("/Apps/Mail Box.app"));
    VKAppTracker::updateAppTracker(IdA, QStringLiteral("/Apps/Old.app"));
    VKAppTracker::updateAppTracker(IdA, QStringLiteral("/Apps/Renamed.app"));
    EXPECT_EQ(m_notifications, 3);
    EXPECT_EQ(normalisedRegistry(), golden(QStringLiteral("two-records.plist")));

    VKAppTracker::deleteAppFromTracker(IdA);
    VKAppTracker::deleteAppFromTracker(QStringLiteral("unknown"));
    EXPECT_EQ(m_notifications, 3) << "removal posts nothing";
    EXPECT_EQ(normalisedRegistry(), golden(QStringLiteral("one-record.plist")));
}

TEST_F(RegistryTest, SamePathTwiceGivesTwoRecords)
{
    const QString a =
        VKAppTracker::addAppTracker(QStringLiteral("/Apps/X.app")).value(QStringLiteral("appID")).toString();
    const QString b =
        VKAppTracker::addAppTracker(QStringLiteral("/Apps/X.app")).value(QStringLiteral("appID")).toString();
    EXPECT_NE(a, b);
    EXPECT_EQ(VKAppTracker::getTracker().size(), 2);
}

TEST_F(RegistryTest, AppIDsForPathListEveryRecordOfThatPathInRegistryOrder)
{
    VKAppTracker::setupConfig();
    const QVariantMap registry{
        {IdB, QVariantMap{{QStringLiteral("appID"), IdB},
                          {QStringLiteral("appPath"), QStringLiteral("/Apps/X.app")}}},
        {IdA, QVariantMap{{QStringLiteral("appID"), IdA},
                          {QStringLiteral("appPath"), QStringLiteral("/Apps/X.app")}}},
        {QStringLiteral("NUMBER"), QVariantMap{{QStringLiteral("appPath"), qint64(7)}}},
        {QStringLiteral("OTHER"), QVariantMap{{QStringLiteral("appPath"), QStringLiteral("/Apps/Y.app")}}},
    };
    ASSERT_TRUE(Plist::writeXml(VKAppTracker::trackerPath(), registry));

    EXPECT_EQ(VKAppTracker::appIDsForPath(QStringLiteral("/Apps/X.app")), (QStringList{IdA, IdB}));
    EXPECT_EQ(VKAppTracker::appIDsForPath(QStringLiteral("/Apps/Y.app")),
              QStringList{QStringLiteral("OTHER")});
    // A path that is not text matches nothing, not even its own digits.
    EXPECT_TRUE(VKAppTracker::appIDsForPath(QStringLiteral("7")).isEmpty());
    EXPECT_TRUE(VKAppTracker::appIDsForPath(QStringLiteral("/Apps/Z.app")).isEmpty());
}

TEST_F(RegistryTest, DeleteWithoutAFileCreatesNothing)
{
    VKAppTracker::deleteAppFromTracker(IdA);
    EXPECT_TRUE(QDir(VKAppTracker::getAppBundle()).exists());
    EXPECT_FALSE(QFile::exists(VKAppTracker::trackerPath()));
}

TEST_F(RegistryTest, UnreadableRegistryIsLeftUntouched)
{
    VKAppTracker::setupConfig();
    TestEnvironment::writeFile(VKAppTracker::trackerPath(), "not a plist");
    const QVariantMap record = VKAppTracker::addAppTracker(QStringLiteral("/Apps/Mail.app"));
    EXPECT_TRUE(VKAppTracker::isValidAppID(record.value(QStringLiteral("appID")).toString()));
    EXPECT_EQ(m_notifications, 1);
    VKAppTracker::deleteAppFromTracker(IdA);
    EXPECT_EQ(TestEnvironment::readFile(VKAppTracker::trackerPath()), QByteArray("not a plist"));
    EXPECT_TRUE(VKAppTracker::getTracker().isEmpty());
}

TEST_F(RegistryTest, SnippetEscapesBlanksOfTheHomeFolder)
{
    const QByteArray original = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(TestEnvironment::home() + QStringLiteral("/My Data/share")));
    const QString snippet = VKAppTracker::shellUpdateCode(IdA);
    const QString expected =
        QString::fromUtf8(
            TestEnvironment::readFile(TestEnvironment::dataPath(QStringLiteral("registry/snippet.sh"))))
            .replace(QStringLiteral("@HOME@"), TestEnvironment::home());
    qputenv("XDG_DATA_HOME", original);
    EXPECT_EQ(snippet, expected);
}

TEST_F(RegistryTest, SnippetRefusesAnythingButAnAppID)
{
    EXPECT_TRUE(VKAppTracker::shellUpdateCode(QStringLiteral("x; rm -rf ~")).isEmpty());
    EXPECT_TRUE(VKAppTracker::shellUpdateCode(IdB.toLower()).isEmpty());
}

// Runs the snippet under bash with a recording plutil, from inside a bundle whose path has a blank.
TEST_F(RegistryTest, SnippetPassesPathsIntactToPlutil)
{
    const QByteArray original = qgetenv("XDG_DATA_HOME");
    const QString dataHome = TestEnvironment::home() + QStringLiteral("/My Data/share");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    VKAppTracker::updateAppTracker(IdA, QStringLiteral("/old.app"));
    const QString snippet = VKAppTracker::shellUpdateCode(IdA);
    qputenv("XDG_DATA_HOME", original);

    const QString bin = TestEnvironment::home() + QStringLiteral("/bin");
    const QString log = TestEnvironment::home() + QStringLiteral("/plutil.log");
    TestEnvironment::writeFile(bin + QStringLiteral("/plutil"),
                               "#!/bin/bash\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> "
                               "\"$PLUTIL_LOG\"; echo >> \"$PLUTIL_LOG\"\n");
    QFile::setPermissions(bin + QStringLiteral("/plutil"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString resources =
        TestEnvironment::home() + QStringLiteral("/Apps/Mail Box.app/Contents/Resources");
    QDir().mkpath(resources);

    QProcess bash;
    bash.setWorkingDirectory(resources);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("PLUTIL_LOG"), log);
    bash.setProcessEnvironment(env);
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), snippet});
    ASSERT_TRUE(bash.waitForFinished(10000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();

    const QStringList calls =
        QString::fromUtf8(TestEnvironment::readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(calls.size(), 2);
    const QString tracker = dataHome + QStringLiteral("/Tessavine/tracker.plist");
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("[-replace][%1.lastActivity][-string][").arg(IdA)));
    EXPECT_TRUE(calls[0].endsWith(QStringLiteral("][%1]").arg(tracker)));
    EXPECT_EQ(calls[1],
              QStringLiteral("[-replace][%1.appPath][-string][%2][%3]")
                  .arg(IdA, TestEnvironment::home() + QStringLiteral("/Apps/Mail Box.app"), tracker));
}

} // namespace
