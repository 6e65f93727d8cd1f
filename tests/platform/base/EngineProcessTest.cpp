// How an app's engine is told from every other process by what its browser keeps of its
// start, over both shapes of a command line: NUL-ended arguments as started, and the one
// text that Chromium-family browsers rewrite theirs into (the installed program first, the
// switches, then the other arguments, padded with NULs).

#include "TestEnvironment.h"

#include "platform/base/EngineProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Two spellings of one Resources folder, as when the app is reached through a link. Both hold
// blanks, which the rewritten command line does not mark off from the blanks between arguments.
const std::string Given = "/home/u/My Apps/Mail Box.app/Contents/Resources";
// What the kernel shows as a process's working folder: links resolved.
const std::string Resolved = "/data/Mail Box.app/Contents/Resources";
const std::string AppID = "AB-12";
const std::string Slot = Resolved + "/Mail Box.app/Contents/MacOS/Chromium";

EngineProcess::App app()
{
    return {{Given, Resolved}, AppID};
}

// Ends each argument with NUL, the last one too, as the kernel shows argv.
std::string asStarted(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
        line += argument + '\0';
    return line;
}

// As the browser rewrites it: the installed program, the switches, the other arguments.
std::string asRewritten(const std::vector<std::string>& arguments)
{
    std::string line = "/usr/lib/chromium/chromium";
    for (const bool switches : {true, false}) {
        for (size_t i = 1; i < arguments.size(); ++i) {
            if (arguments[i].starts_with('-') == switches)
                line += ' ' + arguments[i];
        }
    }
    return line + std::string(40, '\0');
}

struct EngineCase
{
    const char* name;
    std::vector<std::string> arguments; // argv as started, the slot's program first
    std::string workingFolder;
    bool expected;
};

TEST(EngineProcessTest, TheEngineIsKnownByItsProfileWithItsFolderOrClassInBothShapes)
{
    // Relative to the working folder: from /data/Mail Box.app/Contents/Resources it leads to
    // /data/Mail Box.app/Contents/Profile.
    const std::string profile = "--user-data-dir=./../Profile";
    const std::string ownClass = "--class=tessavine-" + AppID;
    // The address stands before the switches here, so asRewritten has something to move.
    const std::vector<std::string> start{Slot, "https://u1.example/", "--args", "--no-sandbox",
                                         "--test-type"};
    // Appends to a copy, so start stays the same for every case.
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> arguments = start;
        arguments.insert(arguments.end(), tail.begin(), tail.end());
        return arguments;
    };
    // A match needs the app's own Profile folder, and besides it either a working folder that is
    // one of the app's Resources folders or the class with its ID. ./../Profile and ../Profile/
    // count as the same folder, while Profile2 and Profile/Default do not. When a switch is
    // repeated the last one decides, and --type=renderer rules the process out. Cutting 10
    // characters from Given removes "/Resources", which leaves the Contents folder for the
    // absolute profile.
    const std::vector<EngineCase> cases{
        {"as the launcher starts it", with({profile, ownClass}), Resolved, true},
        {"without its class, in its folder", with({profile}), Resolved, true},
        {"in its folder as given", with({profile}), Given, true},
        {"another spelling of the relative profile", with({"--user-data-dir=../Profile/", ownClass}),
         Resolved, true},
        {"an absolute profile with its class, elsewhere",
         with({"--user-data-dir=" + Given.substr(0, Given.size() - 10) + "/Profile", ownClass}), "/tmp",
         true},
        {"the resolved profile with its class, elsewhere",
         with({"--user-data-dir=/data/Mail Box.app/Contents/Profile", ownClass}), "/", true},
        {"switches between and after",
         with({"--disable-gpu", profile, "--host-resolver-rules=MAP * ~NOTFOUND"}), Resolved, true},
        // Near misses.
        {"another app's profile, with this app's class", with({profile, ownClass}),
         "/data/Other.app/Contents/Resources", false},
        {"an absolute profile elsewhere, without a class",
         with({"--user-data-dir=/data/Mail Box.app/Contents/Profile"}), "/tmp", false},
        {"an absolute profile elsewhere, with another app's class",
         with({"--user-data-dir=/data/Mail Box.app/Contents/Profile", "--class=tessavine-CD-34"}), "/tmp",
         false},
        {"a renderer of the engine", with({"--type=renderer", profile, ownClass}), Resolved, false},
        {"no profile, in its folder, with its class", with({ownClass}), Resolved, false},
        {"a folder inside the profile", with({"--user-data-dir=./../Profile/Default", ownClass}), Resolved,
         false},
        {"a sibling of the profile", with({"--user-data-dir=./../Profile2", ownClass}), Resolved, false},
        {"a later profile counts", with({profile, "--user-data-dir=/tmp/p", ownClass}), Resolved, false},
        {"a later class counts",
         with({"--user-data-dir=/data/Mail Box.app/Contents/Profile", ownClass, "--class=other"}), "/tmp",
         false},
        {"a profile switch that is only text in an address",
         with({"--app=https://x.example/?--user-data-dir=./../Profile"}), Resolved, false},
        {"a relative profile and no working folder to read it from", with({profile, ownClass}), "", false},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same answer is due for both shapes, though the rewritten one has lost argument 0 and
        // the original order.
        EXPECT_EQ(EngineProcess::isAppEngineCommandLine(app(), asStarted(c.arguments), c.workingFolder),
                  c.expected)
            << "as started";
        EXPECT_EQ(EngineProcess::isAppEngineCommandLine(app(), asRewritten(c.arguments), c.workingFolder),
                  c.expected)
            << "rewritten: " << asRewritten(c.arguments).c_str();
    }

    // Without an appID only the folder tells.
    const EngineProcess::App withoutID{{Given, Resolved}, {}};
    EXPECT_TRUE(EngineProcess::isAppEngineCommandLine(withoutID, asRewritten(with({profile})), Resolved));
    // With an empty ID the class would be just the prefix "tessavine-", which must not be taken
    // for a match.
    EXPECT_FALSE(EngineProcess::isAppEngineCommandLine(
        withoutID,
        asRewritten(with({"--user-data-dir=/data/Mail Box.app/Contents/Profile", "--class=tessavine-"})),
        "/tmp"));
}

TEST(EngineProcessTest, BrowserHelpersAreToldInBothShapes)
{
    // A switch inside the text counts when the whole line is one single argument; once there are
    // several NUL-ended arguments, it has to be an argument of its own. So "/b/chromium
    // --type=renderer --lang=en" alone is a helper, while a blank and --type inside a program path
    // that is followed by a second argument are not. --typeface and a --type after "?" in an
    // address do not count either.
    const std::vector<std::pair<std::string, bool>> cases{
        {asStarted({"/b/chromium", "--type=gpu-process", "--user-data-dir=./../Profile"}), true},
        {asRewritten({"/b/chromium", "--type=zygote", "--user-data-dir=./../Profile"}), true},
        {asStarted({"/b/chromium --type=renderer --lang=en"}), true},
        {asStarted({"/b/chromium", "--typeface=x", "--user-data-dir=./../Profile"}), false},
        {asStarted({"/b/chromium", "--app=https://x.example/?--type=renderer"}), false},
        {asRewritten({Slot, "--args", "--user-data-dir=./../Profile"}), false},
        // As started, a blank is part of its argument: the engine of an app so named.
        {asStarted(
             {"/a/Notes --type=work.app/Contents/Resources/Notes --type=work.app/Contents/MacOS/Chromium",
              "--user-data-dir=./../Profile"}),
         false},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(EngineProcess::isBrowserHelper(line), expected) << line.c_str();
}

TEST(EngineProcessTest, OnlyAnEngineSlotsProgramNamesAnApp)
{
    TestEnvironment::resetHome();
    const QString real = TestEnvironment::home() + u"/Real"_s;
    const QString resources = real + u"/Mail Box.app/Contents/Resources"_s;
    ASSERT_TRUE(QDir().mkpath(resources + u"/Mail Box.app/Contents/MacOS"_s));
    ASSERT_TRUE(QDir().mkpath(resources + u"/Mail Box.app/Contents/Engine"_s));
    // The link need not lead anywhere: QFile::link makes it even when the target does not exist,
    // so no browser has to be installed.
    ASSERT_TRUE(QFile::link(u"/usr/lib/chromium/chromium"_s,
                            resources + u"/Mail Box.app/Contents/Engine/Chromium"_s));
    ASSERT_TRUE(QDir().mkpath(resources + u"/TessavineHelper.app/Contents/MacOS"_s));
    // The ID that appOfSlotProgram is expected to return, AB-12, appears in this fixture just
    // here, in front of .appPath.
    TestEnvironment::writeFile(resources + u"/script"_s, "plutil -replace AB-12.appPath -string x /t\n");
    const QString linked = TestEnvironment::home() + u"/Linked"_s;
    ASSERT_TRUE(QFile::link(real, linked));
    const auto bytes = [](const QString& path) {
        return QFile::encodeName(path).toStdString();
    };

    // Asked through the link, and for a program that was not created: its MacOS folder and the
    // Engine link are there, Contents/MacOS/Chromium is not.
    const std::optional<EngineProcess::App> found = EngineProcess::appOfSlotProgram(
        bytes(linked + u"/Mail Box.app/Contents/Resources/Mail Box.app/Contents/MacOS/Chromium"_s));
    ASSERT_TRUE(found.has_value());
    // The spelling that was asked for comes first, the resolved one second. The canonical path is
    // used here since the home folder may itself lie behind a link.
    EXPECT_EQ(found->resourcesFolders,
              (std::vector<std::string>{bytes(linked + u"/Mail Box.app/Contents/Resources"_s),
                                        bytes(QFileInfo(resources).canonicalFilePath())}));
    EXPECT_EQ(found->appID, "AB-12");
    // The answer is the link in Contents/Engine, not the installed program it points to.
    EXPECT_EQ(EngineProcess::browserBehind(bytes(resources + u"/Mail Box.app/Contents/MacOS/Chromium"_s)),
              bytes(resources + u"/Mail Box.app/Contents/Engine/Chromium"_s));

    // The helper's program has the same shape but starts no browser; neither does a program
    // of the slot that is not the engine's, nor an engine slot outside an app's Resources.
    const QStringList others{resources + u"/TessavineHelper.app/Contents/MacOS/TessavineHelper"_s,
                             resources + u"/Mail Box.app/Contents/MacOS/Nestlet"_s,
                             u"Mail Box.app/Contents/MacOS/Chromium"_s};
    for (const QString& other : others) {
        EXPECT_FALSE(EngineProcess::appOfSlotProgram(bytes(other)).has_value()) << other.toStdString();
    }
    // Loose.app gets an Engine link of its own, so the missing Resources folder around it is what
    // makes the lookup fail.
    ASSERT_TRUE(QDir().mkpath(real + u"/Loose.app/Contents/Engine"_s));
    ASSERT_TRUE(
        QFile::link(u"/usr/lib/chromium/chromium"_s, real + u"/Loose.app/Contents/Engine/Chromium"_s));
    EXPECT_FALSE(
        EngineProcess::appOfSlotProgram(bytes(real + u"/Loose.app/Contents/MacOS/Chromium"_s)).has_value());
}

} // namespace
