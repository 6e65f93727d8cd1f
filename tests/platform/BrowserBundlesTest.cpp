#include "TestEnvironment.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Plist.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class BrowserBundlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_binary = TestEnvironment::home() + QStringLiteral("/opt/browser/chromium");
        writeBrowser("Chromium 120.0.6099.224 built on Debian 12.4, running on Debian 12.5");
        m_folder = TestEnvironment::home() + QStringLiteral("/Browsers");
    }

    void writeBrowser(const QByteArray& versionLine)
    {
        TestEnvironment::writeFile(m_binary,
                                   "#!/bin/sh\nprintf '%s\\n' \"$0\"\necho '" + versionLine + "'\n");
        QFile::setPermissions(m_binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString executable() const { return m_folder + QStringLiteral("/Chromium.app/Contents/MacOS/Chromium"); }
    QVariantMap info() const
    {
        return Plist::readDictionary(m_folder + QStringLiteral("/Chromium.app/Contents/Info.plist"));
    }

    BrowserBundleSpec spec() const
    {
        return {QStringLiteral("Chromium"),
                QStringLiteral("org.chromium.Chromium"),
                {TestEnvironment::home() + QStringLiteral("/missing/chromium"), m_binary}};
    }

    QString m_binary;
    QString m_folder;
};

TEST_F(BrowserBundlesTest, PresentsAnInstalledBinaryAsABundleShapedFolder)
{
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    EXPECT_EQ(QFileInfo(executable()).symLinkTarget(), m_binary);
    EXPECT_EQ(info().value(QStringLiteral("CFBundleIdentifier")).toString(),
              QStringLiteral("org.chromium.Chromium"));
    EXPECT_EQ(info().value(QStringLiteral("CFBundleExecutable")).toString(), QStringLiteral("Chromium"));
    EXPECT_EQ(info().value(QStringLiteral("CFBundleShortVersionString")).toString(),
              QStringLiteral("120.0.6099.224"));

    // Started through the folder, the browser keeps the folder's path as argv[0].
    QProcess process;
    process.start(executable(), {});
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_TRUE(process.readAllStandardOutput().startsWith((executable() + QLatin1Char('\n')).toUtf8()));
}

TEST_F(BrowserBundlesTest, RefreshesOnlyWhenTheBrowserChanged)
{
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    const QString infoPath = m_folder + QStringLiteral("/Chromium.app/Contents/Info.plist");
    const QDateTime written = QFileInfo(infoPath).lastModified();
    writeBrowser("Chromium 121.0.1.2");
    QFile binary(m_binary);
    ASSERT_TRUE(binary.open(QIODevice::ReadWrite));
    ASSERT_TRUE(binary.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime));
    binary.close();
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    EXPECT_EQ(info().value(QStringLiteral("CFBundleShortVersionString")).toString(),
              QStringLiteral("120.0.6099.224"));

    // An updated browser is newer than the folder.
    ASSERT_TRUE(binary.open(QIODevice::ReadWrite));
    ASSERT_TRUE(binary.setFileTime(written.addSecs(60), QFileDevice::FileModificationTime));
    binary.close();
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    EXPECT_EQ(info().value(QStringLiteral("CFBundleShortVersionString")).toString(),
              QStringLiteral("121.0.1.2"));
}

TEST_F(BrowserBundlesTest, AMissingBrowserIsNotPresented)
{
    QFile::remove(m_binary);
    EXPECT_FALSE(BrowserBundles::present(m_folder, spec()));
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("/Chromium.app")));
    EXPECT_EQ(BrowserBundles::installedBinary(spec().binaries), QString());
}

TEST_F(BrowserBundlesTest, VersionComesFromTheVersionLine)
{
    const QList<std::pair<QByteArray, QString>> cases{
        {"Google Chrome 120.0.6099.109 \n", QStringLiteral("120.0.6099.109")},
        {"Brave Browser 131.1.73.91", QStringLiteral("131.1.73.91")},
        {"Opera 105.0.4970.21", QStringLiteral("105.0.4970.21")},
        {"Chromium 120.0.6099.224 built on Debian 12.4", QStringLiteral("120.0.6099.224")},
        {"no version here", QString()},
        {"", QString()},
    };
    for (const auto& [output, version] : cases)
        EXPECT_EQ(BrowserBundles::versionFromOutput(output), version) << output.toStdString();
}

} // namespace
