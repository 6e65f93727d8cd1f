// The road of one launch, for real: an app made by the generator runs on this machine with
// Debian's Chromium, its own extension, host, helper and inner app, twice, and once more
// from the inner app in the engine's slot.

#include "BrowserRun.h"
#include "DefaultBrowserStandIn.h"
#include "E2e.h"
#include "LocalSites.h"
#include "ProcessTable.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include "companions/channel/HelperQuitMessage.h"
#include "companions/channel/KesslingFileTransiting.h"
#include "engine/BrowserKind.h"
#include "engine/VKAppScriptHelper.h"
#include "engine/VKAppTracker.h"
#include "engine/VKBulkApp.h"
#include "engine/VKTabModel.h"
#include "platform/core/BrowserBundles.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Plist.h"
#include "platform/core/UserDefaults.h"
#include "platform/gui/Image.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>
#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using E2e::FirstSite;
using E2e::PlainPage;
using E2e::SecondSite;
using E2e::tabsFiles;

const QString AppName = u"Road Sites"_s;
const QString EngineBinary = u"/usr/lib/chromium/chromium"_s;

/// The quit messages the helper left in the channel's folder.
QStringList quitMessages()
{
    QStringList texts;
    QDirIterator it(KesslingFileTransiting::sharedMessagesFolder(), {u"*.archive"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const std::optional<QString> text =
            KeyedArchive::unarchivedRootString(TestEnvironment::readFile(it.next()));
        if (text && text->startsWith(HelperQuitMessage::Prefix))
            texts << *text;
    }
    return texts;
}

class GeneratedAppRoadTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
    // Whatever the outcome: every process that runs from the test's home goes, with the
    // sessions it made.
    void TearDown() override { ProcessTable::killEverythingInside(TestEnvironment::home()); }
};

// The longest name the rules take: the engine copy "Resources/<name>.app" is built at the first
// start, the browser runs from it with the profile inside the bundle, and the app is deleted.
TEST_F(GeneratedAppRoadTest, AnAppOfTheLongestNameRunsWithTheBrowser)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    const XvfbDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "the virtual display did not start";
    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    sites.setPage(FirstSite, u"/start"_s, PlainPage);
    const DefaultBrowserStandIn defaultBrowser;
    QProcessEnvironment environment = defaultBrowser.environment();
    environment.insert(u"DISPLAY"_s, display.name());
    ASSERT_FALSE(E2e::presentEngineAsChromium(EngineBinary).isEmpty());

    const QString name = QString(211, u'n') + QString(4, QChar(0x00e9)); // 219 bytes
    const QString applications = TestEnvironment::home() + u"/Applications"_s;
    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(name);
    record->setAppURL(sites.address(FirstSite, u"/start"_s));
    record->setCreationPath(applications);
    ASSERT_NO_FATAL_FAILURE(E2e::createChromiumApp(record));
    const QString bundle = applications + QLatin1Char('/') + name + u".app"_s;
    const QString slotEngine = bundle + u"/Contents/Resources/"_s + name + u".app/Contents/MacOS/Chromium"_s;

    auto app = std::make_unique<BrowserRun>();
    ASSERT_TRUE(app->start(bundle + u"/Contents/MacOS/"_s + name, {}, environment, TestEnvironment::home()));
    ASSERT_TRUE(E2e::waitFor([&] {
        return !ProcessTable::browserStartedAs(slotEngine, EngineBinary).isEmpty();
    })) << "the engine never started:\n"
        << app->outputTail().constData();
    EXPECT_TRUE(E2e::waitFor([&] { return QFileInfo(bundle + u"/Contents/Profile/Default"_s).isDir(); }));
    app->stop();
}

TEST_F(GeneratedAppRoadTest, AGeneratedAppRunsEndToEnd)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    TESSAVINE_E2E_REQUIRE(E2e::missingProgram(EngineBinary, u"chromium"_s));
    QElapsedTimer road;
    road.start();

    const XvfbDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "the virtual display did not start";
    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    sites.setPage(FirstSite, u"/start-a"_s, E2e::linkFollowingStartPage(E2e::FirstClick::UntilHeldBack));
    sites.setPage(FirstSite, u"/start-b"_s, PlainPage);
    sites.setPage(FirstSite, u"/page-b"_s, PlainPage);
    sites.setPage(FirstSite, u"/from-file"_s, PlainPage);
    sites.setPage(SecondSite, u"/elsewhere"_s, PlainPage);
    const QString startA = sites.address(FirstSite, u"/start-a"_s);
    const QString startB = sites.address(FirstSite, u"/start-b"_s);
    const QString pageB = sites.address(FirstSite, u"/page-b"_s);
    const QString fromFile = sites.address(FirstSite, u"/from-file"_s);
    const QString elsewhere = sites.address(SecondSite, u"/elsewhere"_s);

    const DefaultBrowserStandIn defaultBrowser;
    QProcessEnvironment environment = defaultBrowser.environment();
    environment.insert(u"DISPLAY"_s, display.name());

    const QString engineProgram = E2e::presentEngineAsChromium(EngineBinary);
    ASSERT_FALSE(engineProgram.isEmpty());
    const BrowserKindInfo& chromium = BrowserKinds::forKind(ApplicationTypeChromium);

    // 1. A tabbed app with the allow list and two start pages on the first site.
    UserDefaults::standard().setBool(u"AutoIncludeWhitelisting"_s, true);
    const QString applications = TestEnvironment::home() + u"/Applications"_s;
    auto record = std::make_shared<VKBulkApp>();
    record->setAppName(AppName);
    record->setAppURL(startA);
    record->setCreationPath(applications);
    record->setTabbedApp(true);
    record->setWhitelistingEnabled(true);
    VKTabListPtr startTabs = makeTabList();
    startTabs->append(VKTabModel::initWithUrlString(startA));
    startTabs->append(VKTabModel::initWithUrlString(startB));
    record->setTabsList(startTabs);
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(QColor(0x20, 0x80, 0xc0));
    record->setAppIcon(Image(picture));
    ASSERT_NO_FATAL_FAILURE(E2e::createChromiumApp(record));
    const QString bundle = applications + QLatin1Char('/') + AppName + u".app"_s;
    const QString resources = bundle + u"/Contents/Resources"_s;
    const QString canonicalResources = QFileInfo(resources).canonicalFilePath();
    const QString slot = resources + QLatin1Char('/') + AppName + u".app"_s;
    const QString slotEngine = slot + u"/Contents/MacOS/Chromium"_s;
    const QString helperProgram = resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s;
    const QString host = resources + u"/tessavinemessaginghost"_s;
    const QString executable = bundle + u"/Contents/MacOS/"_s + AppName;
    for (const QString& part :
         QStringList{executable, resources + u"/script"_s,
                     resources + u"/Tessavine_Extension/background.js"_s, resources + u"/data.json"_s, host,
                     helperProgram, resources + u"/Nestlet.app/Contents/Info.plist"_s})
        ASSERT_TRUE(QFileInfo::exists(part)) << "the created app lacks " << part.toStdString();
    const QVariantMap registry = VKAppTracker::getTracker();
    ASSERT_EQ(registry.size(), 1);
    const QString appID = registry.firstKey();
    // The first start refreshes the record.
    QVariantMap entry = registry.first().toMap();
    entry.insert(u"lastActivity"_s, u"before the first start"_s);
    ASSERT_TRUE(Plist::writeXml(VKAppTracker::trackerPath(), QVariantMap{{appID, entry}}));
    // The build names no first-launch page unless it is configured to.
    const QString firstLaunchPage = VKAppScriptHelper::firstLaunchPageAddress();

    // 2. Started as a user starts it: the launcher becomes the engine.
    auto app = std::make_unique<BrowserRun>();
    ASSERT_TRUE(app->start(executable, {}, environment, TestEnvironment::home()));
    QList<ProcessInfo> engines;
    ASSERT_TRUE(E2e::waitFor([&] {
        return !(engines = ProcessTable::browserStartedAs(slotEngine, EngineBinary)).isEmpty();
    })) << "the engine never started:\n"
        << app->outputTail().constData();
    const ProcessInfo engine = engines.first();
    // The slot's program is the app's launcher program, which starts the browser behind it
    // with its sandbox unless it runs as root (the browser refuses to start so as root).
    EXPECT_EQ(QFileInfo(slotEngine).canonicalFilePath(), QFileInfo(executable).canonicalFilePath());
    EXPECT_EQ(QFileInfo(slot + u"/Contents/Engine/Chromium"_s).canonicalFilePath(),
              QFileInfo(engineProgram).canonicalFilePath());
    EXPECT_EQ(engine.arguments.contains(u"--no-sandbox"_s), ::geteuid() == 0);
    EXPECT_EQ(engine.executable, QFileInfo(EngineBinary).canonicalFilePath());
    EXPECT_EQ(engine.workingDirectory, canonicalResources);
    EXPECT_TRUE(engine.arguments.contains(u"--user-data-dir=./../Profile"_s));
    EXPECT_TRUE(engine.arguments.contains(u"--load-extension=./../Resources/Tessavine_Extension"_s));
    EXPECT_NE(Plist::readDictionary(VKAppTracker::trackerPath())
                  .value(appID)
                  .toMap()
                  .value(u"lastActivity"_s)
                  .toString(),
              u"before the first start"_s);

    QList<ProcessInfo> helpers;
    ASSERT_TRUE(E2e::waitFor([&] {
        return !(helpers = ProcessTable::withFirstArgument(helperProgram)).isEmpty();
    })) << "the helper never started";
    EXPECT_EQ(helpers.first().arguments.mid(1), QStringList({AppName, chromium.displayName}));

    // The browser starts the host from the app's own manifest, in the app's Resources.
    QList<ProcessInfo> hosts;
    ASSERT_TRUE(E2e::waitFor([&] { return !(hosts = ProcessTable::withExecutable(host)).isEmpty(); }))
        << "the host never started:\n"
        << app->outputTail().constData();
    EXPECT_EQ(hosts.first().parent, engine.pid);
    EXPECT_EQ(hosts.first().workingDirectory, canonicalResources);
    EXPECT_TRUE(QFileInfo(bundle + u"/Contents/Profile/Default"_s).isDir());

    // 3. The options arrived: the link to the other site went to the default browser (with the
    // first-launch page, if the build names one: it lies outside too), the one inside stayed,
    // and the tabs are kept.
    const QStringList expectedTabs{pageB, startB};
    QString tabsFile;
    const bool settled = E2e::waitFor([&] {
        const QStringList files = tabsFiles(resources);
        if (files.size() != 1)
            return false;
        tabsFile = resources + QLatin1Char('/') + files.first();
        const QString windowId = QFileInfo(tabsFile).completeBaseName().mid(5);
        return TestEnvironment::readFile(tabsFile) == E2e::tabsFileText(windowId, expectedTabs) &&
               defaultBrowser.openedLinks().contains(elsewhere);
    });
    ASSERT_TRUE(settled)
        << "tab file: "
        << (tabsFile.isEmpty() ? QByteArray() : TestEnvironment::readFile(tabsFile)).constData()
        << "\nopened outside: " << defaultBrowser.openedLinks().join(QLatin1Char(' ')).toStdString()
        << "\nrequests: " << sites.requests().join(QLatin1Char(' ')).toStdString();
    for (const QString& link : defaultBrowser.openedLinks())
        EXPECT_TRUE(link == elsewhere || link == firstLaunchPage) << link.toStdString();
    EXPECT_FALSE(sites.requests().contains(SecondSite + u"/elsewhere"_s));
    EXPECT_TRUE(sites.requests().contains(FirstSite + u"/page-b"_s));
    EXPECT_EQ(TestEnvironment::readFile(resources + u"/restore.json"_s), R"({"restore":"true"})");
    const QByteArray lastSession = TestEnvironment::readFile(tabsFile);

    // 4. The engine ends: the helper tells the host to quit, the host ends, the slot gets the
    // inner app with the app's icon, and the helper exits.
    ASSERT_EQ(::kill(engine.pid, SIGTERM), 0);
    const auto endedAndTidied = [&] {
        return ProcessTable::withFirstArgument(slotEngine).isEmpty() &&
               ProcessTable::withExecutable(host).isEmpty() &&
               ProcessTable::withFirstArgument(helperProgram).isEmpty() &&
               QFileInfo::exists(slot + u"/Contents/Info.plist"_s) && !QFileInfo(slotEngine).exists();
    };
    ASSERT_TRUE(E2e::waitFor(endedAndTidied))
        << "engine, host or helper still runs, or the slot is not the inner app";
    const QVariantMap inner = Plist::readDictionary(slot + u"/Contents/Info.plist"_s);
    EXPECT_EQ(inner.value(u"CFBundleIdentifier"_s).toString(), u"com.Quenzel.TessavineX.Nestlet"_s);
    const QString innerProgram =
        slot + u"/Contents/MacOS/"_s + inner.value(u"CFBundleExecutable"_s).toString();
    EXPECT_TRUE(QFileInfo(innerProgram).isExecutable());
    EXPECT_EQ(TestEnvironment::readFile(slot + u"/Contents/Resources/icon.icns"_s),
              TestEnvironment::readFile(resources + u"/icon.icns"_s));
    EXPECT_EQ(quitMessages(), QStringList{HelperQuitMessage::text(slot)});
    EXPECT_EQ(TestEnvironment::readFile(tabsFile), lastSession) << "the last session's tabs were not kept";
    app.reset();

    // 5. The next start reopens the last session's tabs, from every tab file, and deletes them.
    const QString earlierWindowFile = resources + u"/tabs-earlier.json"_s;
    TestEnvironment::writeFile(earlierWindowFile, E2e::tabsFileText(u"earlier"_s, {fromFile}));
    app = std::make_unique<BrowserRun>();
    ASSERT_TRUE(app->start(executable, {}, environment, TestEnvironment::home()));
    ASSERT_TRUE(E2e::waitFor([&] {
        return !(engines = ProcessTable::browserStartedAs(slotEngine, EngineBinary)).isEmpty();
    })) << "the engine never started again:\n"
        << app->outputTail().constData();
    const QStringList arguments = engines.first().arguments;
    EXPECT_TRUE(arguments.contains(pageB) && arguments.contains(startB) && arguments.contains(fromFile))
        << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(arguments.contains(startA)) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(earlierWindowFile));
    EXPECT_TRUE(E2e::waitFor([&] { return sites.requests().contains(FirstSite + u"/from-file"_s); }));
    ASSERT_TRUE(E2e::waitFor([&] { return !ProcessTable::withFirstArgument(helperProgram).isEmpty(); }));
    // The reopened session reports its tabs as the first did.
    ASSERT_TRUE(E2e::waitFor([&] {
        const QStringList files = tabsFiles(resources);
        if (files.size() != 1)
            return false;
        const QByteArray text = TestEnvironment::readFile(resources + QLatin1Char('/') + files.first());
        return text.contains(QByteArray(pageB.toUtf8()).replace("/", "\\/")) &&
               text.contains(QByteArray(fromFile.toUtf8()).replace("/", "\\/"));
    })) << "the reopened session's tabs were not reported";

    ASSERT_EQ(::kill(engines.first().pid, SIGTERM), 0);
    ASSERT_TRUE(E2e::waitFor(endedAndTidied)) << "the second session did not end cleanly";
    EXPECT_EQ(tabsFiles(resources).size(), 1) << "the second session's tabs were not kept";
    app.reset();

    // 6. The inner app in the slot opens the generated app again.
    // As the desktop opens an app: detached, with no output anybody reads.
    QProcess innerApp;
    innerApp.setProgram(innerProgram);
    innerApp.setProcessEnvironment(environment);
    innerApp.setWorkingDirectory(TestEnvironment::home());
    innerApp.setStandardInputFile(QProcess::nullDevice());
    innerApp.setStandardOutputFile(QProcess::nullDevice());
    innerApp.setStandardErrorFile(QProcess::nullDevice());
    ASSERT_TRUE(innerApp.startDetached());
    ASSERT_TRUE(E2e::waitFor([&] {
        return !ProcessTable::browserStartedAs(slotEngine, EngineBinary).isEmpty();
    })) << "the inner app did not open the app";

    std::cout << "The road of one launch took " << road.elapsed() << " ms here." << std::endl;
}

} // namespace
