// The modes of a generated app's own files, and the browser profile that keeps its own.

#include "TestEnvironment.h"

#include "engine/BundleModes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the setuid,
// setgid and sticky bits beside the permissions. A missing item gives 0.
mode_t modeOf(const QString& path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// chmod follows links, so a caller walking a tree has to skip them. A failed assertion here ends
// only this helper, not the test that called it.
void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

/// Every item below the folder (links included, never followed) with its mode.
QMap<QString, mode_t> modesBelow(const QString& folder)
{
    QMap<QString, mode_t> modes;
    // The folder itself goes in under the empty key, since the iterator yields only what lies
    // below it.
    modes.insert(QString(), modeOf(folder));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The extra one drops the slash: below Contents/Profile, the item Contents/Profile/Default
        // gets the key "Default".
        modes.insert(path.mid(folder.size() + 1), modeOf(path));
    }
    return modes;
}

class BundleModesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_bundle = TestEnvironment::home() + u"/Apps/Mail.app"_s;
        m_outside = TestEnvironment::home() + u"/browser/Extensions/abc/manifest.json"_s;
        TestEnvironment::writeFile(m_outside, "{}");
        // A mode that neither the bundle's rules (0755, 0644) nor the mended profile (0700, 0600)
        // would produce, so a change made through a link is bound to show.
        setMode(m_outside, 0640);
        // The bundle as an older version left it, every file 0755, and a profile whose
        // folder and cookies only their owner may read, with a link into the browser's data.
        for (const char* file :
             {"Contents/Info.plist", "Contents/MacOS/Mail", "Contents/Resources/script",
              "Contents/Resources/createEngine.sh", "Contents/Resources/tessavinemessaginghost",
              "Contents/Resources/icon.icns", "Contents/Resources/data.json",
              "Contents/Resources/TessavineHelper.app/Contents/MacOS/TessavineHelper",
              "Contents/Resources/TessavineHelper.app/Contents/Info.plist",
              "Contents/Resources/Nestlet.app/Contents/MacOS/Nestlet",
              "Contents/Resources/Tessavine_Extension/background.js"}) {
            TestEnvironment::writeFile(path(QLatin1String(file)), "x");
            setMode(path(QLatin1String(file)), 0755);
        }
        // The program starts out too narrow while the other files start too wide, so the rules
        // have to add permissions as well as remove them.
        setMode(path(u"Contents/MacOS/Mail"_s), 0700);
        TestEnvironment::writeFile(path(u"Contents/Profile/Default/Cookies"_s), "secret");
        TestEnvironment::writeFile(path(u"Contents/Profile/Local State"_s), "{}");
        QDir().mkpath(path(u"Contents/Profile/Default/Extensions"_s));
        // The link leads to the folder abc outside the bundle, not to a file, so a recursive walk
        // that followed it would reach the manifest.
        ASSERT_TRUE(
            QFile::link(QFileInfo(m_outside).path(), path(u"Contents/Profile/Default/Extensions/abc"_s)));
        setMode(path(u"Contents/Profile"_s), 0700);
        setMode(path(u"Contents/Profile/Default"_s), 0700);
        setMode(path(u"Contents/Profile/Default/Cookies"_s), 0600);
        // Differs from the cookies' mode, so a single mode applied to all profile files would be
        // noticed.
        setMode(path(u"Contents/Profile/Local State"_s), 0644);
        setMode(path(u"Contents/Resources"_s), 0700);
        // A link in the bundle's own part that points out of it.
        ASSERT_TRUE(QFile::link(m_outside, path(u"Contents/Resources/outside.json"_s)));
    }

    QString path(const QString& relative) const { return m_bundle + QLatin1Char('/') + relative; }

    QString m_bundle;
    QString m_outside;
};

TEST_F(BundleModesTest, OnlyFoldersAndProgramsMayRun)
{
    struct Case
    {
        const char* path;
        bool runs;
    };
    // Paths are relative to the bundle, and some of them do not exist in the fixture. A name has
    // to match as a whole, as script.bak shows, and a program has to lie directly in a MacOS
    // folder, as Sub/file shows.
    const Case cases[] = {
        {"Contents/MacOS/Mail", true},
        {"Contents/Resources/script", true},
        {"Contents/Resources/createEngine.sh", true},
        {"Contents/Resources/tessavinemessaginghost", true},
        {"Contents/Resources/TessavineHelper.app/Contents/MacOS/TessavineHelper", true},
        {"Contents/Resources/Mail.app/Contents/MacOS/Chromium", true},
        {"Contents/Info.plist", false},
        {"Contents/Resources/data.json", false},
        {"Contents/Resources/script.bak", false},
        {"Contents/Resources/TessavineHelper.app/Contents/Info.plist", false},
        {"Contents/MacOS/Sub/file", false},
        {"Contents/Profile/Default/Cookies", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BundleModes::mustRun(QLatin1String(c.path)), c.runs) << c.path;
}

TEST_F(BundleModesTest, TheBundleGetsItsModesAndTheProfileKeepsItsOwn)
{
    // Taken before the modes are applied, with the links' own modes included, so the comparison
    // covers the whole profile.
    const QMap<QString, mode_t> profileBefore = modesBelow(path(u"Contents/Profile"_s));
    BundleModes::apply(m_bundle);

    EXPECT_EQ(modesBelow(path(u"Contents/Profile"_s)), profileBefore);
    const QMap<QString, mode_t> modes = modesBelow(m_bundle);
    for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
        const QString& relative = it.key();
        if (relative.startsWith(u"Contents/Profile"_s))
            continue;
        const QFileInfo info(path(relative));
        SCOPED_TRACE(relative.toStdString());
        // QFileInfo looks through a link for its kind while the recorded mode is the link's own,
        // so the two do not belong together.
        if (info.isSymLink())
            continue;
        // For example, data.json goes from 0755 to 0644, the program Mail from 0700 to 0755, and
        // the Resources folder from 0700 to 0755.
        if (info.isDir())
            EXPECT_EQ(it.value(), 0755u);
        else
            EXPECT_EQ(it.value(), BundleModes::mustRun(relative) ? 0755u : 0644u);
    }
    EXPECT_EQ(modeOf(m_outside), 0640u) << "no link is followed";
}

TEST_F(BundleModesTest, AProfileAnEarlierVersionOpenedIsMendedOnce)
{
    // What "chmod -R 755" over the whole bundle left.
    const QString profile = path(u"Contents/Profile"_s);
    QDirIterator it(profile, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    setMode(profile, 0755);
    while (it.hasNext()) {
        const QString item = it.next();
        // Without this test chmod would go through the link and change the folder outside,
        // spoiling the fixture.
        if (!QFileInfo(item).isSymLink())
            setMode(item, 0755);
    }

    EXPECT_TRUE(BundleModes::mendProfileOfEarlierVersion(m_bundle));
    const QMap<QString, mode_t> mended = modesBelow(profile);
    for (auto entry = mended.cbegin(); entry != mended.cend(); ++entry) {
        // The empty key stands for the profile folder itself, so no slash is appended for it.
        const QFileInfo info(entry.key().isEmpty() ? profile : profile + QLatin1Char('/') + entry.key());
        SCOPED_TRACE(entry.key().toStdString());
        if (info.isSymLink())
            continue;
        // Everything becomes private to its owner. Local State had 0644 before the wide modes were
        // set and now gets 0600 like the rest, because its former mode cannot be told from 0755.
        EXPECT_EQ(entry.value(), info.isDir() ? 0700u : 0600u);
    }
    EXPECT_EQ(modeOf(m_outside), 0640u) << "no link is followed";

    // Once mended, what the browser or the user sets later is theirs.
    setMode(path(u"Contents/Profile/Local State"_s), 0640);
    // Neither 0750 nor the 0640 above is a mode that mending sets, so a second pass over the
    // profile would be visible. The call has to return false and leave both alone.
    setMode(path(u"Contents/Profile/Default"_s), 0750);
    const QMap<QString, mode_t> later = modesBelow(profile);
    EXPECT_FALSE(BundleModes::mendProfileOfEarlierVersion(m_bundle));
    EXPECT_EQ(modesBelow(profile), later);
}

TEST_F(BundleModesTest, AProfileWithoutTheEarlierModesIsLeftAlone)
{
    // The fixture's profile is already in order, with its folder at 0700, so there is nothing to
    // mend and the result is false.
    const QMap<QString, mode_t> before = modesBelow(path(u"Contents/Profile"_s));
    EXPECT_FALSE(BundleModes::mendProfileOfEarlierVersion(m_bundle));
    EXPECT_EQ(modesBelow(path(u"Contents/Profile"_s)), before);
    // A bundle whose app has no profile folder must give the same answer as one with nothing to
    // mend.
    QDir(path(u"Contents/Profile"_s)).removeRecursively();
    EXPECT_FALSE(BundleModes::mendProfileOfEarlierVersion(m_bundle)) << "no profile at all";
}

} // namespace
