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

using namespace Qt::StringLiterals;

namespace {

const QString HostName = u"com.quenzel.tessavine.helper"_s;

// The browser derives an unpacked extension's id from the public key in its manifest.
QString extensionId(const QString& extensionFolder)
{
    const QJsonObject manifest =
        QJsonDocument::fromJson(TestEnvironment::readFile(extensionFolder + u"/manifest.json"_s)).object();
    const QByteArray key = QByteArray::fromBase64(manifest.value(u"key"_s).toString().toLatin1());
    // The hash covers the key's decoded bytes, not its base64 text; 32 hex digits are the first 16
    // bytes of the digest.
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    QString id;
    // Each hex digit becomes a letter from a to p: '0' gives 'a', '9' gives 'j' and 'f' gives 'p',
    // so a digest starting 0f3 yields an id starting apd.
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
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(E2e::Chromium, u"chromium"_s));

    // A generated app's Resources folder with the host and its options.
    const QString resources = TestEnvironment::home() + u"/Applications/Example.app/Contents/Resources"_s;
    ASSERT_TRUE(QDir().mkpath(resources));
    const QString host = resources + u"/tessavinemessaginghost"_s;
    ASSERT_TRUE(QFile::copy(
        TestEnvironment::buildBundlePath() + u"/Contents/Resources/tessavinemessaginghost"_s, host));
    // Replaces the whole permission set; without the execute bit the browser could not launch the
    // copy.
    QFile(host).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TestEnvironment::writeFile(resources + u"/data.json"_s,
                               R"({"allow_all":true,"rule_list":["https://x.org/"]})");

    // The profile with the manifest that names the host.
    const QString extension = TestEnvironment::dataPath(u"e2e/host-extension"_s);
    const QString profile = TestEnvironment::home() + u"/profile"_s;
    // The browser launches the host only for an extension listed in allowed_origins, where each
    // origin must end in a slash.
    const QJsonObject manifest{
        {u"name"_s, HostName},
        {u"description"_s, u"Tessavine X host"_s},
        {u"path"_s, host},
        {u"type"_s, u"stdio"_s},
        {u"allowed_origins"_s, QJsonArray{u"chrome-extension://%1/"_s.arg(extensionId(extension))}},
    };
    // Chromium looks for host manifests in this folder of its user data directory, under the
    // host's name plus .json, so the profile must be the one passed as --user-data-dir.
    TestEnvironment::writeFile(profile + u"/NativeMessagingHosts/"_s + HostName + u".json"_s,
                               QJsonDocument(manifest).toJson());

    BrowserRun browser;
    ASSERT_TRUE(browser.start(E2e::Chromium,
                              E2e::browserSwitches()
                                  << u"--headless"_s << u"--user-data-dir="_s + profile
                                  << u"--load-extension="_s + extension << u"about:blank"_s,
                              QProcessEnvironment::systemEnvironment()));

    const QString restoreFile = resources + u"/restore.json"_s;
    // JSON text inside a JSON string, hence the escaped quotes and slashes: once decoded, what
    // follows "options:" is exactly the text written to data.json. Key order and spacing count, as
    // bytes are compared.
    const QByteArray expectedRestore =
        R"({"restore":"options:{\"allow_all\":true,\"rule_list\":[\"https:\/\/x.org\/\"]}"})";
    QString tabsFile;
    // The result can be ignored: tabsFile is set only once both files exist, so after a timeout it
    // is still empty and the assertion below stops the test.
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
    // The browser picks the window id at run time, so the expected key is taken from the file
    // name, past its first five characters.
    const QString windowId = QFileInfo(tabsFile).completeBaseName().mid(5);
    EXPECT_EQ(TestEnvironment::readFile(tabsFile),
              "{\"tabs\":{\"" + windowId.toUtf8() + "\":[\"https:\\/\\/a.com\\/x\"]}}");
}

} // namespace
