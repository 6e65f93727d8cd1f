// The launcher program as an app's engine: which starts are an engine slot's, and what the
// browser receives of the launcher script's switches.

#include "TestEnvironment.h"

#include "EngineStart.h"

#include "platform/base/LauncherScript.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::string bytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

TEST(EngineStartTest, OnlyAnEngineSlotsProgramStandsForABrowser)
{
    TestEnvironment::resetHome();
    const QString resources = TestEnvironment::home() + u"/Mail.app/Contents/Resources"_s;
    const QString slot = resources + u"/Mail.app/Contents"_s;
    const QString browser = TestEnvironment::home() + u"/Chromium.app/Contents/MacOS/Chromium"_s;
    TestEnvironment::writeExecutable(browser, "#!/bin/sh\n");
    ASSERT_TRUE(QDir().mkpath(slot + u"/Engine"_s));
    ASSERT_TRUE(QFile::link(browser, slot + u"/Engine/Chromium"_s));
    // A slot whose browser was uninstalled since: its start fails with the reason, not as an app.
    ASSERT_TRUE(QFile::link(TestEnvironment::home() + u"/gone"_s, slot + u"/Engine/Gone"_s));
    TestEnvironment::writeExecutable(resources + u"/../MacOS/Mail"_s, "launcher");

    const QList<std::pair<QString, QString>> cases{
        {slot + u"/MacOS/Chromium"_s, slot + u"/Engine/Chromium"_s},
        {slot + u"/MacOS/Gone"_s, slot + u"/Engine/Gone"_s},
        {slot + u"/MacOS/../MacOS/Chromium"_s, slot + u"/Engine/Chromium"_s},
        // The app's own executable, another name in the slot, a bare name, other folders.
        {resources + u"/../MacOS/Mail"_s, {}},
        {slot + u"/MacOS/Brave Browser"_s, {}},
        {u"Chromium"_s, {}},
        {slot + u"/Engine/Chromium"_s, {}},
        {slot + u"/Other/Chromium"_s, {}},
    };
    for (const auto& [invokedAs, expected] : cases) {
        const std::string found = EngineStart::browserFor(bytes(invokedAs));
        EXPECT_EQ(QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(found))),
                  expected.isEmpty() ? QString() : QDir::cleanPath(expected))
            << invokedAs.toStdString();
    }
}

TEST(EngineStartTest, TheSandboxIsSwitchedOffOnlyForRoot)
{
    struct Case
    {
        std::vector<std::string> given;
        bool asRoot;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> app{"--args", "--no-sandbox", "--test-type", "--app=https://a.example/",
                                       "--user-data-dir=./../Profile"};
    const std::vector<std::string> sandboxed{"--args", "--test-type", "--app=https://a.example/",
                                             "--user-data-dir=./../Profile"};
    const std::vector<Case> cases{
        {app, false, sandboxed},
        {app, true, app},
        // Only the switch itself: a link that merely contains it is the page's business.
        {{"https://a.example/--no-sandbox", "--no-sandbox=1", "--no-sandbox"},
         false,
         {"https://a.example/--no-sandbox", "--no-sandbox=1"}},
        {{"--no-sandbox", "--no-sandbox"}, false, {}},
        {{}, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineStart::browserArguments(c.given, c.asRoot), c.expected);
}

TEST(EngineStartTest, TheWindowClassComesLastSoThatItCounts)
{
    EXPECT_EQ(
        EngineStart::browserArguments({"--args", "--no-sandbox", "--class=other"}, false, "tessavine-A1"),
        (std::vector<std::string>{"--args", "--class=other", "--class=tessavine-A1"}));
    EXPECT_EQ(EngineStart::browserArguments({"--args"}, true, {}), std::vector<std::string>{"--args"});
}

TEST(EngineStartTest, TheAppIDIsTheOneTheScriptsRegistryLinesName)
{
    const std::string id = "5A1C2B3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    const std::string registry = "plutil -replace " + id + ".lastActivity -string \"$(date)\" /t.plist\n" +
                                 "plutil -replace " + id +
                                 ".appPath -string \"$(dirname \"$PWD\")\" /t.plist\n";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"#!/bin/sh\nFILE=/t.plist\n" + registry, id},
        // The first line that sets a path names the app.
        {registry + "plutil -replace 1111-2222.appPath -string x\n", id},
        // No registry lines (a launcher older than the registry), or a key split over lines.
        {"#!/bin/sh\nexec engine\n", ""},
        {"plutil -replace " + id + "\n.appPath -string x\n", ""},
        // What cannot be a desktop entry's name is no window class either.
        {"plutil -replace ../x.appPath -string y\n", ""},
        {"plutil -replace a b.appPath -string y\n", ""},
        {"plutil -replace .appPath -string y\n", ""},
        {"plutil -replace " + std::string(65, 'A') + ".appPath -string y\n", ""},
        {"", ""},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(LauncherScript::appIDOf(script), expected) << script;
}

TEST(EngineStartTest, TheWindowClassIsReadFromTheSlotsApp)
{
    TestEnvironment::resetHome();
    const QString resources = TestEnvironment::home() + u"/Mail.app/Contents/Resources"_s;
    const QString program = resources + u"/Mail.app/Contents/MacOS/Chromium"_s;
    TestEnvironment::writeFile(resources + u"/script"_s, "plutil -replace AB-12.appPath -string x /t\n");
    EXPECT_EQ(EngineStart::windowClassFor(bytes(program)), "tessavine-AB-12");

    // The script the bundle's settings name is the one that runs.
    TestEnvironment::writeFile(resources + u"/launch.sh"_s, "plutil -replace CD-34.appPath -string x /t\n");
    TestEnvironment::writeFile(resources + u"/AppSettings.plist"_s,
                               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>LauncherScript</key>"
                               "<string>launch.sh</string></dict></plist>");
    EXPECT_EQ(EngineStart::windowClassFor(bytes(program)), "tessavine-CD-34");

    QFile::remove(resources + u"/launch.sh"_s);
    EXPECT_EQ(EngineStart::windowClassFor(bytes(program)), "");
}

} // namespace
