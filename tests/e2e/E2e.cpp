#include "E2e.h"

#include "LocalSites.h"
#include "XvfbDisplay.h"

#include <QDir>
#include <QFile>

namespace E2e {

QString missingPrerequisite()
{
    if (!QFile::exists(Chromium))
        return QStringLiteral(
            "/usr/bin/chromium is absent; install it (scripts/install-deps.sh) to run this test");
    if (!XvfbDisplay::isAvailable())
        return QStringLiteral("Xvfb is absent; install xvfb (scripts/install-deps.sh) to run this test");
    return {};
}

QStringList browserSwitches()
{
    return {QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--no-default-browser-check"),
            QStringLiteral("--password-store=basic"),
            QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            QStringLiteral("--disable-quic"),
            QStringLiteral("--no-proxy-server"),
            QStringLiteral("--disable-features=DisableLoadExtensionCommandLineSwitch"),
            QStringLiteral("--host-resolver-rules=MAP *.test 127.0.0.1, MAP * ~NOTFOUND")};
}

QString linkFollowingStartPage(FirstClick firstClick)
{
    // Session storage keeps a page that is shown again from repeating itself. A click the
    // extension holds back never reaches the link's own listener.
    const QString untilHeldBack = QStringLiteral(R"(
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
  sessionStorage.setItem('clicked', '1');)");
    const QString onceReleased = QStringLiteral(R"(
  while (!(await fetch('/go', { cache: 'no-store' })).ok) {
    await pause(200);
  }
  sessionStorage.setItem('clicked', '1');
  await pause(500);
  outside.click();)");
    return QStringLiteral(R"(<!DOCTYPE html><title>Start A</title>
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
</script>)")
        .arg(firstClick == FirstClick::UntilHeldBack ? untilHeldBack : onceReleased);
}

QStringList tabsFiles(const QString& resources)
{
    return QDir(resources).entryList({QStringLiteral("tabs-*.json")}, QDir::Files);
}

QByteArray tabsFileText(const QString& windowId, const QStringList& addresses)
{
    QByteArray text = "{\"tabs\":{\"" + windowId.toUtf8() + "\":[";
    for (qsizetype i = 0; i < addresses.size(); ++i)
        text += (i > 0 ? "," : "") + ('"' + addresses.at(i).toUtf8().replace("/", "\\/") + '"');
    return text + "]}}";
}

void releaseStartPageOnceConnected(LocalSites& sites, const QString& resources)
{
    // The extension sends its restore choice right after asking for the options; a moment
    // later the content script has them too.
    if (QFile::exists(resources + QStringLiteral("/restore.json")))
        sites.setPage(FirstSite, QStringLiteral("/go"), QStringLiteral("go"));
}

} // namespace E2e
