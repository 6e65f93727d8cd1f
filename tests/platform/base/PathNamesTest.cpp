// The launcher program's path text against the Qt classes it replaced: the same answer for
// every path in the table but ".." above the root.

#include "platform/base/PathNames.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PathNamesTest, SpellsPathsAsQtDoes)
{
    const QStringList paths{
        u""_s,          u"/"_s,          u"//"_s,           u"a"_s,
        u"a/"_s,        u"/a/b/../c"_s,  u"a/../.."_s,      u"./a"_s,
        u"a/./b//c/"_s, u"../a"_s,       u"a/b/../../.."_s, u"/a/b/.."_s,
        u"/a/.b"_s,     u"/a/b.c.app"_s, u"/x.app/"_s,      u"/a b/\u00e9.app/Contents/MacOS/../.."_s,
        u"."_s,         u".."_s,         u"/."_s,
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const std::string bytes = path.toStdString();
        EXPECT_EQ(PathNames::clean(bytes), QDir::cleanPath(path).toStdString());
        const QFileInfo info(path);
        EXPECT_EQ(std::string(PathNames::fileName(bytes)), info.fileName().toStdString());
        EXPECT_EQ(std::string(PathNames::completeBaseName(bytes)), info.completeBaseName().toStdString());
        if (!path.isEmpty()) {
            EXPECT_EQ(PathNames::folderOf(bytes), info.path().toStdString());
            EXPECT_EQ(PathNames::absolute(bytes), QDir::cleanPath(info.absoluteFilePath()).toStdString());
        }
    }
    // QDir keeps "/../a"; the kernel takes ".." at the root for the root.
    EXPECT_EQ(PathNames::clean("/../a"), "/a");
    EXPECT_EQ(PathNames::clean("/a/../../b/."), "/b");
}

TEST(PathNamesTest, SearchFoldersLeaveOutEmptyEntries)
{
    using Folders = std::vector<std::string_view>;
    EXPECT_EQ(PathNames::searchFolders("::/a::b c:"), Folders({"/a", "b c"}));
    EXPECT_EQ(PathNames::searchFolders("/a"), Folders({"/a"}));
    EXPECT_EQ(PathNames::searchFolders(""), Folders());
}

} // namespace
