/*
 * Runs file copies, moves, removals, links and capped reads on real files under a test home that
 * is reset before each test, and checks both what a call returns and what it leaves on disk.
 * Refusals matter as much as successes: an occupied destination must keep its contents and a
 * failed call must say why. The later tests cover the hidden names under which an item is built or
 * taken away beside its final place: how long they may grow, how messages are turned back to the
 * final path, and how the remains of ended processes are told from live work.
 */
#include "TestEnvironment.h"

#include "platform/core/BuiltBeside.h"
#include "platform/core/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Holds only two paths. Neither item exists after SetUp, so a test that needs an occupied target
// or a source must create it, and a test may treat anything found at m_target as the work of the
// call it makes.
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
    // The owner's execute bit is what the copy is later checked for; without it the mode check on
    // the target would prove nothing.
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
    // Both trees hold the same relative name, so a copy that merged into the existing folder would
    // turn "old" into "new" and be caught below.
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

TEST_F(FileUtilsTest, CopiedFilesKeepTheirBitsAndAFailedCopyLeavesNoPart)
{
    // Each case strains a different part of the copy: 3 * 1024 * 1024 + 7 is 3145735 bytes, which
    // is no multiple of an even block size; the second mode has no write bit, yet the target must
    // be filled; and the last file has no bytes at all, but must still appear with its mode.
    const QList<std::pair<QFileDevice::Permissions, QByteArray>> cases{
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner, QByteArray(3 * 1024 * 1024 + 7, 'a')},
        {QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
             QFileDevice::ReadOther | QFileDevice::ExeOther,
         QByteArray("#!/bin/sh\n")},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner, QByteArray()},
    };
    int index = 0;
    for (const auto& [permissions, bytes] : cases) {
        const QString source = m_source + u"/file-"_s + QString::number(index);
        // The index advances only after the source name has used it, so file-0 is copied to
        // Copy.app-0. The plain m_target path stays free for the failing copy at the end.
        const QString target = m_target + u"-"_s + QString::number(index++);
        TestEnvironment::writeFile(source, bytes);
        QFile::setPermissions(source, permissions);
        ASSERT_TRUE(FileUtils::copyItem(source, target));
        EXPECT_EQ(TestEnvironment::readFile(target), bytes);
        // The mask keeps the owner, group and other digits and drops the user digit, which Qt
        // fills in for whoever runs the test. A file made with ReadOwner and WriteOwner (0x6000)
        // reads back as 0x6600 for its owner; both sides become 0x6000 after masking.
        EXPECT_EQ(QFileInfo(target).permissions() & 0x7077, permissions & 0x7077) << index;
    }
    // A source that cannot be read leaves nothing at the destination.
    TestEnvironment::writeFile(m_source + u"/unreadable"_s, "x");
    QFile::setPermissions(m_source + u"/unreadable"_s, QFileDevice::WriteOwner);
    // Mode bits do not stop a privileged user such as root. The copy would then succeed, so the
    // rest of the test applies only if a plain open is refused.
    if (QFile(m_source + u"/unreadable"_s).open(QIODevice::ReadOnly))
        return; // running as a user who reads everything
    Error error;
    EXPECT_FALSE(FileUtils::copyItem(m_source + u"/unreadable"_s, m_target, &error));
    EXPECT_FALSE(FileUtils::itemExists(m_target));
}

TEST_F(FileUtilsTest, UnsyncedWritesCoverOnlyTheirFolderAndKeepWritesWhole)
{
    const QString bundle = TestEnvironment::home() + u"/New.app"_s;
    QDir().mkpath(bundle + u"/Contents"_s);
    {
        // Coverage lasts as long as this object, which is why the checks sit in their own block:
        // the same question is asked again after the block ends and must get the opposite answer.
        const FileUtils::UnsyncedWrites unsynced(bundle);
        EXPECT_TRUE(FileUtils::UnsyncedWrites::covers(bundle));
        EXPECT_TRUE(FileUtils::UnsyncedWrites::covers(bundle + u"/Contents/Info.plist"_s));
        // "New.app2" begins with the same characters as "New.app". Coverage therefore has to be
        // decided at a folder boundary, not by a bare text prefix.
        EXPECT_FALSE(FileUtils::UnsyncedWrites::covers(bundle + u"2/Contents/Info.plist"_s));
        EXPECT_FALSE(FileUtils::UnsyncedWrites::covers(TestEnvironment::home() + u"/tracker.plist"_s));

        // Written whole, with the bits asked for, and a replaced file keeps its own.
        const QString script = bundle + u"/Contents/script"_s;
        ASSERT_TRUE(FileUtils::writeAtomically(script, "one", nullptr,
                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
        // No permissions are passed this time, so the execute bit checked below can only have been
        // carried over from the file being replaced.
        ASSERT_TRUE(FileUtils::writeAtomically(script, "two"));
        EXPECT_EQ(TestEnvironment::readFile(script), QByteArray("two"));
        EXPECT_TRUE(QFileInfo(script).isExecutable());
        // Hidden files are listed too, so that a temporary file left behind by either write would
        // show up next to the script.
        EXPECT_EQ(QDir(bundle + u"/Contents"_s).entryList(QDir::Files | QDir::Hidden),
                  QStringList{u"script"_s});

        // Another thread's writes are not covered.
        bool coveredElsewhere = true;
        // The flag starts as true, so only the thread's own answer can make it false, and the join
        // makes that answer visible before it is read. The guard is still alive here, which shows
        // that coverage belongs to the thread that created it.
        std::thread([&] { coveredElsewhere = FileUtils::UnsyncedWrites::covers(bundle); }).join();
        EXPECT_FALSE(coveredElsewhere);
    }
    EXPECT_FALSE(FileUtils::UnsyncedWrites::covers(bundle));
    EXPECT_TRUE(FileUtils::syncFileSystemOf(bundle));
}

TEST_F(FileUtilsTest, MoveItemNeverReplacesWhatIsAtTheDestination)
{
    const QString home = TestEnvironment::home();
    const QString destination = home + u"/Slot.app"_s;
    // These are the occupants a careless move would miss. A POSIX rename puts a folder over an
    // empty folder without complaint, and an existence check that follows links reports a dangling
    // link as nothing there. The lambdas only describe the setup; they run inside the loop.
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
        // The reset has to come before occupy, which would otherwise have its work wiped, and it
        // also clears the previous occupant so that each round meets just one.
        TestEnvironment::resetHome();
        TestEnvironment::writeFile(m_source + u"/file"_s, "new");
        occupy();
        Error error;
        EXPECT_FALSE(FileUtils::moveItem(m_source, destination, &error));
        EXPECT_FALSE(error.localizedDescription.isEmpty());
        // A refused move must leave the source whole; losing it here would mean the item was
        // removed before the destination was known to be free.
        EXPECT_EQ(TestEnvironment::readFile(m_source + u"/file"_s), QByteArray("new"));
    }

    TestEnvironment::resetHome();
    TestEnvironment::writeFile(m_source + u"/file"_s, "new");
    // The same move with the place free shows that the refusals above came from the occupants and
    // not from the paths.
    EXPECT_TRUE(FileUtils::moveItem(m_source, destination));
    EXPECT_EQ(TestEnvironment::readFile(destination + u"/file"_s), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(m_source));
}

TEST_F(FileUtilsTest, RemoveItemRemovesLinksNotTheirTargets)
{
    const QString home = TestEnvironment::home();
    TestEnvironment::writeFile(home + u"/Outside/keep"_s, "keep");
    TestEnvironment::writeFile(m_source + u"/Contents/file"_s, "x");
    // One link lies inside the tree to be removed and the other is itself the item to be removed.
    // Both lead to Outside, so following either one would delete the file named keep.
    ASSERT_TRUE(FileUtils::createSymbolicLink(m_source + u"/Contents/Outside"_s, home + u"/Outside"_s));
    ASSERT_TRUE(FileUtils::createSymbolicLink(home + u"/Link.app"_s, home + u"/Outside"_s));

    EXPECT_TRUE(FileUtils::removeItem(home + u"/Link.app"_s));
    EXPECT_TRUE(FileUtils::removeItem(m_source));
    EXPECT_FALSE(QFileInfo(home + u"/Link.app"_s).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(m_source));
    EXPECT_EQ(TestEnvironment::readFile(home + u"/Outside/keep"_s), QByteArray("keep"));

    Error error;
    // The item went away a few lines earlier. Removing something that is not there counts as a
    // failure with a message, not as a silent success.
    EXPECT_FALSE(FileUtils::removeItem(m_source, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
}

TEST_F(FileUtilsTest, ReplaceSymbolicLinkSwapsWhatIsThereAndLeavesNothingBeside)
{
    const QString folder = TestEnvironment::home() + u"/Links"_s;
    const QString link = folder + u"/tool"_s;
    // An ordinary file takes the name first, so the first call has to replace a file and the
    // second a link.
    TestEnvironment::writeFile(link, "a file in the way");

    ASSERT_TRUE(FileUtils::replaceSymbolicLink(link, u"../first"_s));
    // The link text is relative to the folder of the link: ../first read from Links gives first
    // directly under the home. The target does not exist and does not need to.
    EXPECT_EQ(QFile::symLinkTarget(link), TestEnvironment::home() + u"/first"_s);
    ASSERT_TRUE(FileUtils::replaceSymbolicLink(link, u"../second"_s));
    EXPECT_EQ(QFile::symLinkTarget(link), TestEnvironment::home() + u"/second"_s);
    // Both targets are missing, and Qt lists a broken link only when the System filter is set.
    // Without it the link itself would be absent from the list.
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
    // The cap is inclusive: five bytes pass with a cap of 5. With a cap of 4 the read is refused
    // outright and does not return the first four bytes.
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
        // Starts as the opposite of the expected answer, so a call that never set it would fail
        // the check.
        bool ok = !c.ok;
        Error error;
        const QByteArray bytes = FileUtils::readCapped(c.path, c.cap, &ok, &error);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(bytes, c.ok ? QByteArray("12345") : QByteArray());
        // The description is empty exactly when the read succeeds, so a caller can rely on a
        // message being there for each kind of refusal.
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

    // However long, and still capped.
    const QByteArray maps = FileUtils::readCapped(u"/proc/self/maps"_s, 1 << 24, &ok);
    ASSERT_TRUE(ok);
    EXPECT_GT(maps.size(), 4096);
    EXPECT_TRUE(maps.endsWith('\n'));
    // Half of the length just seen is sure to be too small. As the file states no size in advance,
    // the cap has to be held against the bytes actually read.
    EXPECT_TRUE(FileUtils::readCapped(u"/proc/self/maps"_s, maps.size() / 2, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(FileUtilsTest, ASecondNameStandsForTheFileUntilTheOtherNamesGo)
{
    const QString folder = TestEnvironment::home() + u"/MacOS"_s;
    TestEnvironment::writeExecutable(folder + u"/Mail Box"_s, "#!/bin/sh\n");
    // Has the same bytes as Mail Box but is a separate file. It must survive the removal of other
    // names, which shows that names are matched by the file they stand for and not by content.
    TestEnvironment::writeFile(folder + u"/Other"_s, "#!/bin/sh\n");
    ASSERT_TRUE(FileUtils::linkItem(folder + u"/Mail Box"_s, folder + u"/Letters"_s));
    ASSERT_TRUE(FileUtils::linkItem(folder + u"/Mail Box"_s, folder + u"/.stale"_s));
    EXPECT_FALSE(FileUtils::linkItem(folder + u"/Mail Box"_s, folder + u"/Other"_s)) << "never replaces";
    EXPECT_TRUE(QFileInfo(folder + u"/Letters"_s).isExecutable());

    // Letters is the name to keep. Mail Box and the hidden .stale stand for the same file and go,
    // while the contents live on because one name still holds them.
    FileUtils::removeOtherLinksOf(folder + u"/Letters"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{u"Letters"_s, u"Other"_s}));
    EXPECT_EQ(TestEnvironment::readFile(folder + u"/Letters"_s), "#!/bin/sh\n");
}

// Names are limited so that a place beside an item always fits the file system: an item
// whose name leaves room for MaxAddedBytes is built and taken away beside itself, with the
// longest process id the kernel gives.
TEST_F(FileUtilsTest, APlaceBesideAnItemAddsAtMostItsStatedBytes)
{
    const QString folder = TestEnvironment::home() + u"/Apps"_s;
    ASSERT_TRUE(FileUtils::ensureDirectory(folder));
    // A file name may have at most 255 bytes, so this one leaves exactly MaxAddedBytes of room.
    // The letter n takes one byte in UTF-8, which lets the length of the string stand for its
    // bytes further down.
    const QString place =
        folder + QLatin1Char('/') + QString(255 - BuiltBeside::MaxAddedBytes, QLatin1Char('n'));
    bool pid;
    const qint64 pidLimit = QString::fromLatin1(TestEnvironment::readFile(u"/proc/sys/kernel/pid_max"_s))
                                .trimmed()
                                .toLongLong(&pid);
    ASSERT_TRUE(pid);
    // The kernel's pid_max is one more than the highest id it gives out. With 32768 the longest id
    // is 32767, five digits.
    const qsizetype longestPid = QString::number(pidLimit - 1).size();
    const qsizetype ownPid = QString::number(::getpid()).size();
    for (const BuiltBeside::Purpose purpose :
         {BuiltBeside::Purpose::Building, BuiltBeside::Purpose::Removing}) {
        // Repeated calls for one place give different names, so many are tried in case their
        // lengths differ as well.
        for (int attempt = 0; attempt < 64; ++attempt) {
            const QString beside = BuiltBeside::placeFor(place, purpose);
            // What this place would add had its writer the longest process id.
            const qsizetype added =
                QFileInfo(beside).fileName().toUtf8().size() - QFileInfo(place).fileName().size();
            // Takes out the digits of this process's id and puts in those of the longest one. With
            // an own id of 4 digits and a longest of 7, a place that added 30 bytes is counted as
            // 33.
            EXPECT_LE(added - ownPid + longestPid, BuiltBeside::MaxAddedBytes) << beside.toStdString();
            // Creating the folder puts the name to the real file system, beyond the arithmetic
            // above. It is removed again before the next attempt.
            ASSERT_TRUE(FileUtils::ensureDirectory(beside)) << beside.toStdString();
            ASSERT_TRUE(FileUtils::removeItem(beside));
        }
    }
}

// A message about a path inside an item being built beside its place names the item's place:
// the hidden places, nested ones too, are gone by the time the user reads it.
TEST_F(FileUtilsTest, AMessageNamesFinalPlacesForThePlacesBesideThem)
{
    const QString building =
        BuiltBeside::placeFor(u"/home/u/Apps/Mail Box.app"_s, BuiltBeside::Purpose::Building);
    // The outer hidden place is part of this path, so a message that uses it has two hidden names
    // to turn back, one within the other.
    const QString nested = BuiltBeside::placeFor(building + u"/Contents/Resources/Nestlet.app"_s,
                                                 BuiltBeside::Purpose::Building);
    const QString removing =
        BuiltBeside::placeFor(u"/home/u/Apps/Notes.app"_s, BuiltBeside::Purpose::Removing);
    // The cases pair a raw message with what the user should read. A nested path loses both hidden
    // names, and a bare file name without its folder is still recognised. The look-alikes come
    // back unchanged: one goes on with .txt after the final part, and the other says kept, which
    // is not a purpose.
    const struct
    {
        QString text;
        QString told;
    } cases[] = {
        {u"Could not copy to \"%1/Contents/MacOS/Mail Box\": No space left on device"_s.arg(building),
         u"Could not copy to \"/home/u/Apps/Mail Box.app/Contents/MacOS/Mail Box\": No space left on device"_s},
        {u"The folder \"%1\" could not be created: Read-only file system"_s.arg(building),
         u"The folder \"/home/u/Apps/Mail Box.app\" could not be created: Read-only file system"_s},
        {u"Could not copy to \"%1/Contents/MacOS/Nestlet\": File too large"_s.arg(nested),
         u"Could not copy to \"/home/u/Apps/Mail Box.app/Contents/Resources/Nestlet.app/Contents/MacOS/"
         "Nestlet\": File too large"_s},
        {QFileInfo(removing).fileName() + u" is in the way"_s, u"Notes.app is in the way"_s},
        // Names that only look like such places are the user's own.
        {u"\"/home/u/.Notes.app.building-12-abc.txt\" and /home/u/.Notes.app.kept-12-abc"_s,
         u"\"/home/u/.Notes.app.building-12-abc.txt\" and /home/u/.Notes.app.kept-12-abc"_s},
        {u"The app could not be created."_s, u"The app could not be created."_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuiltBeside::withFinalPlaces(c.text), c.told) << c.text.toStdString();
}

TEST_F(FileUtilsTest, WhatDeadWritersLeftBesideItsPlaceIsFoundAndBuildsAreRemoved)
{
    const QString folder = TestEnvironment::home() + u"/Apps"_s;
    const QString place = folder + u"/Mail Box.app"_s;
    ASSERT_TRUE(FileUtils::ensureDirectory(folder));
    const QString building = BuiltBeside::placeFor(place, BuiltBeside::Purpose::Building);
    EXPECT_EQ(QFileInfo(building).path(), folder);
    EXPECT_TRUE(QFileInfo(building).fileName().startsWith(u".Mail Box.app.building-"_s));
    // Two calls for the same place and purpose must differ, or two builds of one item would write
    // into the same folder.
    EXPECT_NE(building, BuiltBeside::placeFor(place, BuiltBeside::Purpose::Building));
    TestEnvironment::writeFile(building + u"/Contents/Info.plist"_s, "half");

    // The leftovers of a writer that is gone: a process that ended.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    // Until it is waited for, an ended child remains as a zombie and its id still counts as
    // existing. The wait has to come before the id is used as that of a dead writer.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // For an ended process 4321 this gives -4321-abc, and so a folder named .Mail
    // Box.app.building-4321-abc.
    const QString dead = u"-%1-abc"_s.arg(ended);
    TestEnvironment::writeFile(folder + u"/.Mail Box.app.building"_s + dead + u"/Contents/Info.plist"_s,
                               "half");
    TestEnvironment::writeFile(folder + u"/.Team.app.building"_s + dead + u"/x"_s, "half");
    TestEnvironment::writeFile(folder + u"/.Notes.app.removing"_s + dead + u"/x"_s, "old");
    TestEnvironment::writeFile(folder + u"/.Notes.app.kept"_s + dead, "not ours");

    const QList<BuiltBeside::Leftover> leftovers = BuiltBeside::abandonedIn(folder);
    QStringList found;
    for (const BuiltBeside::Leftover& leftover : leftovers)
        found << QFileInfo(leftover.finalPath).fileName() +
                     (leftover.purpose == BuiltBeside::Purpose::Building ? u" building"_s : u" removing"_s);
    // Sorted because the order in which the leftovers are returned is not part of what is checked.
    found.sort();
    EXPECT_EQ(found,
              (QStringList{u"Mail Box.app building"_s, u"Notes.app removing"_s, u"Team.app building"_s}))
        << "this process's own build is not a leftover";

    // With a name given, only that item's abandoned builds go and Team.app's stays. The call
    // without a name below takes the remaining builds, but still not the folder marked as
    // removing.
    BuiltBeside::removeAbandonedBuilds(folder, u"Mail Box.app"_s);
    EXPECT_FALSE(QFileInfo::exists(folder + u"/.Mail Box.app.building"_s + dead));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/.Team.app.building"_s + dead));
    BuiltBeside::removeAbandonedBuilds(folder);
    EXPECT_FALSE(QFileInfo::exists(folder + u"/.Team.app.building"_s + dead));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/.Notes.app.removing"_s + dead)) << "left to its owner";
    EXPECT_TRUE(QFileInfo::exists(building)) << "a live writer's";

    // The place is still free, so the finished build can take it. The second swap meets the item
    // that this one put there.
    ASSERT_TRUE(BuiltBeside::swapIn(building, place));
    EXPECT_EQ(TestEnvironment::readFile(place + u"/Contents/Info.plist"_s), "half");
    const QString another = BuiltBeside::placeFor(place, BuiltBeside::Purpose::Building);
    ASSERT_TRUE(FileUtils::ensureDirectory(another));
    EXPECT_FALSE(BuiltBeside::swapIn(another, place)) << "never replaces what is in place";
}

} // namespace
