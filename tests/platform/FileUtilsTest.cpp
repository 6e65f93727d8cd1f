#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_source = TestEnvironment::home() + QStringLiteral("/Source.app");
        m_target = TestEnvironment::home() + QStringLiteral("/Copy.app");
    }

    QString m_source;
    QString m_target;
};

TEST_F(FileUtilsTest, CopyItemCopiesATreeWithLinksAndModes)
{
    TestEnvironment::writeFile(m_source + QStringLiteral("/Contents/MacOS/run"), "#!/bin/sh\n");
    QFile::setPermissions(m_source + QStringLiteral("/Contents/MacOS/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TestEnvironment::writeFile(m_source + QStringLiteral("/Contents/Resources/.hidden"), "h");
    ASSERT_TRUE(FileUtils::createSymbolicLink(m_source + QStringLiteral("/Contents/Current"),
                                              QStringLiteral("MacOS")));
    ASSERT_TRUE(FileUtils::createSymbolicLink(m_source + QStringLiteral("/Contents/Dangling"),
                                              QStringLiteral("/nowhere")));

    Error error;
    ASSERT_TRUE(FileUtils::copyItem(m_source, m_target, &error)) << error.localizedDescription.toStdString();
    EXPECT_EQ(TestEnvironment::readFile(m_target + QStringLiteral("/Contents/MacOS/run")),
              QByteArray("#!/bin/sh\n"));
    EXPECT_TRUE(QFileInfo(m_target + QStringLiteral("/Contents/MacOS/run")).isExecutable());
    EXPECT_EQ(TestEnvironment::readFile(m_target + QStringLiteral("/Contents/Resources/.hidden")),
              QByteArray("h"));
    // Links are copied as links, with their own text, never followed.
    EXPECT_EQ(QFileInfo(m_target + QStringLiteral("/Contents/Current")).symLinkTarget(),
              m_target + QStringLiteral("/Contents/MacOS"));
    EXPECT_TRUE(QFileInfo(m_target + QStringLiteral("/Contents/Dangling")).isSymLink());
}

TEST_F(FileUtilsTest, CopyItemRefusesAnExistingDestinationAndAMissingSource)
{
    TestEnvironment::writeFile(m_source + QStringLiteral("/file"), "new");
    TestEnvironment::writeFile(m_target + QStringLiteral("/file"), "old");
    Error error;
    EXPECT_FALSE(FileUtils::copyItem(m_source, m_target, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    EXPECT_EQ(TestEnvironment::readFile(m_target + QStringLiteral("/file")), QByteArray("old"));

    EXPECT_FALSE(FileUtils::copyItem(TestEnvironment::home() + QStringLiteral("/missing"),
                                     TestEnvironment::home() + QStringLiteral("/other"), &error));
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + QStringLiteral("/other")));
}

TEST_F(FileUtilsTest, MoveItemNeverReplacesWhatIsAtTheDestination)
{
    const QString home = TestEnvironment::home();
    const QString destination = home + QStringLiteral("/Slot.app");
    const std::vector<std::pair<const char*, std::function<void()>>> occupants = {
        {"empty folder",
         [&] {
             QDir().mkpath(destination);
         }},
        {"file",
         [&] {
             TestEnvironment::writeFile(destination, "file");
         }},
        {"dangling link",
         [&] {
             FileUtils::createSymbolicLink(destination, home + QStringLiteral("/nowhere"));
         }},
    };
    for (const auto& [name, occupy] : occupants) {
        SCOPED_TRACE(name);
        TestEnvironment::resetHome();
        TestEnvironment::writeFile(m_source + QStringLiteral("/file"), "new");
        occupy();
        Error error;
        EXPECT_FALSE(FileUtils::moveItem(m_source, destination, &error));
        EXPECT_FALSE(error.localizedDescription.isEmpty());
        EXPECT_EQ(TestEnvironment::readFile(m_source + QStringLiteral("/file")), QByteArray("new"));
    }

    TestEnvironment::resetHome();
    TestEnvironment::writeFile(m_source + QStringLiteral("/file"), "new");
    EXPECT_TRUE(FileUtils::moveItem(m_source, destination));
    EXPECT_EQ(TestEnvironment::readFile(destination + QStringLiteral("/file")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(m_source));
}

TEST_F(FileUtilsTest, RemoveItemRemovesLinksNotTheirTargets)
{
    const QString home = TestEnvironment::home();
    TestEnvironment::writeFile(home + QStringLiteral("/Outside/keep"), "keep");
    TestEnvironment::writeFile(m_source + QStringLiteral("/Contents/file"), "x");
    ASSERT_TRUE(FileUtils::createSymbolicLink(m_source + QStringLiteral("/Contents/Outside"),
                                              home + QStringLiteral("/Outside")));
    ASSERT_TRUE(
        FileUtils::createSymbolicLink(home + QStringLiteral("/Link.app"), home + QStringLiteral("/Outside")));

    EXPECT_TRUE(FileUtils::removeItem(home + QStringLiteral("/Link.app")));
    EXPECT_TRUE(FileUtils::removeItem(m_source));
    EXPECT_FALSE(QFileInfo(home + QStringLiteral("/Link.app")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(m_source));
    EXPECT_EQ(TestEnvironment::readFile(home + QStringLiteral("/Outside/keep")), QByteArray("keep"));

    Error error;
    EXPECT_FALSE(FileUtils::removeItem(m_source, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
}

TEST_F(FileUtilsTest, ReplaceSymbolicLinkSwapsWhatIsThereAndLeavesNothingBeside)
{
    const QString folder = TestEnvironment::home() + QStringLiteral("/Links");
    const QString link = folder + QStringLiteral("/tool");
    TestEnvironment::writeFile(link, "a file in the way");

    ASSERT_TRUE(FileUtils::replaceSymbolicLink(link, QStringLiteral("../first")));
    EXPECT_EQ(QFile::symLinkTarget(link), TestEnvironment::home() + QStringLiteral("/first"));
    ASSERT_TRUE(FileUtils::replaceSymbolicLink(link, QStringLiteral("../second")));
    EXPECT_EQ(QFile::symLinkTarget(link), TestEnvironment::home() + QStringLiteral("/second"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("tool")});

    Error error;
    EXPECT_FALSE(FileUtils::replaceSymbolicLink(TestEnvironment::home() + QStringLiteral("/Missing/tool"),
                                                QStringLiteral("x"), &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
}

TEST_F(FileUtilsTest, ReadCappedReadsOnlyWholeFilesWithinTheCap)
{
    const QString small = TestEnvironment::home() + QStringLiteral("/small");
    TestEnvironment::writeFile(small, "12345");
    struct Case
    {
        const char* name;
        QString path;
        qint64 cap;
        bool ok;
    };
    const Case cases[] = {
        {"within the cap", small, 5, true},
        {"one byte over the cap", small, 4, false},
        {"missing", TestEnvironment::home() + QStringLiteral("/missing"), 5, false},
        // Opens, then every read fails: the start of a file must never pass for all of it.
        {"read fails", QStringLiteral("/proc/self/mem"), 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = !c.ok;
        Error error;
        const QByteArray bytes = FileUtils::readCapped(c.path, c.cap, &ok, &error);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(bytes, c.ok ? QByteArray("12345") : QByteArray());
        EXPECT_EQ(error.localizedDescription.isEmpty(), c.ok);
    }
}

} // namespace
