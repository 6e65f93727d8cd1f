/*
 * Checks that Trash::moveToTrash takes a folder away with its contents and says where it went, and
 * that a path which does not exist is refused with an error text.
 */
#include "TestEnvironment.h"

#include "platform/core/Paths.h"
#include "platform/core/Trash.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(TrashTest, MovesAFolderIntoTheUsersTrash)
{
    const QString bundle = Paths::defaultApplicationsFolder() + u"/Mail Box.app"_s;
    // Writing the nested file creates the folders above it.
    TestEnvironment::writeFile(bundle + u"/Contents/Info.plist"_s, "x");

    QString trashed;
    Error error;
    ASSERT_TRUE(Trash::moveToTrash(bundle, &trashed, &error)) << error.localizedDescription.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bundle));
    // Only the parent folder is pinned down; the name inside comes from the call.
    EXPECT_TRUE(trashed.startsWith(Paths::trash() + u"/files/"_s));
    EXPECT_TRUE(QFileInfo::exists(trashed + u"/Contents/Info.plist"_s));
}

TEST_F(TrashTest, MissingPathIsAFailure)
{
    Error error;
    EXPECT_FALSE(Trash::moveToTrash(TestEnvironment::home() + u"/nothing"_s, nullptr, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    // An empty path fails too, and the result path may be null.
    EXPECT_FALSE(Trash::moveToTrash(QString(), nullptr, &error));
}

} // namespace
