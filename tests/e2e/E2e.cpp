#include "E2e.h"

#include "LocalSites.h"
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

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

QString linkFollowingStartPage()
{
    // It waits until the test serves "/go" (once the extension has its options), and session
    // storage keeps a page that is shown again from repeating itself.
    return QStringLiteral(R"(<!DOCTYPE html><title>Start A</title>
<a id="outside" href="http://www.two.test:%PORT%/elsewhere">Elsewhere</a>
<a id="inside" href="http://www.one.test:%PORT%/page-b">Page B</a>
<script>
(async () => {
  while (!(await fetch('/go', { cache: 'no-store' })).ok) {
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  if (!sessionStorage.getItem('clicked')) {
    sessionStorage.setItem('clicked', '1');
    setTimeout(() => {
      document.getElementById('outside').click();
      setTimeout(() => document.getElementById('inside').click(), 1000);
    }, 500);
  }
})();
</script>)");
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
        sites.setPage(QStringLiteral("www.one.test"), QStringLiteral("/go"), QStringLiteral("go"));
}

bool waitFor(const std::function<bool()>& condition, int deadlineMs)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace E2e
