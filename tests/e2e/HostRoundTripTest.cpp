// A real browser starts the host for a small extension and the two talk through it.

#include "BrowserRun.h"
#include "E2e.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString HostName = QStringLiteral("com.quenzel.tessavine.helper");

// The browser derives an unpacked extension's id from the public key in its manifest.
QString extensionId(const QString& extensionFolder)
{
    const QJsonObject manifest =
        QJsonDocument::fromJson(TestEnvironment::readFile(extensionFolder + QStringLiteral("/manifest.json")))
            .object();
    const QByteArray key =
        QByteArray::fromBase64(manifest.value(QStringLiteral("key")).toString().toLatin1());
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    QString id;
    for (char c : digest)
        id += QLatin1Char(char('a' + QByteArray(1, c).toInt(nullptr, 16)));
    return id;
}

class HostRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_F(HostRoundTripTest, BrowserExtensionTalksToTheHost)
{
    if (!QFile::exists(E2e::Chromium))
        GTEST_SKIP() << E2e::missingPrerequisite().toStdString();

    // A generated app's Resources folder with the host and its options.
    const QString resources =
        TestEnvironment::home() + QStringLiteral("/Applications/Example.app/Contents/Resources");
    ASSERT_TRUE(QDir().mkpath(resources));
    const QString host = resources + QStringLiteral("/tessavinemessaginghost");
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildBundlePath() +
                                QStringLiteral("/Contents/Resources/tessavinemessaginghost"),
                            host));
    QFile(host).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TestEnvironment::writeFile(resources + QStringLiteral("/data.json"),
                               R"({"allow_all":true,"rule_list":["https://x.org/"]})");

    // The profile with the manifest that names the host.
    const QString extension = TestEnvironment::dataPath(QStringLiteral("e2e/host-extension"));
    const QString profile = TestEnvironment::home() + QStringLiteral("/profile");
    const QJsonObject manifest{
        {QStringLiteral("name"), HostName},
        {QStringLiteral("description"), QStringLiteral("Tessavine X host")},
        {QStringLiteral("path"), host},
        {QStringLiteral("type"), QStringLiteral("stdio")},
        {QStringLiteral("allowed_origins"),
         QJsonArray{QStringLiteral("chrome-extension://%1/").arg(extensionId(extension))}},
    };
    TestEnvironment::writeFile(profile + QStringLiteral("/NativeMessagingHosts/") + HostName +
                                   QStringLiteral(".json"),
                               QJsonDocument(manifest).toJson());

    BrowserRun browser;
    ASSERT_TRUE(browser.start(E2e::Chromium,
                              E2e::browserSwitches() << QStringLiteral("--headless")
                                                     << QStringLiteral("--user-data-dir=") + profile
                                                     << QStringLiteral("--load-extension=") + extension
                                                     << QStringLiteral("about:blank"),
                              QProcessEnvironment::systemEnvironment()));

    const QString restoreFile = resources + QStringLiteral("/restore.json");
    const QByteArray expectedRestore =
        R"({"restore":"options:{\"allow_all\":true,\"rule_list\":[\"https:\/\/x.org\/\"]}"})";
    QString tabsFile;
    E2e::waitFor([&] {
        const QStringList tabsFiles = E2e::tabsFiles(resources);
        if (!QFile::exists(restoreFile) || tabsFiles.isEmpty())
            return false;
        tabsFile = resources + QLatin1Char('/') + tabsFiles.first();
        return true;
    });
    ASSERT_FALSE(tabsFile.isEmpty()) << "no files from the host within the deadline; browser output:\n"
                                     << browser.outputTail().constData();

    // The options reached the extension, which sent them back inside its restore message.
    EXPECT_EQ(TestEnvironment::readFile(restoreFile), expectedRestore);
    const QString windowId = QFileInfo(tabsFile).completeBaseName().mid(5);
    EXPECT_EQ(TestEnvironment::readFile(tabsFile),
              "{\"tabs\":{\"" + windowId.toUtf8() + "\":[\"https:\\/\\/a.com\\/x\"]}}");
}

} // namespace
