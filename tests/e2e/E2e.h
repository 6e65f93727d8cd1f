#pragma once

#include "TestEnvironment.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LocalSites;
class VKBulkApp;

/// What the tests with a real browser share: the browser, the switches it needs on this
/// machine and bounded waits.
namespace E2e {

/// Debian's Chromium; the tests skip when it is absent.
inline const QString Chromium = QStringLiteral("/usr/bin/chromium");
/// The longest any single wait of these tests lasts.
inline constexpr int DeadlineMs = 90'000;

/// The two made-up sites the local web server plays; both resolve to this machine.
inline const QString FirstSite = QStringLiteral("www.one.test");
inline const QString SecondSite = QStringLiteral("www.two.test");
/// A page that does nothing by itself.
inline const QString PlainPage = QStringLiteral("<!DOCTYPE html><title>Plain</title><p>Plain page</p>");

/// Why the browser tests cannot run here (no Chromium or no Xvfb), or empty when they can.
QString missingPrerequisite();
/// Why a test that needs the program at path cannot run here, or empty when it can;
/// package is the Debian package that brings it.
QString missingProgram(const QString& path, const QString& package);
/// Whether a missing prerequisite fails a test instead of skipping it: in CI (CI is set),
/// whose set-up installs every one, a skipped browser test would hide a broken set-up.
bool prerequisitesRequired();

/// The switches a browser that the tests start themselves needs on this machine: no
/// sandbox when they run as root (the browser refuses to start as root with it), then
/// engineSwitches().
QStringList browserSwitches();

/// Nothing fetched from outside, extensions from the command line allowed, every "*.test"
/// site resolved to 127.0.0.1 and every other name to nothing, so no test reaches beyond
/// the machine. The sandbox is left to whoever starts the browser (a made app's launcher).
QStringList engineSwitches();

/// Presents the engine binary as the installed Chromium, as the platform presents Debian's:
/// a program in the test's home that starts the binary with the switches, keeping the path
/// it was started by as argv[0] (the launcher and the helper know the app's engine by that
/// path). Returns that program; empty when the browser folder could not be made.
QString presentEngineAsChromium(const QString& engineBinary, const QStringList& switches = engineSwitches());

/// Makes the app the record describes with the generator, on the browser presented as the
/// installed Chromium; fails the test when it cannot or shows an alert on the way.
void createChromiumApp(const std::shared_ptr<VKBulkApp>& record);

/// When the start page below follows its first link.
enum class FirstClick
{
    /// Again and again until something other than the page itself holds the click back (the
    /// extension, once it has the allow list); the page holds back the clicks before that.
    UntilHeldBack,
    /// Once "/go" of its site is served (releaseStartPageOnceConnected).
    OnceReleased,
};

/// A start page of the first test site ("www.one.test") that follows, once, first a link to
/// the second site ("/elsewhere" of "www.two.test"), then, when that click was held back
/// (UntilHeldBack), one inside its own ("/page-b"); "%PORT%" stands for the web server's port.
QString linkFollowingStartPage(FirstClick firstClick);

/// Serves "/go" of the first test site once the extension has asked the host for its
/// options (the host's restore.json in the resources folder shows it).
void releaseStartPageOnceConnected(LocalSites& sites, const QString& resources);

/// The names of the tab files ("tabs-<window>.json") the host wrote in an app's Resources.
QStringList tabsFiles(const QString& resources);

/// The compact text the native-messaging host writes for one window's tabs.
QByteArray tabsFileText(const QString& windowId, const QStringList& addresses);

/// Keeps events (the local web server) going until the condition holds or the deadline
/// passes; true when it holds.
inline bool waitFor(const std::function<bool()>& condition, int deadlineMs = DeadlineMs)
{
    return TestEnvironment::processEventsUntil(condition, deadlineMs);
}

} // namespace E2e

/// Ends the test when reason (a missingPrerequisite() or missingProgram() text) is not empty:
/// skipped, or failed where E2e::prerequisitesRequired().
#define TESSAVINE_E2E_REQUIRE(reason)                                                                        \
    do {                                                                                                     \
        if (const QString e2eMissing = (reason); !e2eMissing.isEmpty()) {                                    \
            if (E2e::prerequisitesRequired())                                                                \
                FAIL() << e2eMissing.toStdString() << " (CI is set: every prerequisite must be there)";      \
            else                                                                                             \
                GTEST_SKIP() << e2eMissing.toStdString();                                                    \
        }                                                                                                    \
    } while (false)
