// Shared files without Qt: the locked read-modify-write that the application and every
// launcher use on the registry, the atomic write under it, and the capped read.

#include "platform/base/SharedFile.h"
#include "platform/base/PlistFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the shared-file helpers against real files in a temporary folder made anew for each test.
// The tests go through PlistFile::updateDictionaryFile and the SharedFile functions, then look at
// the disk itself: contents, permission bits and the sorted folder listing, which gives away a
// lock or temporary left over. SetUp has to make the folder before path() yields a usable name,
// and TearDown deletes it with everything in it. Concurrent writers are played by forked
// processes, and dead or living ones by files with temporary names, one of them held under a lock.
class SharedFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = std::filesystem::temp_directory_path() / "shared-file-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string,
        // and it names the folder only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string path(const std::string& name) const { return m_folder + "/" + name; }

    static std::string contents(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void put(const std::string& file, const std::string& bytes)
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // it, so the bytes are in the file when put() returns.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename());
        // Directory iteration has no fixed order. Sorted names can be compared with a literal
        // list, in which a leading dot comes before letters.
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t modeOf(const std::string& file)
    {
        struct stat status
        {
        };
        // The mask drops the file type, so 0100640 becomes 0640. A failed stat gives 0, which
        // matches none of the modes expected here.
        return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    std::string m_folder;
};

TEST_F(SharedFileTest, UpdatesFromManyProcessesAtOnceKeepEveryRecord)
{
    const std::string registry = path("tracker.plist");
    constexpr int Processes = 6;
    constexpr int RecordsEach = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A failed expectation in the child would not reach the parent's test result, so
            // success travels in the exit status. Leaving through _exit also keeps the child from
            // running TearDown on the folder its siblings still use.
            bool allWritten = true;
            for (int r = 0; r < RecordsEach; ++r)
                allWritten &= PlistFile::updateDictionaryFile(registry, [&](PlistValue::Dictionary& records) {
                    // The key holds both numbers, as in "APP-2-7", so no two updates share one. An
                    // update lost between reading and writing therefore shows as fewer than 6 * 15
                    // = 90 records.
                    records.insert_or_assign(
                        "APP-" + std::to_string(p) + "-" + std::to_string(r),
                        PlistValue(PlistValue::Dictionary{{"appPath", PlistValue("/a")}}));
                    return true;
                });
            ::_exit(allWritten ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The exit status means something only after a normal exit, so a child killed by a signal
        // fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::optional<PlistValue> after = PlistFile::read(registry);
    ASSERT_TRUE(after && after->isDictionary());
    EXPECT_EQ(after->dictionary()->size(), std::size_t(Processes * RecordsEach));
    // The lock file stays beside the registry after the last update, but no temporary does.
    EXPECT_EQ(entries(), (std::vector<std::string>{"tracker.plist", "tracker.plist.lock"}));
}

TEST_F(SharedFileTest, UpdateLeavesFilesItCannotChangeAsTheyAre)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> before; // nothing: no file
        PlistFile::Missing missing;
        bool changeAgrees;
        bool expectedResult;
        bool expectsError;
    };
    const std::string array = PlistValue(PlistValue::Array{}).toXml();
    const std::string dictionary = PlistValue(PlistValue::Dictionary{{"k", PlistValue("v")}}).toXml();
    const std::vector<Case> cases{
        {"missing, skipped", std::nullopt, PlistFile::Missing::Skip, true, false, false},
        {"not a dictionary", array, PlistFile::Missing::Create, true, false, true},
        {"no property list", std::string("<plist>"), PlistFile::Missing::Create, true, false, true},
        {"empty file", std::string(), PlistFile::Missing::Create, true, false, true},
        {"change declines", dictionary, PlistFile::Missing::Create, false, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string file = path("f.plist");
        // The rows share one file name, so what the row before left has to go first.
        std::filesystem::remove(file);
        if (test.before)
            put(file, *test.before);
        std::string error;
        bool called = false;
        const bool result = PlistFile::updateDictionaryFile(
            file,
            [&](PlistValue::Dictionary& values) {
                called = true;
                // The dictionary is changed even when the callback then declines. Unchanged bytes
                // afterwards show that its return value decides, not whether it touched anything.
                values.insert_or_assign("added", PlistValue(true));
                return test.changeAgrees;
            },
            test.missing, &error);
        EXPECT_EQ(result, test.expectedResult);
        // Skipping a missing file and declining a change both return false without an error text;
        // only unusable contents give one.
        EXPECT_EQ(!error.empty(), test.expectsError) << error;
        // The first four rows end before the callback, and the last one reaches it in order to
        // decline.
        EXPECT_EQ(called, test.changeAgrees == false);
        EXPECT_EQ(std::filesystem::exists(file), bool(test.before));
        if (test.before) {
            EXPECT_EQ(contents(file), *test.before);
        }
    }

    const std::string created = path("new.plist");
    // No Missing argument is given, so this also pins the default: a missing file is created from
    // an empty dictionary.
    ASSERT_TRUE(PlistFile::updateDictionaryFile(created, [](PlistValue::Dictionary& values) {
        values.insert_or_assign("k", PlistValue("v"));
        return true;
    }));
    EXPECT_EQ(contents(created), dictionary);
}

TEST_F(SharedFileTest, AtomicWritesKeepPermissionBitsAndLeaveNothingBeside)
{
    const std::string file = path("settings.plist");
    put(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(SharedFile::writeAtomically(file, "new"));
    EXPECT_EQ(contents(file), "new");
    EXPECT_EQ(modeOf(file), mode_t(0640));

    // A mode that is passed in wins over the 0640 the file already has.
    ASSERT_TRUE(SharedFile::writeAtomically(file, "exact", SharedFile::Sync::No, 0604));
    EXPECT_EQ(modeOf(file), mode_t(0604));

    // A new file has no bits to keep, so the umask decides: 0666 without 022 is 0644. The mask
    // belongs to the whole process and is put back right after the write.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(SharedFile::writeAtomically(path("fresh"), "x"));
    ::umask(mask);
    EXPECT_EQ(modeOf(path("fresh")), mode_t(0644));

    // A synced write goes through a link (and a link to a link) to the file; an unsynced
    // one replaces the link itself.
    ASSERT_EQ(::symlink("settings.plist", path("link").c_str()), 0);
    // This link stores a full path, the first one a bare name that is resolved from the link's own
    // folder, so the chain covers both kinds.
    ASSERT_EQ(::symlink(path("link").c_str(), path("link to link").c_str()), 0);
    ASSERT_TRUE(SharedFile::writeAtomically(path("link to link"), "via link"));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link")));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link to link")));
    EXPECT_EQ(contents(file), "via link");
    ASSERT_TRUE(SharedFile::writeAtomically(path("link"), "own file", SharedFile::Sync::No));
    EXPECT_FALSE(std::filesystem::is_symlink(path("link")));
    EXPECT_EQ(contents(file), "via link");
    std::filesystem::remove(path("link to link"));

    // Replacing a file by rename needs write permission on the folder, not on the file, so this
    // refusal has to come from looking at the file's own bits. Root is not bound by them, hence
    // the condition.
    if (::geteuid() != 0) {
        ::chmod(file.c_str(), 0444);
        std::string error;
        EXPECT_FALSE(
            SharedFile::writeAtomically(file, "refused", SharedFile::Sync::ToDisk, std::nullopt, &error));
        EXPECT_EQ(contents(file), "via link");
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"fresh", "link", "settings.plist"}));
    EXPECT_EQ(contents(path("link")), "own file");
}

TEST_F(SharedFileTest, CappedReadsTakeOnlyWholeFilesWithinTheCap)
{
    const std::string file = path("capped");
    put(file, std::string(100, 'x'));
    // The cap is inclusive: 100 bytes pass at 100 and are refused at 99, without a shortened
    // result.
    EXPECT_EQ(SharedFile::readCapped(file, 100), std::string(100, 'x'));
    std::string error;
    EXPECT_FALSE(SharedFile::readCapped(file, 99, &error));
    EXPECT_EQ(error, "The file is larger than 99 bytes.");
    EXPECT_FALSE(SharedFile::readCapped(path("missing"), 100, &error));
    EXPECT_EQ(error, "No such file or directory");
    // A file that tells no size is read up to the cap all the same.
    EXPECT_TRUE(SharedFile::readCapped("/proc/self/status", SharedFile::DefaultMaxBytes));
    // The size reported for this file is 0, so going over 8 bytes can be noticed only while
    // reading.
    EXPECT_FALSE(SharedFile::readCapped("/proc/self/status", 8));
}

} // namespace

namespace {

TEST_F(SharedFileTest, TheNextWriterRemovesTheTemporariesThatKilledWritersLeft)
{
    const std::string file = path("tracker.plist");
    put(file, "old");
    // Two temporaries whose writers died, one that a live writer still holds, and names that
    // only look alike.
    put(path(".tracker.plist.1x2y3z"), "half");
    put(path(".tracker.plist.k9"), "");
    put(path(".tracker.plist.live"), "writing");
    // These three must survive, and each differs in one point: a "~" in the suffix, another file's
    // name, no leading dot.
    put(path(".tracker.plist.bak~"), "mine");
    put(path(".other.plist.abc"), "other file's");
    put(path("tracker.plist.abc"), "not hidden");
    const int held = ::open(path(".tracker.plist.live").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // flock belongs to the opened descriptor, so even a second open in this same process finds the
    // file locked. That lets the test play the live writer.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(SharedFile::writeAtomically(file, "new"));
    EXPECT_EQ(contents(file), "new");
    EXPECT_EQ(entries(),
              (std::vector<std::string>{".other.plist.abc", ".tracker.plist.bak~", ".tracker.plist.live",
                                        "tracker.plist", "tracker.plist.abc"}));

    // Once its writer is gone, it goes with the next write; so does one whose file is never
    // written again, when asked for.
    ::close(held);
    put(path(".fresh.config.q1"), "killed before its first rename");
    // The argument is the final file's name, not the temporary's, and that file need not exist.
    SharedFile::removeAbandonedTemporaries(path("fresh.config"));
    ASSERT_TRUE(SharedFile::writeAtomically(file, "newer"));
    EXPECT_EQ(entries(), (std::vector<std::string>{".other.plist.abc", ".tracker.plist.bak~", "tracker.plist",
                                                   "tracker.plist.abc"}));
}
} // namespace
