/*
 * Checks how an installed browser is presented as an application bundle: a folder with a link to
 * the binary and an Info.plist holding the version the browser reports. The browser is a small
 * shell script in the test home, so it can be run, replaced, given another file time or removed.
 * The tests build the folder with present(), read it back from disk, and go from the link back to
 * the program behind it.
 */
#include "TestEnvironment.h"

#include "platform/core/BrowserBundles.h"
#include "platform/core/Plist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class BrowserBundlesTest : public ::testing::Test
{
protected:
    // The path has to be set before writeBrowser(), which writes to it. Later tests rewrite or
    // remove the script, so it is made anew for each.
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_binary = TestEnvironment::home() + u"/opt/browser/chromium"_s;
        writeBrowser("Chromium 120.0.6099.224 built on Debian 12.4, running on Debian 12.5");
        m_folder = TestEnvironment::home() + u"/Browsers"_s;
    }

    // The script prints the path it was started by and then the version line. That line goes
    // between single quotes in the shell code, so it must not contain one itself.
    void writeBrowser(const QByteArray& versionLine)
    {
        TestEnvironment::writeFile(m_binary,
                                   "#!/bin/sh\nprintf '%s\\n' \"$0\"\necho '" + versionLine + "'\n");
        // Without the execute permission the script could not be started to ask for its version.
        QFile::setPermissions(m_binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString executable() const { return m_folder + u"/Chromium.app/Contents/MacOS/Chromium"_s; }
    QVariantMap info() const
    {
        return Plist::readDictionary(m_folder + u"/Chromium.app/Contents/Info.plist"_s);
    }

    // The first candidate does not exist, so the search has to go on to the second.
    BrowserBundleSpec spec() const
    {
        return {u"Chromium"_s,
                u"org.chromium.Chromium"_s,
                {TestEnvironment::home() + u"/missing/chromium"_s, m_binary}};
    }

    QString m_binary;
    QString m_folder;
};

TEST_F(BrowserBundlesTest, PresentsAnInstalledBinaryAsABundleShapedFolder)
{
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    // The executable is a link to the installed binary and not a copy of it.
    EXPECT_EQ(QFileInfo(executable()).symLinkTarget(), m_binary);
    EXPECT_EQ(info().value(u"CFBundleIdentifier"_s).toString(), u"org.chromium.Chromium"_s);
    EXPECT_EQ(info().value(u"CFBundleExecutable"_s).toString(), u"Chromium"_s);
    // Taken from the version line, where the first number counts and the later 12.4 and 12.5 do
    // not.
    EXPECT_EQ(info().value(u"CFBundleShortVersionString"_s).toString(), u"120.0.6099.224"_s);

    // Started through the folder, the browser keeps the folder's path as argv[0].
    QProcess process;
    process.start(executable(), {});
    ASSERT_TRUE(process.waitForFinished());
    // For a script started through its #! line, $0 is the path that was executed, here the link.
    // The added newline makes the comparison cover the whole first line.
    EXPECT_TRUE(process.readAllStandardOutput().startsWith((executable() + QLatin1Char('\n')).toUtf8()));
}

TEST_F(BrowserBundlesTest, RefreshesOnlyWhenTheBrowserChanged)
{
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    const QString infoPath = m_folder + u"/Chromium.app/Contents/Info.plist"_s;
    // The time of the Info.plist is the mark that the browser's file time is set against below.
    const QDateTime written = QFileInfo(infoPath).lastModified();
    writeBrowser("Chromium 121.0.1.2");
    QFile binary(m_binary);
    // setFileTime() needs an open file, and ReadWrite leaves the content alone where WriteOnly
    // alone would empty it.
    ASSERT_TRUE(binary.open(QIODevice::ReadWrite));
    // A minute older than the folder, the new script passes for unchanged, so the version stays at
    // 120 although the script now prints 121.
    ASSERT_TRUE(binary.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime));
    binary.close();
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    EXPECT_EQ(info().value(u"CFBundleShortVersionString"_s).toString(), u"120.0.6099.224"_s);

    // An updated browser is newer than the folder.
    ASSERT_TRUE(binary.open(QIODevice::ReadWrite));
    ASSERT_TRUE(binary.setFileTime(written.addSecs(60), QFileDevice::FileModificationTime));
    binary.close();
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    EXPECT_EQ(info().value(u"CFBundleShortVersionString"_s).toString(), u"121.0.1.2"_s);
}

TEST_F(BrowserBundlesTest, AMissingBrowserIsNotPresented)
{
    QFile::remove(m_binary);
    EXPECT_FALSE(BrowserBundles::present(m_folder, spec()));
    // A failed call must not leave a half-made bundle behind.
    EXPECT_FALSE(QFileInfo::exists(m_folder + u"/Chromium.app"_s));
    EXPECT_EQ(BrowserBundles::installedBinary(spec().binaries), QString());
}

TEST_F(BrowserBundlesTest, AnExecutableIsShownAsTheProgramItStandsFor)
{
    ASSERT_TRUE(BrowserBundles::present(m_folder, spec()));
    const QString realBundle = TestEnvironment::home() + u"/Apps/Opera.app/Contents/MacOS/Opera"_s;
    TestEnvironment::writeExecutable(realBundle, "#!/bin/sh\n");
    const QString elsewhere = TestEnvironment::home() + u"/bin/opera"_s;
    QDir().mkpath(TestEnvironment::home() + u"/bin"_s);
    ASSERT_TRUE(QFile::link(m_binary, elsewhere));
    // Only a link inside a presented bundle is followed to its target. A real file in a bundle, a
    // link elsewhere, a path that does not exist and an empty path come back unchanged.
    const QList<std::pair<QString, QString>> cases{
        {executable(), m_binary},
        {realBundle, realBundle},
        {elsewhere, elsewhere},
        {m_folder + u"/Brave Browser.app/Contents/MacOS/Brave Browser"_s,
         m_folder + u"/Brave Browser.app/Contents/MacOS/Brave Browser"_s},
        {QString(), QString()},
    };
    for (const auto& [path, shown] : cases)
        EXPECT_EQ(BrowserBundles::installedProgram(path), shown) << path.toStdString();

    // A browser removed since: the folder still says which program it stood for.
    QFile::remove(m_binary);
    // The link now points nowhere, but its target can still be read from the link itself.
    EXPECT_EQ(BrowserBundles::installedProgram(executable()), m_binary);
}

TEST_F(BrowserBundlesTest, VersionComesFromTheVersionLine)
{
    // The version may be followed by blanks or more text, and the first one wins. Output without a
    // version, or no output, gives an empty string.
    const QList<std::pair<QByteArray, QString>> cases{
        {"Google Chrome 120.0.6099.109 \n", u"120.0.6099.109"_s},
        {"Brave Browser 131.1.73.91", u"131.1.73.91"_s},
        {"Opera 105.0.4970.21", u"105.0.4970.21"_s},
        {"Chromium 120.0.6099.224 built on Debian 12.4", u"120.0.6099.224"_s},
        {"no version here", QString()},
        {"", QString()},
    };
    for (const auto& [output, version] : cases)
        EXPECT_EQ(BrowserBundles::versionFromOutput(output), version) << output.toStdString();
}

} // namespace
