#include "TestEnvironment.h"

#include "platform/core/Paths.h"
#include "platform/core/Trash.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(TrashTest, MovesAFolderIntoTheUsersTrash)
{
    const QString bundle = Paths::defaultApplicationsFolder() + QStringLiteral("/Mail Box.app");
    TestEnvironment::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), "x");

    QString trashed;
    Error error;
    ASSERT_TRUE(Trash::moveToTrash(bundle, &trashed, &error)) << error.localizedDescription.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bundle));
    EXPECT_TRUE(trashed.startsWith(Paths::trash() + QStringLiteral("/files/")));
    EXPECT_TRUE(QFileInfo::exists(trashed + QStringLiteral("/Contents/Info.plist")));
}

TEST_F(TrashTest, MissingPathIsAFailure)
{
    Error error;
    EXPECT_FALSE(Trash::moveToTrash(TestEnvironment::home() + QStringLiteral("/nothing"), nullptr, &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());
    EXPECT_FALSE(Trash::moveToTrash(QString(), nullptr, &error));
}

} // namespace
