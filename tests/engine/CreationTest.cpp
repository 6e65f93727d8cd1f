#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/ApplicationManager.h"

#include "platform/core/Paths.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

/// The launcher step of creation runs only its extension and native-messaging part, in the
/// launcher's order; the rest of that step is not what these tests look at.
class ExtensionOnlyLauncher final : public ApplicationManager
{
public:
    bool createExecutableWithDestinationDirectory(const QString&, const QString&, const QString&,
                                                  Error*) override
    {
        ++launcherCalls;
        if (UserDefaults::standard().boolForKey(QStringLiteral("AutoIncludeWhitelisting")))
            copyExtension(QString());
        configureNativeMessaging();
        return true;
    }

    int launcherCalls = 0;
};

class CreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_applications = TestEnvironment::home() + QStringLiteral("/Apps");
    }

    VKBulkAppPtr record(const Image& icon) const
    {
        auto app = std::make_shared<VKBulkApp>();
        app->setAppName(QStringLiteral("Mail Box"));
        app->setAppURL(QStringLiteral("https://www.example.com/inbox"));
        app->setAppIcon(icon);
        app->setCreationPath(m_applications);
        app->setWhitelistingEnabled(true);
        return app;
    }

    QString bundle() const { return m_applications + QStringLiteral("/Mail Box.app"); }

    QString m_applications;
};

TEST_F(CreationTest, WritesTheSkeletonAndTheExtension)
{
    UserDefaults::standard().setBool(QStringLiteral("AutoIncludeWhitelisting"), true);
    QImage picture(1024, 1024, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);

    AlertRecorder alerts;
    ExtensionOnlyLauncher manager;
    manager.bulkApps() = {record(Image(picture))};
    int callbacks = 0;
    ASSERT_TRUE(manager.create(false, [&] { ++callbacks; }));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(alerts.alerts().isEmpty());

    const QString contents = bundle() + QStringLiteral("/Contents");
    for (const char* folder :
         {"Resources", "MacOS", "Profile", "Profile/Default", "Profile/Default/Extensions",
          "Profile/Default/IndexedDB", "Profile/Default/Local Storage"})
        EXPECT_TRUE(QFileInfo(contents + QLatin1Char('/') + QLatin1String(folder)).isDir()) << folder;

    QImageReader icon(contents + QStringLiteral("/Resources/icon.icns"), "icns");
    EXPECT_EQ(icon.imageCount(), 1);
    EXPECT_EQ(icon.read().size(), QSize(512, 512));

    const QFileInfo firstRun(contents + QStringLiteral("/Profile/First Run"));
    EXPECT_TRUE(firstRun.isFile());
    EXPECT_EQ(firstRun.size(), 0);

    const QVariantMap info = Plist::readDictionary(contents + QStringLiteral("/Info.plist"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleExecutable")).toString(), QStringLiteral("Mail Box"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleIdentifier")).toString(),
              QStringLiteral("com.Quenzel.TessavineMail_Box"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleShortVersionString")).toString(),
              QString::fromLatin1(TestMainBundle::Version));

    EXPECT_EQ(QDir(contents + QStringLiteral("/Resources/Tessavine_Extension")).entryList(QDir::Files).size(),
              14);
    EXPECT_EQ(
        TestEnvironment::readFile(contents + QStringLiteral("/Resources/data.json")),
        QByteArray(R"({"allow_all":false,"allow_from_list":0,"allow_rules":true,"allow_subdomains":true,)"
                   R"("rule_list":["example.com/inbox"]})"));
    EXPECT_TRUE(QFileInfo(contents +
                          QStringLiteral("/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"))
                    .isFile());
    EXPECT_TRUE(QFileInfo(contents + QStringLiteral("/Resources/tessavinemessaginghost")).isExecutable());
}

TEST_F(CreationTest, WithoutTheExtensionOnlyTheManifestAndHostAreWritten)
{
    AlertRecorder alerts;
    ExtensionOnlyLauncher manager;
    manager.bulkApps() = {record(Image())};
    ASSERT_TRUE(manager.create(false, [] {}));

    const QString contents = bundle() + QStringLiteral("/Contents");
    EXPECT_FALSE(QFileInfo::exists(contents + QStringLiteral("/Resources/icon.icns"))) << "no icon, no file";
    EXPECT_EQ(Plist::readDictionary(contents + QStringLiteral("/Info.plist"))
                  .value(QStringLiteral("CFBundleIconFile")),
              QStringLiteral("icon.icns"));
    EXPECT_FALSE(QFileInfo::exists(contents + QStringLiteral("/Resources/Tessavine_Extension")));
    EXPECT_FALSE(QFileInfo::exists(contents + QStringLiteral("/Resources/data.json")));
    EXPECT_TRUE(QFileInfo(contents +
                          QStringLiteral("/Profile/NativeMessagingHosts/com.quenzel.tessavine.helper.json"))
                    .isFile());
    EXPECT_TRUE(QFileInfo(contents + QStringLiteral("/Resources/tessavinemessaginghost")).isFile());
}

TEST_F(CreationTest, IconWithoutRepresentationStopsTheCreation)
{
    AlertRecorder alerts;
    ExtensionOnlyLauncher manager;
    manager.bulkApps() = {record(Image(QList<QImage>{}))};
    EXPECT_FALSE(manager.create(false, [] { FAIL() << "no callback for a failed creation"; }));

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Tessavine Error"));
    EXPECT_EQ(alerts.alerts().first().informativeText, QStringLiteral("Error creating icon."));
    EXPECT_EQ(manager.launcherCalls, 0);
    EXPECT_FALSE(QFileInfo::exists(bundle() + QStringLiteral("/Contents/Info.plist")));
    EXPECT_TRUE(manager.bulkInstalledApps().isEmpty());
}

} // namespace
