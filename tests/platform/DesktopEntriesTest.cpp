#include "ScopedVariable.h"
#include "TestEnvironment.h"

#include "platform/core/DefaultHandlers.h"
#include "platform/core/DesktopEntries.h"
#include "platform/core/Paths.h"
#include "platform/core/ToolRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString AppID = u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"_s;
const QString Validator = u"/usr/bin/desktop-file-validate"_s;
const QString DatabaseTool = u"/usr/bin/update-desktop-database"_s;
const QString MimeTool = u"/usr/bin/xdg-mime"_s;
const QString SettingsTool = u"/usr/bin/xdg-settings"_s;
const QString GioTool = u"/usr/bin/gio"_s;

DesktopEntries::IconPngs fourIcons()
{
    DesktopEntries::IconPngs icons;
    for (const int size : DesktopEntries::IconSizes)
        icons[size] = "png " + QByteArray::number(size);
    return icons;
}

// Every file below the private data folder (links too, also those that lead nowhere), relative
// to it.
QStringList filesBelowDataHome()
{
    QStringList files;
    QDirIterator it(Paths::applicationSupport(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(Paths::applicationSupport()).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList ourFiles(const QString& appID)
{
    QStringList files{u"applications/tessavine-"_s + appID + u".desktop"_s,
                      u"Tessavine/Launchers/"_s + appID};
    for (const int size : DesktopEntries::IconSizes)
        files << u"icons/hicolor/%1x%1/apps/tessavine-%2.png"_s.arg(size).arg(appID);
    files.sort();
    return files;
}

class DesktopEntriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetHome();
        m_tools.fake(DatabaseTool, ToolResult{true, 0, {}, {}});
        m_tools.fake(MimeTool, ToolResult{true, 0, {}, {}});
    }

    // The calls of one tool since the first'th call.
    std::vector<ToolRunner::Call> callsOf(const QString& program, size_t first = 0) const
    {
        std::vector<ToolRunner::Call> calls;
        const auto all = m_tools.calls();
        for (size_t i = first; i < all.size(); ++i)
            if (all[i].program == program)
                calls.push_back(all[i]);
        return calls;
    }

    ToolRecorder m_tools;
};

// Where the link leads, as it names it; empty for anything else.
QString linkTarget(const QString& path)
{
    return QFileInfo(path).isSymLink() ? QFile::symLinkTarget(path) : QString();
}

// The entry's lines; it must pass the desktop's own check where that tool is installed.
QStringList checkedEntryLines(const char* label)
{
    const QString text = QString::fromUtf8(TestEnvironment::readFile(DesktopEntries::entryPath(AppID)));
    if (QFileInfo(Validator).isExecutable()) {
        const ToolResult result = ToolRunner::run(Validator, {DesktopEntries::entryPath(AppID)});
        EXPECT_TRUE(result.succeeded())
            << label << "\n"
            << result.standardOutput.toStdString() << result.standardError.toStdString();
    }
    return text.split(u'\n', Qt::SkipEmptyParts);
}

struct TextCase
{
    const char* label;
    QString name;
    QString executable;
    bool browser;
    QString nameLine;
};

TEST_F(DesktopEntriesTest, WritesEntriesTheDesktopReadsBack)
{
    // Whatever the app's path holds, the entry starts it through its link, whose own path
    // needs no quoting: launchers that split Exec at blanks themselves start it too.
    const QString apps = u"/home/u/Applications/"_s;
    const TextCase cases[] = {
        {"plain name", u"Mail"_s, apps + u"Mail.app/Contents/MacOS/Mail"_s, false, u"Name=Mail"_s},
        {"blanks", u"My Mail"_s, apps + u"My Mail.app/M M"_s, false, u"Name=My Mail"_s},
        {"quotes and backtick", u"Say \"hi\""_s, apps + u"a\"b`c"_s, false, u"Name=Say \"hi\""_s},
        {"dollar", u"$HOME"_s, apps + u"$HOME"_s, false, u"Name=$HOME"_s},
        {"percent is no field code", u"100%"_s, apps + u"100%u"_s, false, u"Name=100%"_s},
        {"backslash", u"a\\b"_s, apps + u"a\\b"_s, false, u"Name=a\\\\b"_s},
        {"non-ASCII", u"Ünïcødé ✓"_s, apps + u"Ü.app/Ü"_s, false, u"Name=Ünïcødé ✓"_s},
        // A browser's entry takes the link it is opened with.
        {"registered browser", u"Web"_s, apps + u"Web"_s, true, u"Name=Web"_s},
        {"registered browser with percent", u"Web"_s, apps + u"W%u"_s, true, u"Name=Web"_s},
    };
    const QString launcher = DesktopEntries::launcherPath(AppID);
    ASSERT_EQ(launcher, Paths::applicationSupport() + u"/Tessavine/Launchers/"_s + AppID);
    for (const TextCase& c : cases) {
        const DesktopEntries::Entry entry{
            AppID, c.name, c.executable, c.browser, DesktopEntries::windowClass(AppID), true};
        ASSERT_TRUE(DesktopEntries::write(entry, fourIcons())) << c.label;
        const QStringList lines = checkedEntryLines(c.label);
        const QString text = lines.join(u'\n');
        EXPECT_EQ(lines.first(), u"[Desktop Entry]"_s) << c.label;
        EXPECT_TRUE(lines.contains(u"Type=Application"_s)) << c.label;
        EXPECT_TRUE(lines.contains(c.nameLine)) << c.label << "\n" << text.toStdString();
        EXPECT_TRUE(lines.contains(u"Exec="_s + launcher + (c.browser ? u" %u"_s : QString())))
            << c.label << "\n"
            << text.toStdString();
        EXPECT_TRUE(lines.contains(u"TryExec="_s + launcher)) << c.label << "\n" << text.toStdString();
        EXPECT_EQ(linkTarget(launcher), c.executable) << c.label;
        EXPECT_TRUE(lines.contains(u"Icon=tessavine-"_s + AppID)) << c.label;
        EXPECT_TRUE(lines.contains(u"X-Tessavine-AppID="_s + AppID)) << c.label;
        EXPECT_EQ(lines.contains(u"Categories=Network;WebBrowser;"_s), c.browser) << c.label;
        EXPECT_EQ(lines.contains(u"MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;"_s),
                  c.browser)
            << c.label;
        EXPECT_EQ(text.contains(u"MimeType"_s), c.browser) << c.label;
        EXPECT_TRUE(lines.contains(u"StartupWMClass=tessavine-"_s + AppID)) << c.label;
        EXPECT_TRUE(DesktopEntries::isWritten(entry)) << c.label;
        EXPECT_EQ(filesBelowDataHome(), ourFiles(AppID)) << c.label;
    }
}

// A data folder whose own path holds characters that Exec reserves: the link's path is quoted
// as one argument, which every launcher that follows the entry format undoes.
TEST_F(DesktopEntriesTest, TheLinksPathIsQuotedWhereTheDataFolderNeedsIt)
{
    const QString home = TestEnvironment::home();
    const QString tail = u"/Tessavine/Launchers/"_s + AppID;
    const struct
    {
        const char* label;
        QString dataFolder;
        QString execLine;
    } cases[] = {
        {"plain", home + u"/data"_s, u"Exec="_s + home + u"/data"_s + tail},
        {"blank", home + u"/my data"_s, u"Exec=\""_s + home + u"/my data"_s + tail + u'"'},
        {"quote and backtick", home + u"/a\"b`c"_s, u"Exec=\""_s + home + u"/a\\\\\"b\\\\`c"_s + tail + u'"'},
        {"dollar", home + u"/$HOME"_s, u"Exec=\""_s + home + u"/\\\\$HOME"_s + tail + u'"'},
        {"percent", home + u"/100%u"_s, u"Exec=\""_s + home + u"/100%%u"_s + tail + u'"'},
        {"backslash", home + u"/a\\b"_s, u"Exec=\""_s + home + u"/a\\\\\\\\b"_s + tail + u'"'},
    };
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    for (const auto& c : cases) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(c.dataFolder));
        const QString executable = home + u"/Apps/Mail.app/Contents/MacOS/Mail"_s;
        const DesktopEntries::Entry entry{AppID, u"Mail"_s, executable, false, {}, false};
        EXPECT_TRUE(DesktopEntries::write(entry, {})) << c.label;
        const QStringList lines = checkedEntryLines(c.label);
        EXPECT_TRUE(lines.contains(c.execLine)) << c.label << "\n" << lines.join(u'\n').toStdString();
        EXPECT_EQ(linkTarget(DesktopEntries::launcherPath(AppID)), executable) << c.label;
    }
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST_F(DesktopEntriesTest, RefusesWhatCannotBeWrittenSafelyAndWritesNothing)
{
    const QString exe = u"/home/u/Applications/Mail.app/Contents/MacOS/Mail"_s;
    const struct
    {
        const char* label;
        DesktopEntries::Entry entry;
    } cases[] = {
        {"line break in the name", {AppID, u"Mail\nExec=/bin/evil"_s, exe}},
        {"carriage return in the name", {AppID, u"Mail\rx"_s, exe}},
        {"tab in the name", {AppID, u"Mail\tx"_s, exe}},
        {"empty name", {AppID, u"  "_s, exe}},
        {"line break in the path", {AppID, u"Mail"_s, u"/home/u/A\nb"_s}},
        {"relative executable", {AppID, u"Mail"_s, u"Mail.app/Contents/MacOS/Mail"_s}},
        {"appID that climbs out", {u"../../evil"_s, u"Mail"_s, exe}},
        {"empty appID", {QString(), u"Mail"_s, exe}},
        {"non-ASCII appID", {u"Ä1"_s, u"Mail"_s, exe}},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(DesktopEntries::write(c.entry, fourIcons(), &error)) << c.label;
        EXPECT_FALSE(error.isEmpty()) << c.label;
        EXPECT_TRUE(filesBelowDataHome().isEmpty()) << c.label;
    }
    EXPECT_TRUE(m_tools.calls().empty());
}

TEST_F(DesktopEntriesTest, RewritingReplacesIconsAndRemovalLeavesNothing)
{
    const QString exe = u"/home/u/Applications/Mail.app/Contents/MacOS/Mail"_s;
    ASSERT_TRUE(DesktopEntries::write({AppID, u"Mail"_s, exe}, fourIcons()));
    DesktopEntries::IconPngs changed = fourIcons();
    changed[48] = "new";
    ASSERT_TRUE(DesktopEntries::write({AppID, u"Post"_s, exe}, changed));
    EXPECT_EQ(TestEnvironment::readFile(DesktopEntries::iconPath(AppID, 48)), "new");
    EXPECT_TRUE(TestEnvironment::readFile(DesktopEntries::entryPath(AppID)).contains("\nName=Post\n"));
    EXPECT_EQ(filesBelowDataHome(), ourFiles(AppID));

    // Without an icon the entry names none and no old icon stays behind.
    ASSERT_TRUE(DesktopEntries::write({AppID, u"Post"_s, exe}, {}));
    EXPECT_FALSE(TestEnvironment::readFile(DesktopEntries::entryPath(AppID)).contains("Icon="));
    EXPECT_EQ(filesBelowDataHome(), (QStringList{u"Tessavine/Launchers/"_s + AppID,
                                                 u"applications/tessavine-"_s + AppID + u".desktop"_s}));

    ASSERT_TRUE(DesktopEntries::write({AppID, u"Post"_s, exe}, fourIcons()));
    EXPECT_TRUE(DesktopEntries::remove(AppID));
    EXPECT_TRUE(filesBelowDataHome().isEmpty());
    EXPECT_FALSE(DesktopEntries::remove(u"../x"_s));

    // Entries of apps that are no browsers declare no MIME types: the desktop's database has
    // nothing to learn, nor its defaults anything to keep.
    EXPECT_TRUE(m_tools.calls().empty());
}

// The database caches only which entries open which MIME types: it is refreshed when an entry
// with a MimeType key comes or goes (one that an earlier version or the user left), on the
// applications folder only, and never for the other changes.
TEST_F(DesktopEntriesTest, TheDatabaseIsRefreshedOnlyWhenMimeTypesComeOrGo)
{
    const QString live = u"11111111-2222-3333-4444-555555555555"_s;
    const QString exe = TestEnvironment::home() + u"/Applications/Live.app/Contents/MacOS/Live"_s;
    TestEnvironment::writeExecutable(exe, "#!/bin/sh\n");
    const auto entryWithMimeTypes = [](const QString& appID, const QString& executable) -> QByteArray {
        return "[Desktop Entry]\nType=Application\nName=M\nExec=x\nTryExec=" + executable.toUtf8() +
               "\nMimeType=text/html;x-scheme-handler/http;\nX-Tessavine-AppID=" + appID.toUtf8() + "\n";
    };
    // A MimeType in another group is not the entry's.
    const QByteArray actionWithMimeTypes = "[Desktop Entry]\nType=Application\nName=A\nTryExec=/x\n"
                                           "[Desktop Action New]\nMimeType=text/html;\n";

    struct Case
    {
        const char* label;
        std::function<void()> change;
        size_t refreshes;
        bool browserEntryLeft = false;
    } cases[] = {
        {"an entry without MIME types written",
         [&] {
             DesktopEntries::write({AppID, u"A"_s, exe}, fourIcons());
         },
         0},
        {"an entry without MIME types removed", [&] { DesktopEntries::remove(AppID); }, 0},
        {"an entry with MIME types removed",
         [&] {
             TestEnvironment::writeFile(DesktopEntries::entryPath(AppID), entryWithMimeTypes(AppID, exe));
             DesktopEntries::remove(AppID);
         },
         1},
        {"an entry with MIME types replaced",
         [&] {
             TestEnvironment::writeFile(DesktopEntries::entryPath(AppID), entryWithMimeTypes(AppID, exe));
             DesktopEntries::write({AppID, u"A"_s, exe}, {});
         },
         1},
        {"MIME types of an action removed",
         [&] {
             TestEnvironment::writeFile(DesktopEntries::entryPath(AppID), actionWithMimeTypes);
             DesktopEntries::remove(AppID);
         },
         0},
        {"stale entries with and without MIME types removed",
         [&] {
             TestEnvironment::writeFile(DesktopEntries::entryPath(live),
                                        entryWithMimeTypes(live, u"/gone/1"_s));
             DesktopEntries::write({AppID, u"A"_s, u"/gone/2"_s}, {});
             ASSERT_EQ(DesktopEntries::removeStale().size(), 2);
         },
         1},
        {"a browser's entry written",
         [&] {
             DesktopEntries::write({AppID, u"A"_s, exe, true}, {});
         },
         1, true},
        {"a browser's entry rewritten",
         [&] {
             DesktopEntries::write({AppID, u"A"_s, exe, true}, {});
         },
         1, true},
        {"a browser's entry rewritten for an app that is no browser any more",
         [&] {
             DesktopEntries::write({AppID, u"A"_s, exe, false}, {});
         },
         1},
        {"a browser's entry removed",
         [&] {
             DesktopEntries::write({AppID, u"A"_s, exe, true}, {});
             DesktopEntries::remove(AppID);
         },
         2},
        {"stale entries without MIME types removed",
         [&] {
             DesktopEntries::write({live, u"L"_s, u"/gone/1"_s}, {});
             DesktopEntries::write({AppID, u"A"_s, u"/gone/2"_s}, {});
             ASSERT_EQ(DesktopEntries::removeStale().size(), 2);
         },
         0},
    };
    for (const Case& c : cases) {
        const size_t before = m_tools.calls().size();
        c.change();
        const std::vector<ToolRunner::Call> calls = callsOf(DatabaseTool, before);
        EXPECT_EQ(calls.size(), c.refreshes) << c.label;
        for (const auto& call : calls) {
            EXPECT_EQ(call.program, DatabaseTool) << c.label;
            EXPECT_EQ(call.arguments, QStringList{DesktopEntries::applicationsFolder()}) << c.label;
        }
        EXPECT_EQ(QFileInfo::exists(DesktopEntries::entryPath(AppID)) &&
                      TestEnvironment::readFile(DesktopEntries::entryPath(AppID)).contains("MimeType"),
                  c.browserEntryLeft)
            << c.label << ": only a browser's entry declares MIME types";
    }
}

// Where the defaults cannot be read, nothing tells a default that held only because no one
// chose one from the entry that would take it over: the browser's entry is written, but it
// stays out of the database, so it never becomes the default by being there.
TEST_F(DesktopEntriesTest, ABrowsersEntryStaysOutOfTheDatabaseWhenTheDefaultsCannotBeRead)
{
    const QString exe = u"/home/u/Applications/Web.app/Contents/MacOS/Web"_s;
    const QString noTools = TestEnvironment::home() + u"/no-tools"_s;
    ASSERT_TRUE(QDir().mkpath(noTools));
    const QByteArray path = qgetenv("PATH");
    const struct
    {
        const char* label;
        QByteArray path;
        std::optional<ToolResult> query;
        size_t refreshes;
    } cases[] = {
        {"xdg-mime answers", path, ToolResult{true, 0, "other.desktop\n", {}}, 1},
        {"xdg-mime absent from PATH", noTools.toUtf8(), std::nullopt, 0},
        {"xdg-mime fails", path, ToolResult{true, 1, {}, "xdg-mime: no method available\n"}, 0},
        {"xdg-mime cannot be started", path, ToolResult{false, -1, {}, {}}, 0},
    };
    for (const auto& c : cases) {
        TestEnvironment::resetHome();
        ASSERT_TRUE(QDir().mkpath(noTools));
        if (c.query)
            m_tools.fake(MimeTool, *c.query);
        const size_t before = m_tools.calls().size();
        qputenv("PATH", c.path);
        const bool written = DesktopEntries::write({AppID, u"Web"_s, exe, true}, {});
        qputenv("PATH", path);

        EXPECT_TRUE(written) << c.label;
        EXPECT_TRUE(TestEnvironment::readFile(DesktopEntries::entryPath(AppID)).contains("\nMimeType="))
            << c.label;
        EXPECT_EQ(callsOf(DatabaseTool, before).size(), c.refreshes) << c.label;
    }
}

TEST_F(DesktopEntriesTest, StaleEntriesGoButNeverOnesThatAreNotOurs)
{
    const QString live = u"11111111-2222-3333-4444-555555555555"_s;
    const QString gone = u"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"_s;
    const QString exe = TestEnvironment::home() + u"/Applications/Live.app/Contents/MacOS/Live"_s;
    TestEnvironment::writeExecutable(exe, "#!/bin/sh\n");
    ASSERT_TRUE(DesktopEntries::write({live, u"Live"_s, exe}, fourIcons()));
    ASSERT_TRUE(DesktopEntries::write({gone, u"Gone"_s, TestEnvironment::home() + u"/Applications/Gone"_s},
                                      fourIcons()));

    const QString folder = DesktopEntries::applicationsFolder();
    const QByteArray missingExe = "TryExec=/nowhere/x\n";
    // Someone else's entry with a missing program, one of our names without our key, and
    // our key under a file name that does not match it.
    TestEnvironment::writeFile(folder + u"/other.desktop"_s,
                               "[Desktop Entry]\nType=Application\nName=O\nExec=x\n" + missingExe +
                                   "X-Tessavine-AppID=" + gone.toUtf8() + "\n");
    TestEnvironment::writeFile(folder + u"/tessavine-99999999-2222-3333-4444-555555555555.desktop"_s,
                               "[Desktop Entry]\nType=Application\nName=N\nExec=x\n" + missingExe);
    TestEnvironment::writeFile(folder + u"/tessavine-mismatch.desktop"_s,
                               "[Desktop Entry]\nName=M\n" + missingExe +
                                   "X-Tessavine-AppID=" + gone.toUtf8() + "\n");

    // Entries of the earlier form name the executable itself.
    const QString earlierLive = u"22222222-2222-3333-4444-555555555555"_s;
    const QString earlierGone = u"33333333-2222-3333-4444-555555555555"_s;
    const auto earlierEntry = [](const QString& appID, const QString& executable) -> QByteArray {
        return "[Desktop Entry]\nType=Application\nName=E\nExec=\"" + executable.toUtf8() +
               "\"\nTryExec=" + executable.toUtf8() + "\nX-Tessavine-AppID=" + appID.toUtf8() + "\n";
    };
    TestEnvironment::writeFile(DesktopEntries::entryPath(earlierLive), earlierEntry(earlierLive, exe));
    TestEnvironment::writeFile(DesktopEntries::entryPath(earlierGone),
                               earlierEntry(earlierGone, u"/gone/x"_s));
    // Links without an entry (a writer killed between the two): one whose app has gone, one
    // whose app is there, one of an app kept for the list load, and a file that is no link.
    const QString orphanGone = u"44444444-2222-3333-4444-555555555555"_s;
    const QString orphanLive = u"55555555-2222-3333-4444-555555555555"_s;
    const QString orphanKept = u"66666666-2222-3333-4444-555555555555"_s;
    const QString notALink = u"77777777-2222-3333-4444-555555555555"_s;
    ASSERT_TRUE(QDir().mkpath(DesktopEntries::launchersFolder()));
    ASSERT_TRUE(QFile::link(u"/gone/y"_s, DesktopEntries::launcherPath(orphanGone)));
    ASSERT_TRUE(QFile::link(exe, DesktopEntries::launcherPath(orphanLive)));
    ASSERT_TRUE(QFile::link(u"/gone/z"_s, DesktopEntries::launcherPath(orphanKept)));
    TestEnvironment::writeFile(DesktopEntries::launcherPath(notALink), "mine");

    QStringList removed = DesktopEntries::removeStale({orphanKept});
    removed.sort();
    EXPECT_EQ(removed, (QStringList{earlierGone, gone}));

    QStringList expected = ourFiles(live);
    expected << u"applications/other.desktop"_s
             << u"applications/tessavine-99999999-2222-3333-4444-555555555555.desktop"_s
             << u"applications/tessavine-mismatch.desktop"_s
             << u"applications/tessavine-"_s + earlierLive + u".desktop"_s
             << u"Tessavine/Launchers/"_s + orphanLive << u"Tessavine/Launchers/"_s + orphanKept
             << u"Tessavine/Launchers/"_s + notALink;
    expected.sort();
    EXPECT_EQ(filesBelowDataHome(), expected);
}

// With the desktop's real tools, in a private tree: a system folder of applications whose
// database they read, no desktop session (the tools' own generic way), no $BROWSER.
class DesktopEntriesDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& tool : {DatabaseTool, MimeTool, SettingsTool, GioTool}) {
            if (!QFileInfo(tool).isExecutable())
                GTEST_SKIP() << tool.toStdString() << " is absent (scripts/install-deps.sh installs it)";
        }
        TestEnvironment::resetHome();
        ASSERT_TRUE(QDir().mkpath(system() + u"/applications"_s));
        ASSERT_TRUE(QDir().mkpath(system() + u"/settings"_s));
    }

    static QString system() { return TestEnvironment::home() + u"/system"_s; }

    // A browser of the system's that no one chose as the default.
    static void installOtherBrowser()
    {
        TestEnvironment::writeFile(system() + u"/applications/"_s + QString::fromStdString(OtherBrowser),
                                   "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %u\n"
                                   "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\n");
        ASSERT_TRUE(ToolRunner::run(DatabaseTool, {system() + u"/applications"_s}).succeeded());
    }

    // An app registered as a browser, with a program that is there (the settings tool checks).
    static QString registerBrowser(const QString& appID, const QString& name)
    {
        const QString exe = TestEnvironment::home() + u"/Applications/%1.app/Contents/MacOS/%1"_s.arg(name);
        TestEnvironment::writeExecutable(exe, "#!/bin/sh\n");
        EXPECT_TRUE(DesktopEntries::write({appID, name, exe, true}, {}));
        return exe;
    }

    static std::string defaultOf(const QString& type)
    {
        return ToolRunner::run(MimeTool, {u"query"_s, u"default"_s, type})
            .standardOutput.trimmed()
            .toStdString();
    }

    // As the user does in the desktop's settings. The tool adds the types a browser declares
    // too few of to its entry and then waits 4 s for desktops that notice late: nothing here
    // needs the wait.
    static bool chooseDefaultBrowser(const QString& entry)
    {
        const QString noWaits = TestEnvironment::home() + u"/no-waits"_s;
        TestEnvironment::writeExecutable(noWaits + u"/sleep"_s, "#!/bin/sh\nexit 0\n");
        const ScopedVariable path("PATH", (noWaits + u':' + qEnvironmentVariable("PATH")).toUtf8());
        return ToolRunner::run(SettingsTool, {u"set"_s, u"default-web-browser"_s, entry}).succeeded();
    }

    // The default as GLib's launchers (gio open, the desktops built on it) find it.
    static std::string gioDefaultOf(const QString& type)
    {
        const QString answer = QString::fromUtf8(ToolRunner::run(GioTool, {u"mime"_s, type}).standardOutput)
                                   .section(u'\n', 0, 0);
        return answer.startsWith(u"Default application for"_s)
                   ? answer.section(u"\u201d: "_s, 1).toStdString()
                   : std::string();
    }

    static QString userList() { return Paths::preferences() + u"/mimeapps.list"_s; }
    static std::string userListText() { return TestEnvironment::readFile(userList()).toStdString(); }

    static const inline std::string OtherBrowser = "other-browser.desktop";
    static const inline QStringList Types{u"x-scheme-handler/http"_s, u"x-scheme-handler/https"_s,
                                          u"text/html"_s};

private:
    const ScopedVariable m_dataDirs{"XDG_DATA_DIRS", system().toUtf8()};
    const ScopedVariable m_configDirs{"XDG_CONFIG_DIRS", (system() + u"/settings"_s).toUtf8()};
    const ScopedVariable m_desktop{"XDG_CURRENT_DESKTOP", QByteArray("X-Generic")};
    const ScopedVariable m_browser{"BROWSER", std::nullopt};
};

// On a system whose only browser no one chose as default: the database falls back to the first
// handler it lists, and it lists the user's entries first.
TEST_F(DesktopEntriesDefaultsTest, ABrowsersEntryIsAHandlerButNeverTheDefault)
{
    installOtherBrowser();
    for (const QString& type : Types)
        ASSERT_EQ(defaultOf(type), OtherBrowser) << type.toStdString();

    const QString second = u"11111111-2222-3333-4444-555555555555"_s;
    registerBrowser(AppID, u"Web"_s);
    registerBrowser(second, u"Two"_s);
    const QString cache = QString::fromUtf8(
        TestEnvironment::readFile(DesktopEntries::applicationsFolder() + u"/mimeinfo.cache"_s));
    for (const QString& type : Types) {
        EXPECT_EQ(defaultOf(type), OtherBrowser) << type.toStdString();
        EXPECT_TRUE(cache.contains(u"tessavine-"_s + AppID + u".desktop"_s)) << cache.toStdString();
        EXPECT_TRUE(cache.contains(u"tessavine-"_s + second + u".desktop"_s)) << cache.toStdString();
    }

    // The user's own choice of one of them stays, through rewrites and the others' removal.
    const QString chosen = u"tessavine-"_s + AppID + u".desktop"_s;
    ASSERT_TRUE(ToolRunner::run(MimeTool, {u"default"_s, chosen, u"x-scheme-handler/https"_s}).succeeded());
    ASSERT_TRUE(DesktopEntries::write({AppID, u"Web 2"_s, u"/opt/Web.app/Contents/MacOS/Web"_s, true}, {}));
    ASSERT_TRUE(DesktopEntries::remove(second));
    EXPECT_EQ(defaultOf(u"x-scheme-handler/https"_s), chosen.toStdString());
    EXPECT_EQ(defaultOf(u"text/html"_s), OtherBrowser);
}

// The user chose the app as the default browser; then it stops being one, by any road. No
// default of the user's names it any more: the defaults its registration wrote down come back
// (the links go to the system's browser, not to another of our apps, nor to an app that drops
// them), or with none written down the lines go; the user's other lines stay. Rewritten as a
// browser (an edit, a rebuild, the list's repair of the types the settings tool added to its
// entry), it stays the default of everything the user chose it for.
TEST_F(DesktopEntriesDefaultsTest, ADefaultBrowserThatStopsBeingOneLeavesTheUsersDefaults)
{
    const QString second = u"11111111-2222-3333-4444-555555555555"_s;
    const QString entry = u"tessavine-"_s + AppID + u".desktop"_s;
    const QByteArray usersOwn = "[Default Applications]\napplication/pdf=viewer.desktop\n\n"
                                "[Added Associations]\ntext/html=other-browser.desktop;\n";
    const struct
    {
        const char* label;
        std::function<void(const QString& exe)> road;
        bool staysTheDefault = false;
    } roads[] = {
        {"deleted",
         [](const QString&) {
             EXPECT_TRUE(DesktopEntries::remove(AppID));
         }},
        {"edited into no browser",
         [](const QString& exe) {
             EXPECT_TRUE(DesktopEntries::write({AppID, u"Web"_s, exe, false}, {}));
         }},
        {"its bundle found gone",
         [](const QString& exe) {
             ASSERT_TRUE(QFile::remove(exe));
             EXPECT_EQ(DesktopEntries::removeStale(), QStringList{AppID});
         }},
        {"rewritten, still a browser",
         [](const QString& exe) {
             EXPECT_TRUE(DesktopEntries::write({AppID, u"Web 2"_s, exe, true}, {}));
         },
         true},
    };
    for (const auto& road : roads) {
        for (const bool systemBrowser : {true, false}) {
            const std::string label =
                road.label + std::string(systemBrowser ? ", a system browser kept" : ", no default to keep");
            TestEnvironment::resetHome();
            TestEnvironment::writeFile(userList(), usersOwn);
            if (systemBrowser)
                installOtherBrowser();
            const QString exe = registerBrowser(AppID, u"Web"_s);
            // Another app of ours, which the desktop falls back to once a chosen entry has gone.
            if (systemBrowser)
                registerBrowser(second, u"Two"_s);
            const std::string beforeTheChoice = userListText();
            ASSERT_TRUE(chooseDefaultBrowser(entry)) << label;
            ASSERT_EQ(defaultOf(u"x-scheme-handler/https"_s), entry.toStdString()) << label;
            const std::string chosen = userListText();

            road.road(exe);

            const std::string after = userListText();
            std::cout << label << ": mimeapps.list before\n" << chosen << "-- after\n" << after << "--\n";
            EXPECT_EQ(after, road.staysTheDefault ? chosen : beforeTheChoice) << label;
            const std::string defaultAfter =
                road.staysTheDefault ? entry.toStdString() : (systemBrowser ? OtherBrowser : std::string());
            for (const QString& type : Types) {
                EXPECT_EQ(defaultOf(type), defaultAfter) << label << type.toStdString();
                EXPECT_EQ(gioDefaultOf(type), defaultAfter) << label << type.toStdString();
            }
        }
    }
}

// A user's default that names an entry which is not installed is still the user's choice: the
// tool's answer then is only the first handler it finds (another browser, or one of our apps),
// and no registration writes that over the user's line, in any list the desktop reads.
TEST_F(DesktopEntriesDefaultsTest, AUsersChoiceOfAnEntryThatIsNotInstalledIsKept)
{
    const std::string choice = "[Default Applications]\nx-scheme-handler/http=other.desktop\n"
                               "x-scheme-handler/https=other.desktop\ntext/html=other.desktop;\n";
    const QStringList lists{userList(), Paths::preferences() + u"/x-generic-mimeapps.list"_s,
                            Paths::applicationSupport() + u"/applications/mimeapps.list"_s};
    for (const QString& list : lists) {
        // Without a system browser the tool falls back to the first of our apps.
        for (const bool systemBrowser : {true, false}) {
            const std::string label = QDir(TestEnvironment::home()).relativeFilePath(list).toStdString() +
                                      (systemBrowser ? ", a system browser" : ", only our apps");
            TestEnvironment::resetHome();
            if (systemBrowser)
                installOtherBrowser();
            TestEnvironment::writeFile(list, QByteArray::fromStdString(choice));
            if (systemBrowser)
                ASSERT_EQ(defaultOf(u"x-scheme-handler/https"_s), OtherBrowser)
                    << label << ": the tool's fallback";

            // Each new app sorts first in the database's list of handlers, so the tool's
            // answer after each registration is the new app.
            for (const QString& appID : {u"22222222-2222-3333-4444-555555555555"_s,
                                         u"11111111-2222-3333-4444-555555555555"_s, AppID})
                registerBrowser(appID, appID.left(8));

            const std::string after = TestEnvironment::readFile(list).toStdString();
            std::cout << label << ": before\n" << choice << "-- after\n" << after << "--\n";
            EXPECT_EQ(after, choice) << label;
            EXPECT_FALSE(QFileInfo::exists(userList()) && list != userList()) << label;
            EXPECT_FALSE(QFileInfo::exists(DefaultHandlers::keptDefaultsPath())) << label;
        }
    }
}

} // namespace
