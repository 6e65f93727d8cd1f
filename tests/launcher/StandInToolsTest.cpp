#include "TestEnvironment.h"

#include "Launcher.h"
#include "OsascriptTool.h"
#include "SedTool.h"
#include "StandInTools.h"

#include "platform/core/Plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString launcherBinary()
{
    return TestEnvironment::buildBundlePath() +
           QStringLiteral("/Contents/Resources/Launcher.app/Contents/MacOS/Launcher");
}

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class StandInToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_tools = TestEnvironment::home() + QStringLiteral("/A.app/Contents/Resources/LauncherTools");
        ASSERT_TRUE(StandInTools::ensureToolFolder(m_tools, launcherBinary()));
    }

    QString tool(const QString& name) const { return m_tools + QLatin1Char('/') + name; }

    ToolRun run(const QString& name, const QStringList& arguments) const
    {
        QProcess process;
        process.start(tool(name), arguments);
        process.closeWriteChannel();
        process.waitForFinished(30000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QString m_tools;
};

// Waits for a file that a detached process writes; never longer than the deadline.
QByteArray waitForFile(const QString& path)
{
    TestEnvironment::processEventsUntil([&] { return QFileInfo::exists(path); }, 20000);
    return TestEnvironment::readFile(path);
}

TEST_F(StandInToolsTest, ToolFolderLinksEveryToolAndRepairsWrongLinks)
{
    for (const QString& name : StandInTools::names())
        EXPECT_EQ(QFileInfo(tool(name)).symLinkTarget(), launcherBinary()) << name.toStdString();
    QFile::remove(tool(QStringLiteral("sed")));
    QFile::link(QStringLiteral("/bin/false"), tool(QStringLiteral("sed")));
    ASSERT_TRUE(StandInTools::ensureToolFolder(m_tools, launcherBinary()));
    EXPECT_EQ(QFileInfo(tool(QStringLiteral("sed"))).symLinkTarget(), launcherBinary());
}

TEST_F(StandInToolsTest, PlutilReplaceKeepsEveryRecordUnderConcurrentWriters)
{
    const QString file = TestEnvironment::home() + QStringLiteral("/tracker.plist");
    QVariantMap registry;
    const int apps = 12;
    for (int i = 0; i < apps; ++i)
        registry.insert(QStringLiteral("APP%1").arg(i),
                        QVariantMap{{QStringLiteral("appPath"), QStringLiteral("/old")},
                                    {QStringLiteral("lastActivity"), QStringLiteral("old")}});
    ASSERT_TRUE(Plist::writeXml(file, registry));

    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < apps; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(tool(QStringLiteral("plutil")),
                       {QStringLiteral("-replace"), QStringLiteral("APP%1.lastActivity").arg(i),
                        QStringLiteral("-string"), QStringLiteral("new %1").arg(i), file});
        writers.push_back(std::move(process));
    }
    for (auto& process : writers) {
        ASSERT_TRUE(process->waitForFinished(30000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }

    const QVariantMap after = Plist::readDictionary(file);
    ASSERT_EQ(after.size(), apps);
    for (int i = 0; i < apps; ++i) {
        const QVariantMap record = after.value(QStringLiteral("APP%1").arg(i)).toMap();
        EXPECT_EQ(record.value(QStringLiteral("lastActivity")).toString(), QStringLiteral("new %1").arg(i));
        EXPECT_EQ(record.value(QStringLiteral("appPath")).toString(), QStringLiteral("/old"));
    }
}

TEST_F(StandInToolsTest, PlutilRefusesMissingRecordsAndExtractsValues)
{
    const QString file = TestEnvironment::home() + QStringLiteral("/t.plist");
    ASSERT_TRUE(Plist::writeXml(
        file, QVariantMap{{QStringLiteral("A"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}}));
    const QByteArray before = TestEnvironment::readFile(file);

    const ToolRun missing =
        run(QStringLiteral("plutil"), {QStringLiteral("-replace"), QStringLiteral("B.k"),
                                       QStringLiteral("-string"), QStringLiteral("x"), file});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(TestEnvironment::readFile(file), before);
    EXPECT_EQ(run(QStringLiteral("plutil"),
                  {QStringLiteral("-replace"), QStringLiteral("A.k"), QStringLiteral("-string"),
                   QStringLiteral("x"), TestEnvironment::home() + QStringLiteral("/none.plist")})
                  .exitCode,
              1);
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + QStringLiteral("/none.plist")));

    const ToolRun extracted = run(QStringLiteral("plutil"),
                                  {QStringLiteral("-extract"), QStringLiteral("A.k"), QStringLiteral("xml1"),
                                   QStringLiteral("-o"), QStringLiteral("-"), file});
    EXPECT_EQ(extracted.exitCode, 0);
    EXPECT_EQ(Plist::fromBytes(extracted.out).toString(), QStringLiteral("v"));
    EXPECT_EQ(run(QStringLiteral("plutil"),
                  {QStringLiteral("-extract"), QStringLiteral("A.z"), QStringLiteral("xml1"),
                   QStringLiteral("-o"), QStringLiteral("-"), file})
                  .exitCode,
              1);
    EXPECT_EQ(
        run(QStringLiteral("plutil"), {QStringLiteral("-convert"), QStringLiteral("xml1"), file}).exitCode,
        1);
}

TEST_F(StandInToolsTest, DefaultsReadsAPlistFileWithOrWithoutItsExtension)
{
    const QString file = TestEnvironment::home() + QStringLiteral("/B.app/Contents/Info.plist");
    TestEnvironment::writeFile(file, {});
    ASSERT_TRUE(Plist::writeXml(
        file, QVariantMap{{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("131.1.92.0")},
                          {QStringLiteral("N"), qint64(7)},
                          {QStringLiteral("F"), true}}));
    EXPECT_EQ(run(QStringLiteral("defaults"),
                  {QStringLiteral("read"), file, QStringLiteral("CFBundleShortVersionString")})
                  .out,
              QByteArray("131.1.92.0\n"));
    QString withoutExtension = file;
    withoutExtension.chop(6);
    EXPECT_EQ(
        run(QStringLiteral("defaults"), {QStringLiteral("read"), withoutExtension, QStringLiteral("N")}).out,
        QByteArray("7\n"));
    EXPECT_EQ(run(QStringLiteral("defaults"), {QStringLiteral("read"), file, QStringLiteral("F")}).out,
              QByteArray("1\n"));
    const ToolRun missing =
        run(QStringLiteral("defaults"), {QStringLiteral("read"), file, QStringLiteral("Nope")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST_F(StandInToolsTest, SedAcceptsTheBsdInPlaceForm)
{
    const QString file = TestEnvironment::home() + QStringLiteral("/m.json");
    TestEnvironment::writeFile(file, "{\n  \"path\": \"/old\",\n  \"x\": 1\n}\n");
    const ToolRun edited =
        run(QStringLiteral("sed"),
            {QStringLiteral("-i"), QString(), QStringLiteral("s#.*\"path\":.*#\"path\": \"/new\",#g"), file});
    EXPECT_EQ(edited.exitCode, 0) << edited.err.toStdString();
    EXPECT_EQ(TestEnvironment::readFile(file), QByteArray("{\n\"path\": \"/new\",\n  \"x\": 1\n}\n"));
    EXPECT_EQ(QDir(TestEnvironment::home()).entryList(QDir::Files).size(), 1);

    const QList<std::pair<QStringList, QStringList>> cases{
        {{"-i", "", "s/a/b/", "f"}, {"-i", "s/a/b/", "f"}},
        {{"-i", "s/a/b/", "f"}, {"-i", "s/a/b/", "f"}},
        {{"-i", "-e", "s/a/b/", "f"}, {"-i", "-e", "s/a/b/", "f"}},
        {{"-n", "-e", "p", "f"}, {"-n", "-e", "p", "f"}},
        {{"--", "-i", "f"}, {"--", "-i", "f"}},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SedTool::translatedArguments(input), expected) << input.join(' ').toStdString();
}

TEST_F(StandInToolsTest, StandInsNeverCallAnotherAppsStandIns)
{
    // An app opened from another app's engine inherits that app's tool folder.
    const QString otherBinary = TestEnvironment::home() + QStringLiteral("/B.app/Contents/MacOS/B");
    QDir().mkpath(QFileInfo(otherBinary).absolutePath());
    ASSERT_TRUE(QFile::copy(launcherBinary(), otherBinary));
    const QString otherTools =
        TestEnvironment::home() + QStringLiteral("/B.app/Contents/Resources/LauncherTools");
    ASSERT_TRUE(StandInTools::ensureToolFolder(otherTools, otherBinary));

    EXPECT_EQ(Launcher::searchPath(m_tools, otherTools + QStringLiteral(":/usr/bin:/bin")),
              m_tools + QStringLiteral(":/usr/bin:/bin"));
    EXPECT_EQ(Launcher::searchPath(m_tools, otherTools + QStringLiteral("/:/usr/bin")),
              m_tools + QStringLiteral(":/usr/bin"));
    EXPECT_EQ(Launcher::searchPath(m_tools, QString()), m_tools + QStringLiteral(":/usr/bin:/bin"));

    const QString file = TestEnvironment::home() + QStringLiteral("/f.txt");
    TestEnvironment::writeFile(file, "a\n");
    QProcess sed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), m_tools + QLatin1Char(':') + otherTools + QLatin1Char(':') +
                                                   environment.value(QStringLiteral("PATH")));
    sed.setProcessEnvironment(environment);
    sed.start(tool(QStringLiteral("sed")), {QStringLiteral("-i"), QString(), QStringLiteral("s/a/b/"), file});
    ASSERT_TRUE(sed.waitForFinished(30000));
    EXPECT_EQ(sed.exitCode(), 0);
    EXPECT_EQ(TestEnvironment::readFile(file), QByteArray("b\n"));
}

TEST_F(StandInToolsTest, OpenStartsTheProgramDetachedWithItsFullPath)
{
    const QString record = TestEnvironment::home() + QStringLiteral("/record");
    const QString program = TestEnvironment::home() + QStringLiteral("/H.app/Contents/MacOS/H");
    TestEnvironment::writeFile(
        program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(run(QStringLiteral("open"), {QStringLiteral("-n"), QStringLiteral("-a"), program,
                                           QStringLiteral("--args"), record, QStringLiteral("two words")})
                  .exitCode,
              0);
    EXPECT_EQ(waitForFile(record),
              (program + QLatin1Char('\n') + record + QStringLiteral("\ntwo words\n")).toUtf8());

    // A bundle folder opens its executable.
    const QString second = record + QStringLiteral("2");
    EXPECT_EQ(
        run(QStringLiteral("open"), {QStringLiteral("-a"), TestEnvironment::home() + QStringLiteral("/H.app"),
                                     QStringLiteral("--args"), second})
            .exitCode,
        0);
    EXPECT_EQ(waitForFile(second), (program + QLatin1Char('\n') + second + QLatin1Char('\n')).toUtf8());

    EXPECT_EQ(run(QStringLiteral("open"),
                  {QStringLiteral("-a"), TestEnvironment::home() + QStringLiteral("/missing")})
                  .exitCode,
              1);
    EXPECT_EQ(run(QStringLiteral("open"), {QStringLiteral("javascript:alert(1)")}).exitCode, 1);
}

TEST_F(StandInToolsTest, OsascriptFindsTheProcessAndAlwaysSucceeds)
{
    const QString line = QStringLiteral("set frontmost of the first process whose unix id is %1 to true");
    EXPECT_EQ(OsascriptTool::processIdIn({QStringLiteral("-e"), line.arg(QStringLiteral("4242\n4343"))}),
              4242);
    EXPECT_EQ(OsascriptTool::processIdIn({QStringLiteral("-e"), line.arg(QString())}), 0);
    EXPECT_EQ(run(QStringLiteral("osascript"),
                  {QStringLiteral("-e"), QStringLiteral("tell application \"System Events\""),
                   QStringLiteral("-e"), line.arg(QCoreApplication::applicationPid())})
                  .exitCode,
              0);
}

TEST_F(StandInToolsTest, LauncherPassesOnlyWebAndFileLinksEncoded)
{
    const QList<std::pair<QString, QByteArray>> cases{
        {QStringLiteral("https://example.com/a?b=c&d=e#f"), "https://example.com/a?b=c&d=e#f"},
        {QStringLiteral("HTTP://Example.com/a b\"c`d\\e"), "http://example.com/a%20b%22c%60d%5Ce"},
        {QStringLiteral("file:///home/u/My Page.html"), "file:///home/u/My%20Page.html"},
        {QStringLiteral("https://example.com/\n$(touch x)"), "https://example.com/%0A$(touch%20x)"},
        {QStringLiteral("-–app=https://evil.example/"), ""},
        {QStringLiteral("--renderer-cmd-prefix=/bin/sh"), ""},
        {QStringLiteral("javascript:alert(1)"), ""},
        {QStringLiteral("ftp://example.com/"), ""},
        {QStringLiteral("https:///nohost"), ""},
        {QStringLiteral("mail box"), ""},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(Launcher::acceptedLink(link), expected) << link.toStdString();
}

} // namespace
