#include "E2e.h"

#include "LocalSites.h"
#include "XvfbDisplay.h"

#include "engine/ApplicationManager.h"
#include "engine/BrowserKind.h"
#include "engine/VKBulkApp.h"
#include "platform/core/BrowserBundles.h"
#include "platform/gui/Alert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace E2e {

QString missingPrerequisite()
{
    // Only the first missing program is reported; an empty result means both are there.
    if (const QString missing = missingProgram(Chromium, u"chromium"_s); !missing.isEmpty())
        return missing;
    return missingProgram(XvfbDisplay::program(), u"xvfb"_s);
}

QString missingProgram(const QString& path, const QString& package)
{
    if (QFileInfo(path).isExecutable())
        return {};
    // Both values go in with one call, so a percent sign in the path cannot be taken for the
    // second placeholder.
    return u"%1 is absent; install %2 (scripts/install-deps.sh) to run this test"_s.arg(path, package);
}

bool prerequisitesRequired()
{
    // A CI variable that is set but empty counts as not set.
    return !qEnvironmentVariableIsEmpty("CI");
}

QString presentEngineAsChromium(const QString& engineBinary, const QStringList& switches)
{
    const QString program = TestEnvironment::home() + u"/test-browser/chromium"_s;
    QDir().mkpath(QFileInfo(program).path());
    // A copy, not a link: the program finds its command beside the file it runs from.
    QFile::remove(program);
    // QFile::copy refuses to overwrite, so a copy left by an earlier call has to be gone by now.
    if (!QFile::copy(QStringLiteral(TESSAVINE_ENGINE_WITH_SWITCHES), program))
        return {};
    // One argument per line, the engine first, so a switch containing spaces stays whole.
    TestEnvironment::writeFile(program + u".command"_s,
                               (QStringList{engineBinary} + switches).join(QLatin1Char('\n')).toUtf8() +
                                   '\n');
    const BrowserKindInfo& chromium = BrowserKinds::forKind(ApplicationTypeChromium);
    if (!BrowserBundles::present(BrowserKinds::browsersFolder(),
                                 {chromium.displayName, chromium.bundleIdentifier, {program}}))
        return {};
    return program;
}

// Returns void because the ASSERT macros need it; callers wrap the call in ASSERT_NO_FATAL_FAILURE
// to stop when it fails.
void createChromiumApp(const std::shared_ptr<VKBulkApp>& record)
{
    AlertRecorder alerts;
    ApplicationManager manager;
    manager.setApplicationType(ApplicationTypeChromium);
    manager.bulkApps() = {record};
    ASSERT_TRUE(manager.create(false, [] {}));
    ASSERT_TRUE(alerts.alerts().isEmpty()) << alerts.alerts().first().messageText.toStdString();
}

QStringList browserSwitches()
{
    // The browser refuses to start as root with its sandbox.
    QStringList switches = ::geteuid() == 0 ? QStringList{u"--no-sandbox"_s} : QStringList();
    return switches + engineSwitches();
}

QStringList engineSwitches()
{
    return {u"--disable-gpu"_s,
            u"--no-first-run"_s,
            u"--no-default-browser-check"_s,
            u"--password-store=basic"_s,
            u"--disable-background-networking"_s,
            u"--disable-component-update"_s,
            u"--disable-sync"_s,
            u"--disable-quic"_s,
            u"--no-proxy-server"_s,
            u"--disable-features=DisableLoadExtensionCommandLineSwitch"_s,
            u"--host-resolver-rules=MAP *.test 127.0.0.1, MAP * ~NOTFOUND"_s};
}

QString linkFollowingStartPage(FirstClick firstClick)
{
    // Session storage keeps a page that is shown again from repeating itself. A click the
    // extension holds back never reaches the link's own listener.
    const QString untilHeldBack = uR"(
  const reachesPage = (link) => {
    let reached = false;
    const holdBack = (event) => { reached = true; event.preventDefault(); };
    link.addEventListener('click', holdBack);
    link.click();
    link.removeEventListener('click', holdBack);
    return reached;
  };
  while (reachesPage(outside)) {
    await pause(200);
  }
  sessionStorage.setItem('clicked', '1');)"_s;
    // This variant returns after the outside click, so the inside click at the end of the page's
    // script runs only for UntilHeldBack.
    const QString onceReleased = uR"(
  while (!(await fetch('/go', { cache: 'no-store' })).ok) {
    await pause(200);
  }
  sessionStorage.setItem('clicked', '1');
  await pause(500);
  // The page leaves with this click; one more, inside, would race its own departure, which
  // a loaded machine may take seconds over.
  outside.click();
  return;)"_s;
    // Only %1 is filled here; %PORT% has no digit after the sign, so arg() leaves it in the text.
    return uR"(<!DOCTYPE html><title>Start A</title>
<a id="outside" href="http://www.two.test:%PORT%/elsewhere">Elsewhere</a>
<a id="inside" href="http://www.one.test:%PORT%/page-b">Page B</a>
<script>
const outside = document.getElementById('outside');
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
(async () => {
  if (sessionStorage.getItem('clicked')) {
    return;
  }%1
  await pause(1000);
  document.getElementById('inside').click();
})();
</script>)"_s.arg(firstClick == FirstClick::UntilHeldBack ? untilHeldBack : onceReleased);
}

QStringList tabsFiles(const QString& resources)
{
    return QDir(resources).entryList({u"tabs-*.json"_s}, QDir::Files);
}

QByteArray tabsFileText(const QString& windowId, const QStringList& addresses)
{
    QByteArray text = "{\"tabs\":{\"" + windowId.toUtf8() + "\":[";
    for (qsizetype i = 0; i < addresses.size(); ++i)
        text += (i > 0 ? "," : "") + ('"' + addresses.at(i).toUtf8().replace("/", "\\/") + '"');
    return text + "]}}";
}

// Does nothing until restore.json exists, so call it repeatedly while waiting; further calls set
// the same page again.
void releaseStartPageOnceConnected(LocalSites& sites, const QString& resources)
{
    // The extension sends its restore choice right after asking for the options; a moment
    // later the content script has them too.
    if (QFile::exists(resources + u"/restore.json"_s))
        sites.setPage(FirstSite, u"/go"_s, u"go"_s);
}

} // namespace E2e
