#include "GeneratedBundle.h"
#include "TestEnvironment.h"
#include "TestMainBundle.h"

#include "engine/BrowserKind.h"
#include "engine/LauncherReader.h"
#include "engine/VKAppTracker.h"
#include "engine/VKRecentAppsManager.h"
#include "engine/VKUpdaterHelper.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString AppID = QStringLiteral("0F8C3A52-6B1D-4E2F-9A7C-1D2E3F4A5B6C");

class ReadBackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        m_folder = TestEnvironment::home() + QStringLiteral("/Applications");
    }

    QString fixture(const char* name) const
    {
        return QString::fromUtf8(TestEnvironment::readFile(
            TestEnvironment::dataPath(QStringLiteral("readback/") + QLatin1String(name))));
    }

    QString m_folder;
};

TEST_F(ReadBackTest, GeneratedLaunchersReadBackAsWritten)
{
    // Names and addresses full of other browsers' words: the engine line decides.
    const QStringList tabs{QStringLiteral("https://edge.example.com/"),
                           QStringLiteral("https://opera.example.com/a?b=%22c%22")};
    for (const BrowserKindInfo& kind : BrowserKinds::all()) {
        for (const bool needTab : {false, true}) {
            for (const bool incognito : {false, true}) {
                for (const bool extension : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1 tabs=%2 incognito=%3 extension=%4")
                                     .arg(kind.token)
                                     .arg(needTab)
                                     .arg(incognito)
                                     .arg(extension)
                                     .toStdString());
                    TestEnvironment::resetHome();
                    TestMainBundle::install();
                    AppSpec spec;
                    spec.name = QStringLiteral("Brave Canary Chromium Notes");
                    spec.url = QStringLiteral("https://incognito.example.com/edge");
                    spec.browser = kind.token;
                    spec.needTab = needTab;
                    spec.tabs = needTab ? tabs : QStringList();
                    spec.incognito = incognito;
                    spec.extension = extension;
                    spec.appID = AppID;
                    const QString bundle = GeneratedBundle::write(m_folder, spec);

                    const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
                    ASSERT_TRUE(info.has_value());
                    EXPECT_EQ(info->value("appName").toString(), spec.name);
                    EXPECT_EQ(info->value("isTabs"), QVariant(needTab));
                    EXPECT_EQ(info->value("appURL"), QVariant(spec.url));
                    EXPECT_EQ(info->value("tabs").toStringList(), needTab ? tabs : QStringList{spec.url});
                    EXPECT_EQ(info->value("incognito"), QVariant(needTab && incognito));
                    EXPECT_EQ(info->value("shouldIncludeWLExt"), QVariant(extension));
                    EXPECT_EQ(info->value("browserType"), QVariant(kind.token));
                    EXPECT_EQ(info->value("appID"), QVariant(AppID));

                    const QVariantMap data = VKRecentAppsManager::getAppData(bundle);
                    EXPECT_EQ(data.value("appName").toString(), spec.name);
                    EXPECT_EQ(data.value("browserType"), QVariant(kind.token));
                    EXPECT_EQ(data.value("isTabbed").toString(), needTab ? "Yes" : "No");
                    EXPECT_EQ(data.value("appURLs").toStringList(), needTab ? tabs : QStringList{spec.url});
                }
            }
        }
    }
}

TEST_F(ReadBackTest, NamesAndMarkersEdges)
{
    AppSpec spec;
    spec.name = QStringLiteral("linear.app");
    spec.url = QString();
    spec.appID = QStringLiteral("not-a-uuid");
    const QString bundle = GeneratedBundle::write(m_folder, spec);
    ASSERT_TRUE(bundle.endsWith(QLatin1String("/linear.app.app")));

    const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle + QLatin1Char('/'));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->value("appName").toString(), QStringLiteral("linear.app"));
    EXPECT_EQ(info->value("appURL"), QVariant(QStringLiteral(""))) << "HOMEPAGE=\"\" is an empty address";
    EXPECT_FALSE(info->contains("appID")) << "only identifiers of our own form are taken";
    EXPECT_EQ(info->value("browserType").toString(), QStringLiteral("chrome"));

    EXPECT_FALSE(VKUpdaterHelper::appInfo(m_folder + QStringLiteral("/Missing.app")).has_value());
    const QString unreadable =
        GeneratedBundle::writeWithLauncher(m_folder, QStringLiteral("Bad"), "\xff\xfe\xff");
    EXPECT_FALSE(VKUpdaterHelper::appInfo(unreadable).has_value());
}

TEST_F(ReadBackTest, EarlyLaunchers)
{
    struct Case
    {
        const char* fixture;
        const char* name;
        bool asExecutable;
        bool isTabs;
        QString appURL;
        QStringList tabs; // empty: absent
        const char* browser;
        const char* listedBrowser; // empty: none
    };
    const Case cases[] = {
        {"early-app-mode.sh",
         "Old Mail",
         false,
         false,
         "https://mail.example.com/inbox",
         {},
         "chrome",
         "chrome"},
        {"early-app-mode.sh",
         "Old Mail",
         true,
         false,
         "https://mail.example.com/inbox",
         {},
         "chrome",
         "chrome"},
        {"early-tabs.sh",
         "Old Team",
         false,
         true,
         "https://a.example.com/",
         {"https://a.example.com/", "https://b.example.com/"},
         "edge",
         "edge"},
        {"words-only.sh", "Music", false, false, "https://music.example.com/", {}, "brave", "brave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + (c.asExecutable ? " as executable" : ""));
        TestEnvironment::resetHome();
        TestMainBundle::install();
        const QString bundle = GeneratedBundle::writeWithLauncher(
            m_folder, QString::fromUtf8(c.name), fixture(c.fixture).toUtf8(), c.asExecutable);
        const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->value("isTabs"), QVariant(c.isTabs));
        EXPECT_EQ(info->value("appURL").toString(), c.appURL);
        EXPECT_EQ(info->contains("tabs"), !c.tabs.isEmpty());
        EXPECT_EQ(info->value("tabs").toStringList(), c.tabs);
        EXPECT_EQ(info->value("browserType").toString(), QString::fromUtf8(c.browser));
        EXPECT_EQ(info->value("incognito"), QVariant(false));
        EXPECT_FALSE(info->contains("appID"));

        const QVariantMap data = VKRecentAppsManager::getAppData(bundle);
        EXPECT_EQ(data.value("isTabbed").toString(), c.isTabs ? "Yes" : "No");
        EXPECT_EQ(data.value("appURLs").toStringList(), c.tabs.isEmpty() ? QStringList{c.appURL} : c.tabs);
        EXPECT_EQ(data.value("browserType").toString(), QString::fromUtf8(c.listedBrowser));
    }
}

TEST_F(ReadBackTest, AppSwitchInEitherQuotingWithoutModeLines)
{
    // A launcher of today's layout, without the mode lines, read from its app switch alone.
    AppSpec spec;
    spec.name = QStringLiteral("Docs");
    spec.url = QStringLiteral("https://docs.example.com/d/1");
    const QString current = QString::fromUtf8(TestEnvironment::readFile(
        GeneratedBundle::write(m_folder, spec) + QStringLiteral("/Contents/Resources/script")));
    QString withoutModeLines;
    for (const QString& line : current.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("NEEDTAB=")) && !line.startsWith(QLatin1String("TABS=")) &&
            !line.startsWith(QLatin1String("HOMEPAGE=")))
            withoutModeLines += line + QLatin1Char('\n');
    }
    QString older = withoutModeLines;
    older.replace(QStringLiteral("launchArray[4]=\"--app=https://docs.example.com/d/1\""),
                  QStringLiteral("launchArray[4]=\"--app=\"https://docs.example.com/d/1\"\""));
    ASSERT_NE(older, withoutModeLines);
    for (const QString& text : {withoutModeLines, older}) {
        TestEnvironment::resetHome();
        TestMainBundle::install();
        const QString bundle = GeneratedBundle::writeWithLauncher(m_folder, spec.name, text.toUtf8());
        const std::optional<QVariantMap> info = VKUpdaterHelper::appInfo(bundle);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->value("isTabs"), QVariant(false));
        EXPECT_EQ(info->value("appURL").toString(), spec.url);
    }
}

TEST_F(ReadBackTest, BrowserDetectorPrefersTheEngineLine)
{
    struct Case
    {
        QString text;
        QString token; // null: none
    };
    const Case cases[] = {
        {"sh ./createEngine.sh \"Edge \\\"Brave\\\"\" \"$PWD\" \"/x/Chromium.app\" \"Google Chrome\" "
         "\"Chrome\" \"F\"",
         "chrome"},
        {"sh ./createEngine.sh \"A\" \"$PWD\" \"/x/y.app\" \"Chromium\" \"Chromium\" \"F\"\nBrave",
         "chromium"},
        {"sh ./createEngine.sh \"A\" \"$PWD\" \"/x/y.app\" \"Google Chrome Canary\" \"Chrome\" \"F\"",
         "canary"},
        {"Brave and Edge", "brave"},
        {"only Chrome here", "chrome"},
        {"nothing at all", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LauncherReader::browserToken(c.text), c.token) << c.text.toStdString();
}

} // namespace
