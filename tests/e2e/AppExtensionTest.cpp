// The app's own extension in a real browser, talking to the real host: the allow list keeps
// the app on its sites and sends other links to the user's default browser, and the open
// tabs land in the host's tab file.

#include "BrowserRun.h"
#include "DefaultBrowserStandIn.h"
#include "E2e.h"
#include "LocalSites.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include "engine/ApplicationManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using E2e::FirstSite;
using E2e::PlainPage;
using E2e::SecondSite;

// The start page follows its links by itself (E2e::linkFollowingStartPage); the next page
// moves away by script, once, and asks for "/back" when it shows again after that.
const QString PageB = uR"(<!DOCTYPE html><title>Page B</title>
<script>
if (!sessionStorage.getItem('moved')) {
  sessionStorage.setItem('moved', '1');
  setTimeout(() => { location.href = 'http://www.two.test:%PORT%/by-script'; }, 500);
} else {
  fetch('/back', { cache: 'no-store' });
}
</script>)"_s;

struct ExtensionCase
{
    const char* name;
    bool allowList;
};

void PrintTo(const ExtensionCase& value, std::ostream* out)
{
    *out << value.name;
}

class AppExtensionTest : public ::testing::TestWithParam<ExtensionCase>
{
protected:
    void SetUp() override { TestEnvironment::resetHome(); }
};

TEST_P(AppExtensionTest, KeepsTheAppOnItsSitesAndReportsItsTabs)
{
    TESSAVINE_E2E_REQUIRE(E2e::missingPrerequisite());
    const XvfbDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "the virtual display did not start";

    LocalSites sites;
    ASSERT_TRUE(sites.isListening());
    // With the allow list the outside link is held back, so the page may try it until the
    // extension has the list; without it, the page waits until the extension is connected.
    sites.setPage(FirstSite, u"/start-a"_s,
                  E2e::linkFollowingStartPage(GetParam().allowList ? E2e::FirstClick::UntilHeldBack
                                                                   : E2e::FirstClick::OnceReleased));
    sites.setPage(FirstSite, u"/start-b"_s, PlainPage);
    sites.setPage(FirstSite, u"/page-b"_s, PageB);
    sites.setPage(SecondSite, u"/elsewhere"_s, PlainPage);
    sites.setPage(SecondSite, u"/by-script"_s, PlainPage);
    const QString startA = sites.address(FirstSite, u"/start-a"_s);
    const QString startB = sites.address(FirstSite, u"/start-b"_s);

    // The extension, its options, the host and its manifest, as the generator writes them.
    const QString bundle = TestEnvironment::home() + u"/Applications/Sites.app"_s;
    const QString resources = bundle + u"/Contents/Resources"_s;
    const QString profile = bundle + u"/Contents/Profile"_s;
    ASSERT_TRUE(QDir().mkpath(resources));
    ASSERT_TRUE(QDir().mkpath(profile));
    ApplicationManager manager;
    manager.setResourceDirectory(resources);
    manager.setProfileDirectory(profile);
    manager.setAppURL(startA);
    manager.setNeedTab(true);
    VKTabListPtr tabs = makeTabList();
    tabs->append(VKTabModel::initWithUrlString(startA));
    tabs->append(VKTabModel::initWithUrlString(startB));
    manager.setTabsList(tabs);
    manager.setIsWhitelistingEnabled(GetParam().allowList);
    manager.copyExtension(QString());
    ASSERT_TRUE(QFile::exists(resources + u"/Tessavine_Extension/background.js"_s));

    const DefaultBrowserStandIn defaultBrowser;
    QProcessEnvironment environment = defaultBrowser.environment();
    environment.insert(u"DISPLAY"_s, display.name());
    BrowserRun browser;
    ASSERT_TRUE(browser.start(E2e::Chromium,
                              E2e::browserSwitches()
                                  << u"--user-data-dir="_s + profile
                                  << u"--load-extension="_s + resources + u"/Tessavine_Extension"_s << startA
                                  << startB,
                              environment));

    const QStringList outside{sites.address(SecondSite, u"/elsewhere"_s),
                              sites.address(SecondSite, u"/by-script"_s)};
    // With the allow list the first tab ends on the inside link's page; without it, the
    // outside link's page stays in the app.
    const QStringList expectedTabs{
        GetParam().allowList ? sites.address(FirstSite, u"/page-b"_s) : outside.first(), startB};
    QString tabsFile;
    const bool settled = E2e::waitFor([&] {
        E2e::releaseStartPageOnceConnected(sites, resources);
        const QStringList files = E2e::tabsFiles(resources);
        if (files.size() != 1)
            return false;
        tabsFile = resources + QLatin1Char('/') + files.first();
        const QString windowId = QFileInfo(tabsFile).completeBaseName().mid(5);
        if (TestEnvironment::readFile(tabsFile) != E2e::tabsFileText(windowId, expectedTabs))
            return false;
        // The tab file shows the tabs before the page moves away as well: only once the page
        // is back has the extension done with the move (until then it may still lose the tab).
        return !GetParam().allowList || (defaultBrowser.openedLinks().size() >= outside.size() &&
                                         sites.requests().contains(FirstSite + u"/back"_s));
    });
    ASSERT_TRUE(settled)
        << "tab file: "
        << (tabsFile.isEmpty() ? QByteArray() : TestEnvironment::readFile(tabsFile)).constData()
        << "\nopened outside: " << defaultBrowser.openedLinks().join(QLatin1Char(' ')).toStdString()
        << "\nrequests: " << sites.requests().join(QLatin1Char(' ')).toStdString() << "\nbrowser output:\n"
        << browser.outputTail().constData();

    // The extension asked for the options (it acted on them) and told the host to restore.
    EXPECT_EQ(TestEnvironment::readFile(resources + u"/restore.json"_s), R"({"restore":"true"})");
    if (GetParam().allowList) {
        EXPECT_EQ(defaultBrowser.openedLinks(), outside);
        // The click never left the page; the inside link did.
        EXPECT_FALSE(sites.requests().contains(SecondSite + u"/elsewhere"_s));
        EXPECT_TRUE(sites.requests().contains(FirstSite + u"/page-b"_s));
    } else {
        EXPECT_TRUE(defaultBrowser.openedLinks().isEmpty());
        EXPECT_TRUE(sites.requests().contains(SecondSite + u"/elsewhere"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(AllowListOnAndOff, AppExtensionTest,
                         ::testing::Values(ExtensionCase{"AllowList", true},
                                           ExtensionCase{"AllowAll", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
