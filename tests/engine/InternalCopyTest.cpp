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

namespace {

/// A bundle-shaped browser folder as the platform layer presents an installed browser.
class InternalCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_browser = TestEnvironment::home() + QStringLiteral("/Browsers/Brave Browser.app/Contents");
        TestEnvironment::writeFile(m_browser + QStringLiteral("/MacOS/Brave Browser"), "#!/bin/sh\n");
        TestEnvironment::writeFile(m_browser + QStringLiteral("/Resources/brave.png"), "png");
        Plist::writeXml(
            m_browser + QStringLiteral("/Info.plist"),
            QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.brave.Browser")},
                        {QStringLiteral("CFBundleIconFile"), QStringLiteral("app.icns")},
                        {QStringLiteral("CFBundleIconName"), QStringLiteral("AppIcon")},
                        {QStringLiteral("CFBundleURLTypes"), QVariantList{QStringLiteral("x")}},
                        {QStringLiteral("KSProductID"), QStringLiteral("com.brave.Browser")}});
        // One file as the browsers ship them (UTF-16 with a byte-order mark), one as UTF-8.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        TestEnvironment::writeFile(m_browser + QStringLiteral("/Resources/en.lproj/InfoPlist.strings"),
                                   utf16.encode(QStringLiteral("CFBundleDisplayName = \"Brave Browser\";\n"
                                                               "CFBundleName = \"Brave\";\n"
                                                               "NSHumanReadableCopyright = \"Brave\";\n")));
        TestEnvironment::writeFile(m_browser + QStringLiteral("/Resources/de.lproj/InfoPlist.strings"),
                                   QByteArray("CFBundleName = \"Brave\";\n"));
        UserDefaults::standard().setString(QStringLiteral("bravePath"),
                                           m_browser + QStringLiteral("/MacOS/Brave Browser"));

        m_resources = TestEnvironment::home() + QStringLiteral("/Apps/Mail.app/Contents/Resources");
        QDir().mkpath(m_resources);
        m_manager.setResourceDirectory(m_resources);
        m_manager.setApplicationType(ApplicationTypeBrave);
    }

    ApplicationManager m_manager;
    QString m_browser;
    QString m_resources;
};

TEST_F(InternalCopyTest, BuildsTheCopyWithTheAppsNameAndIcon)
{
    m_manager.setAppName(QStringLiteral("Say \"Hi\""));
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    m_manager.setAppIcon(Image(picture));

    const std::optional<Error> error = m_manager.createInternalApplication();
    ASSERT_FALSE(error) << error->localizedDescription.toStdString();

    const QString copy = m_resources + QStringLiteral("/Brave Browser.app/Contents/");
    for (const char* part : {"Versions", "PkgInfo", "Helpers", "_CodeSignature"})
        EXPECT_EQ(QFileInfo(copy + QLatin1String(part)).symLinkTarget(),
                  m_browser + QLatin1Char('/') + QLatin1String(part));
    EXPECT_EQ(m_manager.chromeExecLinkePath(), copy + QStringLiteral("MacOS/Brave Browser"));
    EXPECT_EQ(QFileInfo(m_manager.chromeExecLinkePath()).symLinkTarget(),
              m_browser + QStringLiteral("/MacOS/Brave Browser"));
    EXPECT_TRUE(QFileInfo(copy + QStringLiteral("Resources/brave.png")).isFile());

    const QVariantMap info = Plist::readDictionary(copy + QStringLiteral("Info.plist"));
    EXPECT_EQ(info, (QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.brave.Browser")},
                                 {QStringLiteral("CFBundleIconFile"), QStringLiteral("icon.icns")}}));
    EXPECT_EQ(QImageReader(copy + QStringLiteral("Resources/icon.icns"), "icns").read().size(),
              QSize(256, 256));

    // The browser's names give way to the app's, each file in its own encoding.
    const QByteArray en =
        TestEnvironment::readFile(copy + QStringLiteral("Resources/en.lproj/InfoPlist.strings"));
    ASSERT_TRUE(en.startsWith("\xFF\xFE"));
    EXPECT_EQ(QStringDecoder(QStringConverter::Utf16LE).decode(en.mid(2)),
              QStringLiteral("CFBundleDisplayName = \"Say \\\"Hi\\\"\";\n"
                             "CFBundleName = \"Say \\\"Hi\\\"\";\n"
                             "NSHumanReadableCopyright = \"Brave\";\n"));
    EXPECT_EQ(TestEnvironment::readFile(copy + QStringLiteral("Resources/de.lproj/InfoPlist.strings")),
              QByteArray("CFBundleName = \"Say \\\"Hi\\\"\";\n"));
    // The browser itself is untouched.
    EXPECT_TRUE(TestEnvironment::readFile(m_browser + QStringLiteral("/Resources/de.lproj/InfoPlist.strings"))
                    .contains("\"Brave\""));
}

TEST_F(InternalCopyTest, AnExistingCopyIsAnError)
{
    QDir().mkpath(m_resources + QStringLiteral("/Brave Browser.app"));
    const std::optional<Error> error = m_manager.createInternalApplication();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 1);
}

TEST_F(InternalCopyTest, MissingBrowserResourcesIsAnError)
{
    QDir(m_browser + QStringLiteral("/Resources")).removeRecursively();
    const std::optional<Error> error = m_manager.createInternalApplication();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->localizedDescription.isEmpty());
}

} // namespace
