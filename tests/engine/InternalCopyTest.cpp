/*
 * Lays out a fake Brave bundle under the test home, has ApplicationManager build its internal copy
 * inside an app's Resources folder, and compares the result with the source on disk. The fixture
 * writes the browser's files and its path preference, then points the manager at the destination.
 * One test follows a successful build through links, Info.plist, icon and localized names. The
 * other two damage the starting state and expect an error back.
 */
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"

#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// A bundle-shaped browser folder as the platform layer presents an installed browser.
class InternalCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every path below is derived from the test home, so the reset comes first.
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_browser = TestEnvironment::home() + u"/Browsers/Brave Browser.app/Contents"_s;
        TestEnvironment::writeFile(m_browser + u"/MacOS/Brave Browser"_s, "#!/bin/sh\n");
        TestEnvironment::writeFile(m_browser + u"/Resources/brave.png"_s, "png");
        // Only the identifier and the icon file key are expected in the copy's Info.plist. The
        // other three are here to be dropped.
        Plist::writeXml(m_browser + u"/Info.plist"_s,
                        QVariantMap{{u"CFBundleIdentifier"_s, u"com.brave.Browser"_s},
                                    {u"CFBundleIconFile"_s, u"app.icns"_s},
                                    {u"CFBundleIconName"_s, u"AppIcon"_s},
                                    {u"CFBundleURLTypes"_s, QVariantList{u"x"_s}},
                                    {u"KSProductID"_s, u"com.brave.Browser"_s}});
        // One file as the browsers ship them (UTF-16 with a byte-order mark), one as UTF-8.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        TestEnvironment::writeFile(m_browser + u"/Resources/en.lproj/InfoPlist.strings"_s,
                                   utf16.encode(u"CFBundleDisplayName = \"Brave Browser\";\n"
                                                "CFBundleName = \"Brave\";\n"
                                                "NSHumanReadableCopyright = \"Brave\";\n"_s));
        TestEnvironment::writeFile(m_browser + u"/Resources/de.lproj/InfoPlist.strings"_s,
                                   QByteArray("CFBundleName = \"Brave\";\n"));
        // The preference names the executable, while the links checked later point into the
        // Contents folder two levels above it.
        UserDefaults::standard().setString(u"bravePath"_s, m_browser + u"/MacOS/Brave Browser"_s);

        m_resources = TestEnvironment::home() + u"/Apps/Mail.app/Contents/Resources"_s;
        QDir().mkpath(m_resources);
        m_manager.setResourceDirectory(m_resources);
        m_manager.setApplicationType(ApplicationTypeBrave);
    }

    // Each test gets a new fixture object, so no name, icon or directory set on the manager
    // carries over.
    ApplicationManager m_manager;
    // The Contents folder of the browser, not the .app folder around it.
    QString m_browser;
    QString m_resources;
};

TEST_F(InternalCopyTest, BuildsTheCopyWithTheAppsNameAndIcon)
{
    // The quotes in the name force escaping when it is written into the .strings files.
    m_manager.setAppName(u"Say \"Hi\""_s);
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    m_manager.setAppIcon(Image(picture));

    const std::optional<Error> error = m_manager.createInternalApplication();
    ASSERT_FALSE(error) << error->localizedDescription.toStdString();

    const QString copy = m_resources + u"/Brave Browser.app/Contents/"_s;
    // The fixture creates none of these four in the browser, so the links dangle. symLinkTarget
    // still reports where a dangling link points, and is empty for anything that is not a link.
    for (const char* part : {"Versions", "PkgInfo", "Helpers", "_CodeSignature"})
        EXPECT_EQ(QFileInfo(copy + QLatin1String(part)).symLinkTarget(),
                  m_browser + QLatin1Char('/') + QLatin1String(part));
    EXPECT_EQ(m_manager.chromeExecLinkePath(), copy + u"MacOS/Brave Browser"_s);
    EXPECT_EQ(QFileInfo(m_manager.chromeExecLinkePath()).symLinkTarget(),
              m_browser + u"/MacOS/Brave Browser"_s);
    // isFile follows links, so either a real copy or a link to the picture passes.
    EXPECT_TRUE(QFileInfo(copy + u"Resources/brave.png"_s).isFile());

    const QVariantMap info = Plist::readDictionary(copy + u"Info.plist"_s);
    // The whole map is compared, so any extra key carried over from the browser fails here.
    EXPECT_EQ(info, (QVariantMap{{u"CFBundleIdentifier"_s, u"com.brave.Browser"_s},
                                 {u"CFBundleIconFile"_s, u"icon.icns"_s}}));
    // The 128-pixel picture set above comes out at 256 pixels. An unreadable icon gives a null
    // image of size 0 by 0 and fails too.
    EXPECT_EQ(QImageReader(copy + u"Resources/icon.icns"_s, "icns").read().size(), QSize(256, 256));

    // The browser's names give way to the app's, each file in its own encoding.
    const QByteArray en = TestEnvironment::readFile(copy + u"Resources/en.lproj/InfoPlist.strings"_s);
    // The two bytes are the little-endian byte-order mark, which mid(2) skips before decoding.
    ASSERT_TRUE(en.startsWith("\xFF\xFE"));
    EXPECT_EQ(QStringDecoder(QStringConverter::Utf16LE).decode(en.mid(2)),
              u"CFBundleDisplayName = \"Say \\\"Hi\\\"\";\n"
              "CFBundleName = \"Say \\\"Hi\\\"\";\n"
              "NSHumanReadableCopyright = \"Brave\";\n"_s);
    // This file had no display name, and none is added.
    EXPECT_EQ(TestEnvironment::readFile(copy + u"Resources/de.lproj/InfoPlist.strings"_s),
              QByteArray("CFBundleName = \"Say \\\"Hi\\\"\";\n"));
    // The browser itself is untouched.
    EXPECT_TRUE(TestEnvironment::readFile(m_browser + u"/Resources/de.lproj/InfoPlist.strings"_s)
                    .contains("\"Brave\""));
}

TEST_F(InternalCopyTest, AnExistingCopyIsAnError)
{
    // An empty folder at the destination is enough to make the creation fail.
    QDir().mkpath(m_resources + u"/Brave Browser.app"_s);
    const std::optional<Error> error = m_manager.createInternalApplication();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 1);
}

TEST_F(InternalCopyTest, MissingBrowserResourcesIsAnError)
{
    // The executable and Info.plist stay in place, so only the Resources folder is missing.
    QDir(m_browser + u"/Resources"_s).removeRecursively();
    const std::optional<Error> error = m_manager.createInternalApplication();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->localizedDescription.isEmpty());
}

} // namespace
