#include "TestEnvironment.h"

#include "platform/core/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_source = TestEnvironment::home() + u"/Source.app"_s;
        m_target = TestEnvironment::home() + u"/Copy.app"_s;
    }

    QString m_source;
    QString m_target;
};

TEST_F(FileUtilsTest, CopyItemCopiesATreeWithLinksAndModes)
{
    TestEnvironment::writeFile(m_source + u"/Contents/MacOS/run"_s, "#!/bin/sh\n");
    QFile::setPermissions(m_source + u"/Contents/MacOS/run"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TestEnvironment::writeFile(m_source + u"/Contents/Resources/.hidden"_s, "h");
    ASSERT_TRUE(FileUtils::createSymbolicLink(m_source + u"/Contents/Current"_s, u"MacOS"_s));
    ASSERT_TRUE(FileUtils::createSymbolicLink(m_source + u"/Contents/Dangling"_s, u"/nowhere"_s));

    Error error;
    ASSERT_TRUE(FileUtils::copyItem(m_source, m_target, &error)) << error.localizedDescription.toStdString();
    EXPECT_EQ(TestEnvironment::readFile(m_target + u"/Contents/MacOS/run"_s), QByteArray("#!/bin/sh\n"));
    EXPECT_TRUE(QFileInfo(m_target + u"/Contents/MacOS/run"_s).isExecutable());
    EXPECT_EQ(TestEnvironment::readFile(m_target + u"/Contents/Resources/.hidden"_s), QByteArray("h"));
    // Links are copied as links, with their own text, never followed.
    EXPECT_EQ(QFileInfo(m_target + u"/Contents/Current"_s).symLinkTarget(), m_target + u"/Contents/MacOS"_s);
    EXPECT_TRUE(QFileInfo(m_target + u"/Contents/Dangling"_s).isSymLink());
}

TEST_F(FileUtilsTest, CopyItemRefusesAnExistingDestinationAndAMissingSource)
{
    TestEnvironment::writeFile(m_source + u"/file"_s, "new");
    TestEnvironment::writeFile(m_target + u"/file"_s, "old");
    Error error;
    EXPECT_FALSE(FileUtils::copyItem(m_source, m_target, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    EXPECT_EQ(TestEnvironment::readFile(m_target + u"/file"_s), QByteArray("old"));

    EXPECT_FALSE(FileUtils::copyItem(TestEnvironment::home() + u"/missing"_s,
                                     TestEnvironment::home() + u"/other"_s, &error));
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + u"/other"_s));
}

TEST_F(FileUtilsTest, MoveItemNeverReplacesWhatIsAtTheDestination)
{
    const QString home = TestEnvironment::home();
    const QString destination = home + u"/Slot.app"_s;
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
             FileUtils::createSymbolicLink(destination, home + u"/nowhere"_s);
         }},
    };
    for (const auto& [name, occupy] : occupants) {
        SCOPED_TRACE(name);
        TestEnvironment::resetHome();
        TestEnvironment::writeFile(m_source + u"/file"_s, "new");
        occupy();
        Error error;
        EXPECT_FALSE(FileUtils::moveItem(m_source, destination, &error));
        EXPECT_FALSE(error.localizedDescription.isEmpty());
        EXPECT_EQ(TestEnvironment::readFile(m_source + u"/file"_s), QByteArray("new"));
    }

    TestEnvironment::resetHome();
    TestEnvironment::writeFile(m_source + u"/file"_s, "new");
    EXPECT_TRUE(FileUtils::moveItem(m_source, destination));
    EXPECT_EQ(TestEnvironment::readFile(destination + u"/file"_s), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(m_source));
}

TEST_F(FileUtilsTest, RemoveItemRemovesLinksNotTheirTargets)
{
    const QString home = TestEnvironment::home();
    TestEnvironment::writeFile(home + u"/Outside/keep"_s, "keep");
    TestEnvironment::writeFile(m_source + u"/Contents/file"_s, "x");
    ASSERT_TRUE(FileUtils::createSymbolicLink(m_source + u"/Contents/Outside"_s, home + u"/Outside"_s));
    ASSERT_TRUE(FileUtils::createSymbolicLink(home + u"/Link.app"_s, home + u"/Outside"_s));

    EXPECT_TRUE(FileUtils::removeItem(home + u"/Link.app"_s));
    EXPECT_TRUE(FileUtils::removeItem(m_source));
    EXPECT_FALSE(QFileInfo(home + u"/Link.app"_s).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(m_source));
    EXPECT_EQ(TestEnvironment::readFile(home + u"/Outside/keep"_s), QByteArray("keep"));

    Error error;
    EXPECT_FALSE(FileUtils::removeItem(m_source, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
}

TEST_F(FileUtilsTest, ReplaceSymbolicLinkSwapsWhatIsThereAndLeavesNothingBeside)
{
    const QString folder = TestEnvironment::home() + u"/Links"_s;
    const QString link = folder + u"/tool"_s;
    TestEnvironment::writeFile(link, "a file in the way");

    ASSERT_TRUE(FileUtils::replaceSymbolicLink(link, u"../first"_s));
    EXPECT_EQ(QFile::symLinkTarget(link), TestEnvironment::home() + u"/first"_s);
    ASSERT_TRUE(FileUtils::replaceSymbolicLink(link, u"../second"_s));
    EXPECT_EQ(QFile::symLinkTarget(link), TestEnvironment::home() + u"/second"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{u"tool"_s});

    Error error;
    EXPECT_FALSE(
        FileUtils::replaceSymbolicLink(TestEnvironment::home() + u"/Missing/tool"_s, u"x"_s, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
}

TEST_F(FileUtilsTest, ReadCappedReadsOnlyWholeFilesWithinTheCap)
{
    const QString small = TestEnvironment::home() + u"/small"_s;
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
        {"missing", TestEnvironment::home() + u"/missing"_s, 5, false},
        // Opens, then every read fails: the start of a file must never pass for all of it.
        {"read fails", u"/proc/self/mem"_s, 5, false},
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

    // A file that tells no size is still read whole.
    QFile commandLine(u"/proc/self/cmdline"_s);
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    const QByteArray expected = commandLine.readAll();
    bool ok = false;
    EXPECT_EQ(FileUtils::readCapped(commandLine.fileName(), 1024 * 1024, &ok), expected);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(expected.isEmpty());
}

} // namespace
